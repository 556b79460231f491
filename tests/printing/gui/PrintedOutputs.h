#pragma once
// Print commands run as the user starts them, for the tests of what a
// printout that cannot be made tells.
#include <QApplication>

#include "editor/gui/FlumeDrawingForm.h"

namespace trovalin::test {

// The flume drawing page sent to the printer: the page draws itself and asks
// kPrintFlumeDrawingQuestion before it prints.
inline constexpr const char* kPrintFlumeDrawingQuestion = "Print flume drawing on printer?";
inline void PrintFlumeDrawing() {
  FlumeDrawingForm form;
  form.SetDestination("printer");
  form.show();
  QApplication::processEvents();
  QApplication::processEvents();
}

}  // namespace trovalin::test
