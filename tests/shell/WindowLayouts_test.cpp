// The shell's windows at their smallest and on a large screen: nothing cut
// off, nothing lying over anything else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

#include "model/AppState.h"
#include "model/Document.h"
#include "model/Units.h"
#include "model/AppSettings.h"
#include "platform/gui/HelpViewer.h"
#include "shell/DefSketchForm.h"
#include "shell/LoadDBForm.h"
#include "shell/MDIForm1.h"
#include "shell/NewFlumeFrm.h"
#include "shell/OpenFlumeForm.h"
#include "shell/ProgramWindowsState.h"
#include "shell/SplashForm.h"
#include "shell/UnitsForm.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "ui/HelpCommands.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

// One window under test: the name that labels its faults, and how to open it.
struct Window {
  const char* name;
  std::function<QWidget*()> open;  // shows the window; it stays owned by whoever made it
};

class WindowLayouts : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts from reset window state with the program's
  // commands registered.
  void SetUp() override {
    ResetProgramWindowsState('.');
    RegisterProgramCommands();
  }
  // Drops everything a test opened: the help viewer, the main window, the forms kept by Own, and
  // the open-flume flag.
  void TearDown() override {
    delete ReleaseHelpViewer();
    main.reset();
    owned.clear();
    Document().FlumeOpen = false;
  }
  // Keeps the form alive in owned until TearDown and hands back a plain pointer that Check can
  // take.
  template <typename T>
  T* Own(std::unique_ptr<T> w) {
    T* raw = w.get();
    owned.push_back(std::move(w));
    return raw;
  }
  // Passes only when the layout check joins no faults, so its text is empty; the fault lines
  // appear in the failure message.
  void Check(const char* name, QWidget* w) {
    // A failed ASSERT returns from Check only, so the loop goes on to the next window.
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(test::LayoutFaultsAtAnySize(w, name).join("\n").toStdString(), "");
    w->hide();
  }

  std::unique_ptr<MDIForm1> main;
  std::vector<std::unique_ptr<QWidget>> owned;
  test::ScriptedUserInterface ui;
};

TEST_F(WindowLayouts, ShellWindowsShowEverythingAtAnySize) {
  // A long path with spaces, for any window that shows the flume's name.
  Document().CurrentFlume.FlumeName = "/home/eng/flumes/Canal 3 outlet.Flm";
  const Window windows[] = {
      {"MDIForm1",
       [this]() -> QWidget* {
         main = std::make_unique<MDIForm1>();
         main->MDIForm_Load();
         main->SetFlumeOpenState(false, false);
         return main.get();
       }},
      {"NewFlumeFrm", [] { return NewFlumeFrm::Instance(); }},
      {"DefSketchForm", [] { return DefSketchForm::Instance(); }},
      {"UnitsForm", [this] { return Own(std::make_unique<UnitsForm>()); }},
      {"OpenFlumeForm", [this] { return Own(std::make_unique<OpenFlumeForm>()); }},
      {"LoadDBForm",
       [this]() -> QWidget* {
         auto* form = Own(std::make_unique<LoadDBForm>());
         // Returns the fixture file, so no file dialog opens.
         form->ChooseDatabaseFile = [] { return std::string(TROVALIN_FIXTURES_DIR) + "/dbf/flumes.dbf"; };
         // When loading fails, null makes Check fail under this window's name.
         return form->Form_Load() ? form : nullptr;
       }},
      {"SplashForm", [] { return SplashForm::Instance(); }},
      {"HelpViewer", [] { return TheHelpViewer(); }},
  };
  // Opens and checks each window in array order, hiding each after its check.
  for (const Window& w : windows) Check(w.name, w.open());
}

}  // namespace
}  // namespace trovalin
