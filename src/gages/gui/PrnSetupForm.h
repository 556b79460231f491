#pragma once
// "Printer Setup": the program's printer and how to change it, black-and-white
// printing of the flume drawing's coloured lines, and the fonts of wall-gage
// labels, wall-gage annotations and reports (fixed-pitch fonts only).
#include <QDialog>
#include <array>

#include "gages/PrinterCalibration.h"

class QCheckBox;
class QLabel;

namespace trovalin {

class PrnSetupForm : public QDialog {
  Q_OBJECT

 public:
  explicit PrnSetupForm(QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent);

  void CmdChangePrinter_Click();
  void CmdFontChange_Click(int row);
  void CmdOK_Click();
  void CmdCancel_Click();
  // What the dialog shows now.
  PrinterSetupChoice Shown() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  bool loaded_ = false;
  QLabel* printerLabel_;
  QCheckBox* blackWhite_;
  std::array<QLabel*, 3> fontLabels_{};
};

}  // namespace trovalin
