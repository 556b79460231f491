/*
 * Tests the rules that decide when output must wait for the flume to be saved, and how Save As
 * takes on a new path. Each test starts from SavedDocument, applies one change, and calls
 * EnsureSavedBeforeOutput or SaveFlumeAs. It passes a scripted user interface and a save or write
 * callback that records what it was called with. The cases check three things: unit and
 * rating-range edits never prompt, while design edits and an unsaved flag do; answering No cancels
 * without saving; and a failed Save As write puts back the old path, name and untitled flag.
 */
#include "model/DocumentRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "model/PathText.h"
#include "support/ScriptedUserInterface.h"

namespace trovalin {
namespace {

// A flume as it was opened from its file: saved copy equal, a stored revision.
FlumeDocument SavedDocument() {
  FlumeDocument d;
  d.CurrentFlume.Revision = 4;
  // Copying after the revision is set makes the saved copy equal to the current one, so each
  // case's single edit is the only difference the change check can find.
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = EmptyMeasuredData();
  d.SavedMeasuredData = EmptyMeasuredData();
  return d;
}

// One edit applied to a fresh saved document, and whether that edit must make the save question
// appear.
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
    // Every prompt is answered No, so a case that asks must end cancelled and must never reach the
    // save callback.
    ui.Answer(MessageAnswer::No);
    int saves = 0;
    // The callback returns true whenever it is called, so saves stays 0 only if
    // EnsureSavedBeforeOutput never calls it.
    const bool go = EnsureSavedBeforeOutput(d, ui, [&saves] { return ++saves > 0; });
    EXPECT_EQ(go, !c.asks);
    EXPECT_EQ(saves, 0);  // No never saves
    if (c.asks) {
      ASSERT_EQ(ui.Messages(), std::vector<std::string>{kEnsureSavedQuestion});
      EXPECT_EQ(ui.events[0].buttons, MessageButtons::YesNo);
      EXPECT_EQ(ui.Statuses(), std::vector<std::string>{"Operation canceled"});
    } else {
      // A case that does not ask leaves the interface untouched, with no message and no status
      // line.
      EXPECT_TRUE(ui.events.empty());
    }
  }
}

TEST(SaveBeforeOutput, YesGoesOnOnlyWhenTheSaveSucceeds) {
  for (bool saveSucceeds : {true, false}) {
    SCOPED_TRACE(saveSucceeds ? "saved" : "save failed or cancelled");
    FlumeDocument d = SavedDocument();
    // A control length edit is a design change, so the question is asked and the scripted Yes
    // leads to exactly one save attempt.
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
    // A failed or cancelled save leaves a status line; a successful one leaves none.
    EXPECT_EQ(ui.Statuses().empty(), saveSucceeds);
  }
}

TEST(SaveBeforeOutput, TheCheckBringsTheRevisionUpToDate) {
  FlumeDocument d = SavedDocument();
  d.CurrentFlume.SillHeight += 0.05f;
  // Checking for changes is not read-only: after a design edit it moves the revision from 4 to 5.
  EXPECT_TRUE(FlumeChangedSinceSaved(d));
  EXPECT_EQ(d.CurrentFlume.Revision, 5);
  // Even after the check, the edited document still counts as changed, so output may not go on.
  EXPECT_FALSE(OutputMayGoOn(d));
}

TEST(SaveBeforeOutput, CloseNamesTheFile) {
  EXPECT_EQ(SaveFlumeQuestion("/home/eng/Canal 3.Flm"), "Save /home/eng/Canal 3.Flm?");
}

// Save As takes the new path and name for the write, and keeps them only
// when the write succeeds.
TEST(SaveAs, AFailedWriteLeavesTheFlumeAsItWas) {
  for (bool writes : {true, false}) {
    SCOPED_TRACE(writes ? "written" : "write failed");
    FlumeDocument d = SavedDocument();
    d.CurrentFlumePath = "Untitled.Flm";
    d.CurrentFlume.FlumeName = "Untitled.Flm";
    d.FlumeUntitled = true;
    std::string nameWritten, pathWritten;
    std::string error = "stale";
    // The write callback reads the document during the save, capturing the path and name the file
    // is written under before success or failure is known.
    const bool ok = SaveFlumeAs(d, "/home/ann/canal 3.Flm", [&](std::string& e) {
      nameWritten = d.CurrentFlume.FlumeName.Trimmed();
      pathWritten = d.CurrentFlumePath;
      if (!writes) e = "No space left on device";
      return writes;
    }, error);
    EXPECT_EQ(ok, writes);
    // The file is written with the new name either way.
    EXPECT_EQ(pathWritten, "/home/ann/canal 3.Flm");
    EXPECT_EQ(nameWritten, "/home/ann/canal 3.Flm");
    if (writes) {
      EXPECT_EQ(d.CurrentFlumePath, "/home/ann/canal 3.Flm");
      EXPECT_EQ(d.CurrentFlume.FlumeName.Trimmed(), "/home/ann/canal 3.Flm");
      EXPECT_FALSE(d.FlumeUntitled);
      // A successful write clears the error that was passed in as "stale".
      EXPECT_EQ(error, "");
    } else {
      // On failure the earlier path, name and untitled flag come back, and the error carries the
      // writer's message.
      EXPECT_EQ(d.CurrentFlumePath, "Untitled.Flm");
      EXPECT_EQ(d.CurrentFlume.FlumeName.Trimmed(), "Untitled.Flm");
      EXPECT_TRUE(d.FlumeUntitled);
      EXPECT_EQ(error, "No space left on device");
    }
  }
}

TEST(SaveAs, ALongPathIsShortenedInTheName) {
  FlumeDocument d = SavedDocument();
  // The path is 10 + 80 + 10 = 100 characters long, well past the 60-character limit on the name.
  const std::string path = "/home/ann/" + std::string(80, 'x') + "/canal.Flm";
  std::string error;
  ASSERT_TRUE(SaveFlumeAs(d, path, [](std::string&) { return true; }, error));
  EXPECT_EQ(d.CurrentFlumePath, path);
  EXPECT_LE(d.CurrentFlume.FlumeName.Trimmed().size(), 60u);
  // The stored path stays whole, while the name is AbbreviatePath's 60-character form of it.
  EXPECT_EQ(d.CurrentFlume.FlumeName.Trimmed(), AbbreviatePath(path, 60));
}

// A name given from the current folder (a name typed for the wizard's last
// step or Save As) is written and held in full, and clean.
TEST(SaveAs, ANameFromTheCurrentFolderIsHeldInFull) {
  FlumeDocument d = SavedDocument();
  const std::string full = (std::filesystem::current_path() / "canal.Flm").string();
  std::string written, error;
  // A relative path with a redundant "flumes/.." must be made absolute against the current folder
  // and normalised before the write sees it.
  ASSERT_TRUE(SaveFlumeAs(d, "./flumes/../canal.Flm", [&](std::string&) {
    written = d.CurrentFlumePath;
    return true;
  }, error));
  EXPECT_EQ(written, full);
  EXPECT_EQ(d.CurrentFlumePath, full);
  EXPECT_EQ(d.CurrentFlume.FlumeName.Trimmed(), AbbreviatePath(full, 60));
}

}  // namespace
}  // namespace trovalin
