#include "platform/VectorState.h"

#include <gtest/gtest.h>

using namespace trovalin;

namespace {

// Clearing is safe in any state and on any CPU: without AVX it does nothing,
// and dirtying reports that it could not.
TEST(VectorStateTest, ClearingIsSafeInAnyState) {
  ClearUpperVectorState();
  ClearUpperVectorState();
  const bool dirtied = DirtyUpperVectorState();
  ClearUpperVectorState();
  const std::optional<bool> inUse = UpperVectorStateInUse();
  if (!dirtied) {
    EXPECT_NE(inUse, std::optional<bool>(true));
  }
}

// Where the CPU reports the state, dirtying sets it in use and clearing ends that.
TEST(VectorStateTest, ClearingEndsTheUpperStateInUse) {
  if (!UpperVectorStateInUse().has_value()) GTEST_SKIP() << "this CPU does not report the upper vector state";
  ASSERT_TRUE(DirtyUpperVectorState());
  EXPECT_EQ(UpperVectorStateInUse(), std::optional<bool>(true));
  ClearUpperVectorState();
  EXPECT_EQ(UpperVectorStateInUse(), std::optional<bool>(false));
}

}  // namespace
