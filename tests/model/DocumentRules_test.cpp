#include "model/DocumentRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/ScriptedUserInterface.h"

namespace trovalin {
namespace {

// A flume as it was opened from its file: saved copy equal, a stored revision.
FlumeDocument SavedDocument() {
  FlumeDocument d;
  d.CurrentFlume.Revision = 4;
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = EmptyMeasuredData();
  d.SavedMeasuredData = EmptyMeasuredData();
  return d;
}

struct RuleCase {
  const char* name;
  std::function<void(FlumeDocument&)> change;
  bool asks;
};

TEST(SaveBeforeOutput, OnlyADesignChangeOrAnUnsavedFlumeAsks) {
  const std::vector<RuleCase> cases = {
      {"nothing changed", [](FlumeDocument&) {}, false},
      {"display units", [](FlumeDocument& d) { d.CurrentFlume.LengthUnitCode = 2; }, false},
      {"rating range", [](FlumeDocument& d) { d.CurrentFlume.RatingDischargeMax = 3; }, false},
      {"sill height", [](FlumeDocument& d) { d.CurrentFlume.SillHeight += 0.05f; }, true},
      {"control width", [](FlumeDocument& d) { d.CurrentFlume.Sections[1].BottomWidth += 0.1f; }, true},
      {"new, never saved", [](FlumeDocument& d) { d.FlumeModified = true; }, true},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlumeDocument d = SavedDocument();
    c.change(d);
    test::ScriptedUserInterface ui;
    ui.Answer(MessageAnswer::No);
    int saves = 0;
    const bool go = EnsureSavedBeforeOutput(d, ui, [&saves] { return ++saves > 0; });
    EXPECT_EQ(go, !c.asks);
    EXPECT_EQ(saves, 0);  // No never saves
    if (c.asks) {
      ASSERT_EQ(ui.Messages(), std::vector<std::string>{kEnsureSavedQuestion});
      EXPECT_EQ(ui.events[0].buttons, MessageButtons::YesNo);
      EXPECT_EQ(ui.Statuses(), std::vector<std::string>{"Operation canceled"});
    } else {
      EXPECT_TRUE(ui.events.empty());
    }
  }
}

TEST(SaveBeforeOutput, YesGoesOnOnlyWhenTheSaveSucceeds) {
  for (bool saveSucceeds : {true, false}) {
    SCOPED_TRACE(saveSucceeds ? "saved" : "save failed or cancelled");
    FlumeDocument d = SavedDocument();
    d.CurrentFlume.ControlLength += 0.5f;
    test::ScriptedUserInterface ui;
    ui.Answer(MessageAnswer::Yes);
    int saves = 0;
    const bool go = EnsureSavedBeforeOutput(d, ui, [&] {
      ++saves;
      return saveSucceeds;
    });
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(go, saveSucceeds);
    EXPECT_EQ(ui.Statuses().empty(), saveSucceeds);
  }
}

TEST(SaveBeforeOutput, TheCheckBringsTheRevisionUpToDate) {
  FlumeDocument d = SavedDocument();
  d.CurrentFlume.SillHeight += 0.05f;
  EXPECT_TRUE(FlumeChangedSinceSaved(d));
  EXPECT_EQ(d.CurrentFlume.Revision, 5);
  EXPECT_FALSE(OutputMayGoOn(d));
}

TEST(SaveBeforeOutput, CloseNamesTheFile) {
  EXPECT_EQ(SaveFlumeQuestion("/home/eng/Canal 3.Flm"), "Save /home/eng/Canal 3.Flm?");
}

}  // namespace
}  // namespace trovalin
