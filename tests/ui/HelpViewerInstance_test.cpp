// The program's one help viewer: made once, found while it lives, and never
// handed out again once it is gone by any path.
#include <gtest/gtest.h>

#include <QPointer>

#include "platform/gui/HelpViewer.h"
#include "ui/HelpCommands.h"

namespace trovalin {
namespace {

TEST(HelpViewerInstance, OneViewerUntilReleasedOrDeleted) {
  delete ReleaseHelpViewer();
  EXPECT_EQ(ExistingHelpViewer(), nullptr);

  HelpViewer* first = TheHelpViewer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TheHelpViewer(), first);
  EXPECT_EQ(ExistingHelpViewer(), first);

  // Released, it is the caller's, and the next use makes a new one.
  QPointer<HelpViewer> released = ReleaseHelpViewer();
  EXPECT_EQ(released.data(), first);
  EXPECT_EQ(ExistingHelpViewer(), nullptr);
  delete released.data();

  // Deleted by another path, it is not handed out again.
  HelpViewer* second = TheHelpViewer();
  ASSERT_NE(second, nullptr);
  delete second;
  EXPECT_EQ(ExistingHelpViewer(), nullptr);
  HelpViewer* third = TheHelpViewer();
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(ExistingHelpViewer(), third);
  delete ReleaseHelpViewer();
}

}  // namespace
}  // namespace trovalin
