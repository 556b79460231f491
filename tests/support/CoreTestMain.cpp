// Entry of every core test program. The process takes its locale from the
// environment, as the program does once its window system starts, so a run in
// a comma locale shows any number that still goes through the C library's
// conversions. The program's state starts as a fresh start leaves it.
#include <clocale>

#include <gtest/gtest.h>

#include "program/ProgramState.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  trovalin::ResetProgramState('.');
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
