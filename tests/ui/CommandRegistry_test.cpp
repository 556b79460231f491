// Named commands: one action serves a menu item, its shortcut key and any
// button bound to the name, and runs only while it is offered.
#include "support/gui/Eventually.h"
#include "ui/CommandRegistry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <memory>

namespace trovalin {
namespace {

// A window with a menu bar of two menus; each command counts its runs.
class CommandWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QMainWindow>();
    commands = new CommandRegistry(window.get());
    auto counted = [this](const char* name, const char* caption, const char* keys) {
      CommandSpec c;
      c.caption = caption;
      if (keys != nullptr) c.shortcut = QKeySequence(keys);
      c.run = [this, name] { ++runs[name]; };
      return c;
    };
    commands->Add("mnuAlways", counted("mnuAlways", "&Always", "Ctrl+A"));
    CommandSpec ruled = counted("mnuRuled", "&Ruled", "Ctrl+G");
    ruled.enabled = [this] { return ruleAllows; };
    commands->Add("mnuRuled", ruled);
    commands->Add("mnuHidden", counted("mnuHidden", "&Hidden", "Ctrl+R"));
    commands->Add("mnuPopup", counted("mnuPopup", "&Pop-up item", nullptr));
    commands->Add("ButtonOnly", counted("ButtonOnly", "", nullptr));

    shown = window->menuBar()->addMenu("&Shown");
    commands->AddToMenu(shown, {"mnuAlways", "-", "mnuRuled"});
    hidden = window->menuBar()->addMenu("&Other");
    commands->AddToMenu(hidden, {"mnuHidden"});
    hidden->menuAction()->setVisible(false);
    popup = new QMenu(window.get());
    commands->AddToMenu(popup, {"mnuPopup"});

    box = new QLineEdit("text", window.get());
    window->setCentralWidget(box);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), ::trovalin::test::kEventuallyMs));
    box->setFocus();

    SetUnknownCommandReport([this](const QString& what) { reported << what; });
  }
  void TearDown() override {
    // Back to the test program's own report.
    SetUnknownCommandReport([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
  }

  std::unique_ptr<QMainWindow> window;
  CommandRegistry* commands = nullptr;
  QMenu* shown = nullptr;
  QMenu* hidden = nullptr;
  QMenu* popup = nullptr;
  QLineEdit* box = nullptr;
  bool ruleAllows = true;
  std::map<std::string, int> runs;
  QStringList reported;
};

TEST_F(CommandWindow, TheItemItsKeyAndARunByNameAreOneCommand) {
  QAction* a = commands->Action("mnuAlways");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->objectName(), "mnuAlways");
  EXPECT_EQ(a->text(), "&Always");
  EXPECT_TRUE(shown->actions().contains(a));
  EXPECT_EQ(window->findChild<QAction*>("mnuAlways"), a);

  a->trigger();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  commands->Run("mnuAlways");
  commands->Run("mnuPopup");    // a pop-up menu that is not up is no hidden menu
  commands->Run("ButtonOnly");  // nor is standing in no menu at all
  EXPECT_EQ(runs, (std::map<std::string, int>{{"mnuAlways", 3}, {"mnuPopup", 1}, {"ButtonOnly", 1}}));
  EXPECT_TRUE(reported.isEmpty());
}

TEST_F(CommandWindow, AHiddenOrDisabledCommandRunsByNoPath) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* name;
    Qt::Key key;
  };
  const Case cases[] = {
      {"in a hidden menu", [] {}, "mnuHidden", Qt::Key_R},
      {"disabled by its rule",
       [this] {
         ruleAllows = false;
         commands->Update();
       },
       "mnuRuled", Qt::Key_G},
      {"its item hidden", [this] { commands->Action("mnuAlways")->setVisible(false); }, "mnuAlways", Qt::Key_A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs.clear();
    c.make();
    EXPECT_FALSE(commands->Offered(c.name));
    QTest::keyClick(box, c.key, Qt::ControlModifier);
    commands->Run(c.name);
    commands->Action(c.name)->trigger();
    EXPECT_TRUE(runs.empty());
  }
  // Shown or enabled again, it runs.
  ruleAllows = true;
  commands->Update();
  hidden->menuAction()->setVisible(true);
  runs.clear();
  QTest::keyClick(box, Qt::Key_G, Qt::ControlModifier);
  commands->Run("mnuHidden");
  EXPECT_EQ(runs, (std::map<std::string, int>{{"mnuRuled", 1}, {"mnuHidden", 1}}));
}

