#include "ui/WindowHooks.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <memory>

#include "model/Document.h"
#include "model/DocumentRules.h"
#include "support/ScriptedUserInterface.h"

namespace trovalin {
namespace {

TEST(WindowHooks, AnEmptyHookDoesNothingAndASetOneGetsItsArguments) {
  std::function<void(int, const std::string&)> hook;
  CallHook(hook, 3, std::string("printer"));  // nothing to call: no crash, no effect
  int got = 0;
  std::string where;
  hook = [&](int i, const std::string& s) {
    got = i;
    where = s;
  };
  CallHook(hook, 3, std::string("printer"));
  EXPECT_EQ(got, 3);
  EXPECT_EQ(where, "printer");
}

// A hook nobody filled is named; a filled one, and a copy held elsewhere, are not.
TEST(WindowHooks, UnfilledHooksNamesThoseOfTheProgramNobodyFilled) {
  const WindowOpeners savedOpeners = Openers();
  Openers() = WindowOpeners{};
  std::vector<std::string> unfilled = UnfilledHooks();
  EXPECT_NE(std::find(unfilled.begin(), unfilled.end(), "RatingForm"), unfilled.end());
  EXPECT_NE(std::find(unfilled.begin(), unfilled.end(), "ReportForm"), unfilled.end());
  EXPECT_TRUE(std::is_sorted(unfilled.begin(), unfilled.end()));

  Openers().RatingForm = [] {};
  const Hook<void(int)> elsewhere{"ElsewhereHook"};
  unfilled = UnfilledHooks();
  EXPECT_EQ(std::find(unfilled.begin(), unfilled.end(), "RatingForm"), unfilled.end());
  EXPECT_EQ(std::find(unfilled.begin(), unfilled.end(), "ElsewhereHook"), unfilled.end());

  // A hook given another hook, or a whole set of them, takes its function,
  // not a wrapper around it that is never empty.
  Openers().EquationForm = Openers().RatingForm;
  Openers().RatingForm = nullptr;
  Openers().EquationForm = Openers().RatingForm;
  const WindowOpeners empty{};
  Openers() = empty;
  EXPECT_FALSE(Openers().RatingForm);
  unfilled = UnfilledHooks();
  EXPECT_NE(std::find(unfilled.begin(), unfilled.end(), "EquationForm"), unfilled.end());
  Openers() = savedOpeners;
}

TEST(WindowHooks, TheMainWindowIsForgottenWhenItGoes) {
  auto window = std::make_unique<QWidget>();
  SetMainWindowWidget(window.get());
  EXPECT_EQ(MainWindowWidget(), window.get());
  window.reset();
  EXPECT_EQ(MainWindowWidget(), nullptr);
}

// An output window's save question runs the registered Save As; without one
// registered, Yes cannot save and the output stops.
TEST(WindowHooks, OutputWaitsForTheRegisteredSaveAs) {
  FlumeDocument& d = Document();
  d.CurrentFlume.Revision = 2;
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = d.SavedMeasuredData = EmptyMeasuredData();
  d.FlumeModified = true;

  const auto saved = Commands().DoMenuSaveAs;
  for (bool registered : {true, false}) {
    SCOPED_TRACE(registered ? "Save As registered" : "no Save As");
    int saves = 0;
    Commands().DoMenuSaveAs = registered ? std::function<bool()>([&saves] { return ++saves > 0; }) : nullptr;
    test::ScriptedUserInterface ui;
    ui.Answer(MessageAnswer::Yes);
    EXPECT_EQ(FlumeSavedForOutput(), registered);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kEnsureSavedQuestion});
    EXPECT_EQ(saves, registered ? 1 : 0);
  }
  Commands().DoMenuSaveAs = saved;
  d.FlumeModified = false;
}

}  // namespace
}  // namespace trovalin
