#pragma once
// A test whose printouts go, without asking, to a PDF file of its own folder:
// the reports font as installed, portrait, no left offset, and no document
// left begun afterwards.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "model/AppSettings.h"
#include "printing/gui/TextPrinter.h"

namespace trovalin::test {

class PdfPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings().ReportsFont = "Courier New";
    pdf_ = dir_.filePath(QStringLiteral("printout.pdf"));
    Printer().UsePdfFile(pdf_);
    Printer().SetLandscape(false);
    Printer().SetScaleLeft(0);
  }
  void TearDown() override { Printer().KillDoc(); }
  QTemporaryDir dir_;
  QString pdf_;
};

}  // namespace trovalin::test