TEST_F(CommandWindow, AnUnregisteredNameIsReportedAndRunsNothing) {
  commands->Run("mnuNobody");
  EXPECT_EQ(commands->Action("mnuNobody"), nullptr);
  EXPECT_FALSE(commands->Offered("mnuNobody"));
  commands->AddToMenu(shown, {"mnuNobodyEither"});
  EXPECT_EQ(reported.size(), 4);
  for (const QString& r : reported) EXPECT_TRUE(r.contains("mnuNobody")) << r.toStdString();
  EXPECT_TRUE(runs.empty());

  // A second registration of a name is reported too, and the first stays.
  reported.clear();
  CommandSpec again;
  again.caption = "&Again";
  QAction* kept = commands->Add("mnuAlways", again);
  EXPECT_EQ(kept->text(), "&Always");
  EXPECT_EQ(reported.size(), 1);
}

TEST_F(CommandWindow, ACheckMarkIsWhatTheCommandSets) {
  bool setting = false;
  CommandSpec c;
  c.caption = "&Checked";
  c.checkable = true;
  c.checked = setting;
  QAction* a = nullptr;
  int runsSeen = 0;
  c.run = [&] {
    // Qt's own toggle is undone before the command runs.
    EXPECT_EQ(a->isChecked(), setting);
    ++runsSeen;
    setting = !setting;
    a->setChecked(setting);
  };
  a = commands->Add("mnuChecked", c);
  commands->AddToMenu(shown, {"mnuChecked"});
  EXPECT_FALSE(a->isChecked());
  a->trigger();
  EXPECT_TRUE(a->isChecked());
  a->trigger();
  EXPECT_FALSE(a->isChecked());
  EXPECT_EQ(runsSeen, 2);
}

// A line edit keeps Ctrl+A (select all) for itself; in the registry's window
// the commands' keys come first, in a dialog the box's own.
TEST_F(CommandWindow, TheCommandsKeysComeBeforeABoxsOwnButNotInADialog) {
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(runs["mnuAlways"], 1);
  EXPECT_EQ(box->selectedText(), "");

  // A disabled command leaves its key to the box.
  ruleAllows = false;
  commands->Update();
  EXPECT_FALSE(commands->IsShortcut(QKeySequence("Ctrl+G"), true));
  EXPECT_TRUE(commands->IsShortcut(QKeySequence("Ctrl+G"), false));

  QDialog dialog(window.get());
  auto* own = new QLineEdit("dialog text", &dialog);
  (new QVBoxLayout(&dialog))->addWidget(own);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, ::trovalin::test::kEventuallyMs));
  own->setFocus();
  own->deselect();
  QTest::keyClick(own, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(runs["mnuAlways"], 1);
  EXPECT_EQ(own->selectedText(), "dialog text");
}


// A command a subsystem gives before any main window is made: each window
// made after registers it, as the latest giving says, until they are forgotten.
TEST(GivenMainWindowCommands, EveryLaterWindowRegistersTheLatestGiving) {
  int first = 0, second = 0, other = 0;
  GiveMainWindowCommand("mnuGiven", MenuCommand("&First", QKeySequence("Ctrl+R"), "", [&] { ++first; }));
  GiveMainWindowCommand("mnuOther", MenuCommand("&Other", {}, "Other tip  ", [&] { ++other; }));
  GiveMainWindowCommand("mnuGiven", MenuCommand("&Given", QKeySequence("Ctrl+Q"), "Given tip  ", [&] { ++second; }));

  for (int window = 0; window < 2; ++window) {
    QMainWindow w;
    CommandRegistry r(&w);
    AddGivenMainWindowCommands(r);
    QMenu* menu = w.menuBar()->addMenu("&Menu");
    r.AddToMenu(menu, {"mnuGiven", "mnuOther"});
    ASSERT_NE(r.Action("mnuGiven"), nullptr);
    EXPECT_EQ(r.Action("mnuGiven")->text(), "&Given");
    EXPECT_EQ(r.Action("mnuGiven")->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(r.Spec("mnuGiven")->toolTip, "Given tip  ");
    EXPECT_EQ(r.Spec("mnuOther")->toolTip, "Other tip  ");
    r.Run("mnuGiven");
    r.Run("mnuOther");
  }
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(other, 2);

  ForgetMainWindowCommands();
  QMainWindow fresh;
  CommandRegistry r(&fresh);
  AddGivenMainWindowCommands(r);
  EXPECT_FALSE(r.Has("mnuGiven"));
  EXPECT_FALSE(r.Has("mnuOther"));
}

}  // namespace
}  // namespace trovalin
