/*
 * Checks that the trapped-error message combines the handler name, the error text and its code
 * with the support contact taken from the shared App() state, which is why the test sets that
 * contact first.
 */
#include "model/ShellMessages.h"

#include <gtest/gtest.h>

#include "model/AppState.h"

namespace trovalin {
namespace {

TEST(ShellMessages, TrappedErrorNamesTheHandlerTheErrorAndTheContact) {
  App().SupportContact = "Desk";
  EXPECT_EQ(TrappedErrorMessage("QtoH", "Overflow", 6),
            "The following error was trapped by the QtoH error handler:\n\nOverflow -- Error Code 6\n\n"
            "If you cannot resolve this problem, please contact Desk\n\n"
            "Click 'OK' to attempt to continue, or 'Cancel' to save your work and exit Trovalin.");
}

}  // namespace
}  // namespace trovalin
