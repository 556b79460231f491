#pragma once
// The named commands of a window with a menu bar. Each command is registered
// once under its name, the object name of its item ("mnuSave"), with its
// caption, shortcut key and tool tip, the rule that enables it and what it
// runs, and is one QAction: the menu item, its shortcut key and a toolbar
// button bound to the name all run it the same way. The window builds its
// menus and its toolbar from the names, and draws the buttons' pictures.
//
// The main window's commands that open a subsystem's windows are the
// subsystem's own: its registration routine gives them at start-up
// (GiveMainWindowCommand), before any main window is made, and each main
// window adds them to its registry as it is made.
//
// A command runs only while it is offered: its item shown and enabled in a
// menu that is shown (a pop-up menu counts as shown). So the shortcut key of
// an item in a hidden menu, or of a disabled item, runs nothing, and neither
// does a button bound to it.
//
// A name that nobody registered, asked for or run, is a fault of the code:
// it is reported (the tests fail on it) and nothing runs.
//
// Not here: the order of the items in the menus and the separators (the
// window that builds them) and the windows the commands open (they are
// reached through the hooks of ui/WindowHooks.h).
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace trovalin {

struct CommandSpec {
  QString caption;
  QKeySequence shortcut;  // empty: none
  QString toolTip;        // for a toolbar button: the toolbar's own tip box shows it
  // When the command is enabled; empty: always. Read by Update().
  std::function<bool()> enabled;
  std::function<void()> run;
  // A check mark that `run` sets itself: the toggle Qt makes on a click is
  // undone before `run` runs.
  bool checkable = false;
  bool checked = false;  // the mark it starts with
};

// A command with no enabling rule and no check mark; an empty shortcut or
// tool tip gives none.
CommandSpec MenuCommand(const QString& caption, const QKeySequence& shortcut, const QString& toolTip,
                        std::function<void()> run);

class CommandRegistry : public QObject {
 public:
  // The commands of `window`: their actions are its descendants, and their
  // keys are its shortcuts.
  explicit CommandRegistry(QWidget* window);
  ~CommandRegistry() override;
  CommandRegistry(const CommandRegistry&) = delete;
  CommandRegistry& operator=(const CommandRegistry&) = delete;

  // Registers the command and returns its action. A name registered twice is
  // reported, and the first registration stays.
  QAction* Add(const QString& name, CommandSpec spec);
  bool Has(const QString& name) const { return commands_.count(name) != 0; }
  // The command's action, or null (reported) for a name nobody registered.
  QAction* Action(const QString& name) const;
  const CommandSpec* Spec(const QString& name) const;

  // Adds the named commands' items to `menu` in order; "-" adds a separator.
  void AddToMenu(QMenu* menu, const std::vector<QString>& names) const;

  // Runs the command as its item does: only while it is offered.
  void Run(const QString& name) const;
  bool Offered(const QString& name) const;
  // Enables every command that has a rule by its rule.
  void Update() const;

  // True when `keys` is the shortcut of one of the commands (an enabled one,
  // with enabledOnly).
  bool IsShortcut(const QKeySequence& keys, bool enabledOnly) const;
  QWidget* Window() const { return window_; }

 private:
  struct Command {
    CommandSpec spec;
    QAction* action = nullptr;
  };
  void Triggered(const QString& name) const;

  QWidget* window_;
  std::map<QString, Command> commands_;
  std::vector<QAction*> withShortcut_;
};

// Gives the main window command `name`: every main window made from now on
// registers it. A name given again replaces the command given before.
void GiveMainWindowCommand(const QString& name, CommandSpec spec);
// Registers every given command in `registry`.
void AddGivenMainWindowCommands(CommandRegistry& registry);
// Forgets the given commands, as a fresh start has none.
void ForgetMainWindowCommands();

// Where a command name nobody registered is reported: by default a warning
// on the program's log; the window tests make it a failure of the test.
void SetUnknownCommandReport(std::function<void(const QString& what)> report);

// The application filter by which, in a window with a command registry, the
// shortcut keys of its enabled commands come before a text box's own editing
// keys (a line edit keeps Ctrl+A, Ctrl+E, Ctrl+U and Ctrl+Z for itself).
// Dialogs are windows of their own and keep their keys. Installed once, by
// InstallApplicationFilters (ui/ApplicationFilters.h).
void InstallCommandKeysFirst();

}  // namespace trovalin
