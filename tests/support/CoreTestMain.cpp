// Entry of every core test program. The process takes its locale from the
// environment, as the program does once its window system starts, so a run in
// a comma locale shows any number that still goes through the C library's
// conversions.
#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
