// Waiting in window tests for what the event loop brings about.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

namespace trovalin::test {
// How long a window test waits for what the event loop, the window manager
// or the X server are to bring about before it calls it a fault: long enough
// for a machine loaded several times over its processors. A wait ends as soon
// as its condition holds, so a test that passes never waits this long.
inline constexpr int kEventuallyMs = 60000;
}  // namespace trovalin::test

// Processes events until `condition` holds, for up to kEventuallyMs; fails
// the test and returns from it, naming the condition, when it never does.
// QTRY_VERIFY and QTRY_COMPARE are no use under GoogleTest: outside QTest's own
// runner their failure is reported nowhere and the test just returns, passed.
#define ASSERT_EVENTUALLY(condition)                                           \
  ASSERT_TRUE(                                                                 \
      QTest::qWaitFor([&] { return static_cast<bool>(condition); },          \
                      ::trovalin::test::kEventuallyMs))                        \
      << "never came true: " #condition
