/*
 * Tests the undo stack kept in the global Document(). Pushing stores a copy of a flume record with
 * a caption, and popping restores only CurrentFlume. The stack holds ten levels, dropping the
 * oldest on the eleventh push. Each push, pop or reset reports the menu caption and enabled flag
 * through the MenuChanged hook. Because the stack and document are shared, the fixture hooks
 * MenuChanged, resets the stack and clears the record before each test, and unhooks it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Document.h"
#include "model/UndoStack.h"

using namespace trovalin;

namespace {

class UndoStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Undo().MenuChanged = [this](const UndoMenuState& s) { shown.push_back(s); };
    // Reset itself reports a menu state, so shown is cleared after it to let each test count only
    // its own notifications.
    ResetUndoStack();
    shown.clear();
    Document().CurrentFlume = FlumeRecord{};
  }
  void TearDown() override { Undo().MenuChanged = nullptr; }

  // A record told apart from the others by its channel depth.
  static FlumeRecord State(int n) {
    FlumeRecord r;
    r.ChannelDepth = static_cast<float>(n);
    return r;
  }

  std::vector<UndoMenuState> shown;
};

TEST_F(UndoStackTest, ElevenChangesTenUndosRestoreTheStateBeforeTheSecondChange) {
  // Captions cycle through the ones the commands push.
  const std::vector<std::string> captions = {
      std::string(kUndoCaptionProperties), std::string(kUndoCaptionPropertiesAndRequirements),
      std::string(kUndoCaptionNewDesign), SectionGeometryUndoCaption("Control"),
      std::string(kUndoCaptionLengthAdjustments), std::string(kUndoCaptionBottomProfile)};
  // Change 1 gets captions[0], and change 7 wraps back to captions[0].
  auto captionOf = [&](int change) { return captions[(change - 1) % captions.size()]; };

  FlumeDocument& doc = Document();
  doc.CurrentFlume = State(0);
  for (int change = 1; change <= 11; ++change) {
    // The record is pushed before it is replaced, as a command would do, so level 1 always holds
    // the state before the newest change.
    PushUndo(doc.CurrentFlume, captionOf(change));
    doc.CurrentFlume = State(change);
    ASSERT_EQ(shown.back().Caption, captionOf(change));
    ASSERT_TRUE(shown.back().Enabled);
  }

  // Newest first: undo k puts back the record before change 12 - k.
  for (int k = 1; k <= 10; ++k) {
    // Undo 1 restores State(10), the record before change 11, and undo 10 restores State(1).
    ASSERT_TRUE(PopUndo()) << "undo " << k;
    EXPECT_EQ(doc.CurrentFlume, State(11 - k)) << "undo " << k;
    // After the tenth undo the stack is empty, so the caption is checked separately below.
    if (k < 10) {
      EXPECT_EQ(shown.back().Caption, captionOf(11 - k)) << "after undo " << k;
      EXPECT_TRUE(shown.back().Enabled);
    }
  }
  // The state before the first change was lost with the eleventh push.
  EXPECT_EQ(doc.CurrentFlume, State(1));
  EXPECT_EQ(shown.back().Caption, "&Undo");
  EXPECT_FALSE(shown.back().Enabled);

  // Popping an empty stack returns false, leaves the record as it is, and sends no menu
  // notification, so the count must stay the same.
  const size_t before = shown.size();
  EXPECT_FALSE(PopUndo());
  EXPECT_EQ(doc.CurrentFlume, State(1));
  EXPECT_EQ(shown.size(), before);
}

TEST_F(UndoStackTest, UndoRestoresOnlyTheRecord) {
  FlumeDocument& doc = Document();
  // With one point added to EmptyMeasuredData the count is 2. That count, the saved flume and the
  // modified flag must all survive the undo untouched.
  doc.MeasuredData = EmptyMeasuredData();
  doc.MeasuredData.Add(MeasuredPoint{0.2f, 0.3f});
  doc.SavedFlume = State(7);
  doc.FlumeModified = true;
  PushUndo(State(1), kUndoCaptionNewDesign);
  doc.CurrentFlume = State(2);
  ASSERT_TRUE(PopUndo());
  EXPECT_EQ(doc.CurrentFlume, State(1));
  EXPECT_EQ(doc.MeasuredData.Count(), 2);
  EXPECT_EQ(doc.SavedFlume, State(7));
  EXPECT_TRUE(doc.FlumeModified);
}

TEST_F(UndoStackTest, ResetEmptiesEveryLevel) {
  for (int i = 1; i <= 4; ++i) PushUndo(State(i), kUndoCaptionBottomProfile);
  EXPECT_EQ(TopUndoCaption(), kUndoCaptionBottomProfile);
  ResetUndoStack();
  // Levels are numbered from 1 to kUndoLevels, and every one must be back to an empty caption and
  // a default record.
  for (int n = 1; n <= kUndoLevels; ++n) {
    EXPECT_TRUE(Document().UndoCaptions[n].empty());
    EXPECT_EQ(Document().UndoFlumes[n], FlumeRecord{});
  }
  EXPECT_EQ(shown.back().Caption, "&Undo");
  EXPECT_FALSE(shown.back().Enabled);
  EXPECT_TRUE(TopUndoCaption().empty());
  EXPECT_FALSE(CurrentUndoMenuState().Enabled);
}

TEST_F(UndoStackTest, PushKeepsOlderLevelsInOrder) {
  // Level 1 holds the newest push and older pushes move down one level each.
  PushUndo(State(1), kUndoCaptionProperties);
  PushUndo(State(2), kUndoCaptionNewDesign);
  FlumeDocument& doc = Document();
  EXPECT_EQ(doc.UndoCaptions[1], kUndoCaptionNewDesign);
  EXPECT_EQ(doc.UndoFlumes[1], State(2));
  EXPECT_EQ(doc.UndoCaptions[2], kUndoCaptionProperties);
  EXPECT_EQ(doc.UndoFlumes[2], State(1));
  EXPECT_TRUE(doc.UndoCaptions[3].empty());
}

TEST(UndoCaptions, SectionCaptionsNameTheSection) {
  EXPECT_EQ(SectionGeometryUndoCaption("Approach"), "&Undo Change to Approach Section Geometry");
  EXPECT_EQ(SectionGeometryUndoCaption("Tailwater"), "&Undo Change to Tailwater Section Geometry");
}

}  // namespace
