#pragma once
// A saved flume open in the whole program (SavedFlumeInProgram) on the
// window manager's display, with a connection of the test's own to the X
// server that watches the windows and types and clicks as the user does.
#include <QTemporaryDir>

#include "shell/xcb/XServerFacts.h"
#include "support/gui/SavedFlumeInProgram.h"

namespace trovalin::test {

class FlumeOnTheDisplay {
 public:
  FlumeOnTheDisplay() : program(dir.path()) {}
  // The flume open as saved, and the test's connection up.
  bool Ready() const { return dir.isValid() && x.Connected() && program.Ready(); }

  QTemporaryDir dir;
  XServerFacts x;
  SavedFlumeInProgram program;
};

}  // namespace trovalin::test
