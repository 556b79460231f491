/*
 * Checks that FileErrorNumber turns errno values into the program's error numbers, related
 * failures sharing one, as ENOENT and ENOTDIR both give 76.
 */
#include "platform/FileFailure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace trovalin {
namespace {

TEST(FileErrorNumber, NumbersOfTheCommonFailures) {
  const std::pair<int, int> cases[] = {{ENOENT, 76}, {ENOTDIR, 76}, {EACCES, 70}, {EROFS, 70},
                                       {ENOSPC, 61}, {EIO, 57},     {EISDIR, 75}, {EINVAL, 75}};
  for (auto [e, n] : cases) EXPECT_EQ(FileErrorNumber(e), n) << e;
}

}  // namespace
}  // namespace trovalin
