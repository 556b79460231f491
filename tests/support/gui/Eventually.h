// Waiting in window tests for what the event loop brings about.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

// Processes events until `condition` holds, for as long as QTRY_VERIFY would;
// fails the test and returns from it, naming the condition, when it never does.
// QTRY_VERIFY and QTRY_COMPARE are no use under GoogleTest: outside QTest's own
// runner their failure is reported nowhere and the test just returns, passed.
#define ASSERT_EVENTUALLY(condition)                                           \
  ASSERT_TRUE(                                                                 \
      QTest::qWaitFor([&] { return static_cast<bool>(condition); }, 5000))     \
      << "never came true: " #condition
