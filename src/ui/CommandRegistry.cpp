/*
 * Keeps each window's named commands as QActions, runs them only while they are offered, and lets
 * their shortcut keys come before a text box's own. Each registry joins a process-wide list when
 * made and leaves it when destroyed, and the application filter walks that list on each
 * ShortcutOverride. Add wires each action's triggered signal to Triggered, which goes through Run
 * and its offered check. Commands given before any main window exists wait in a static list until
 * AddGivenMainWindowCommands registers them.
 */
#include "ui/CommandRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace trovalin {

namespace {

// A function-local static, so the report exists on first use. SetUnknownCommandReport may empty
// it, and ReportUnknown then reports nothing.
std::function<void(const QString&)>& UnknownCommandReport() {
  static std::function<void(const QString&)> report = [](const QString& what) {
    qWarning("%s", qPrintable(what));
  };
  return report;
}

void ReportUnknown(const QString& what) {
  if (UnknownCommandReport()) UnknownCommandReport()(what);
}

// Kept in the order first given. Giving a name again replaces its spec in place, so its position
// stays.
std::vector<std::pair<QString, CommandSpec>>& GivenMainWindowCommands() {
  static std::vector<std::pair<QString, CommandSpec>> given;
  return given;
}

// The registries alive now, for the filter of their keys.
std::vector<const CommandRegistry*>& Registries() {
  static std::vector<const CommandRegistry*> registries;
  return registries;
}

// True when `action` is shown in a menu that is shown itself, all the way to
// the menu bar; a pop-up menu that stands in no menu counts as shown, and so
// does an action that stands in no menu at all (a toolbar's own command).
bool ShownInMenus(const QAction* action) {
  bool inMenu = false;
  for (QObject* o : action->associatedObjects()) {
    // A menu bar is no QMenu, so a top menu's own action counts as standing in no menu, and that
    // ends the recursion as shown.
    auto* menu = qobject_cast<QMenu*>(o);
    if (menu == nullptr) continue;
    inMenu = true;
    const QAction* own = menu->menuAction();
    // One visible path up is enough: an action added to several menus counts as shown if any one
    // of them is.
    if (own->isVisible() && ShownInMenus(own)) return true;
  }
  return !inMenu;
}

class CommandKeysFirst : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // ShortcutOverride reaches the focus widget before its key press does; other events and
    // non-widget objects pass untouched.
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const CommandRegistry* r : Registries()) {
      // Only enabled shortcuts count, so a disabled command's keys stay with the text box. A
      // dialog is its own window and matches no registry.
      if (r->Window() == window && r->IsShortcut(keys, true)) {
        // Ignored, the override lets the shortcut run; eaten, the box never
        // claims the keys.
        event->ignore();
        return true;
      }
    }
    return false;
  }
};

}  // namespace

void SetUnknownCommandReport(std::function<void(const QString& what)> report) {
  UnknownCommandReport() = std::move(report);
}

CommandSpec MenuCommand(const QString& caption, const QKeySequence& shortcut, const QString& toolTip,
                        std::function<void()> run) {
  CommandSpec c;
  c.caption = caption;
  c.shortcut = shortcut;
  c.toolTip = toolTip;
  c.run = std::move(run);
  return c;
}

void GiveMainWindowCommand(const QString& name, CommandSpec spec) {
  auto& given = GivenMainWindowCommands();
  const auto same = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == name; });
  if (same != given.end()) {
    same->second = std::move(spec);
  } else {
    given.emplace_back(name, std::move(spec));
  }
}

void AddGivenMainWindowCommands(CommandRegistry& registry) {
  for (const auto& [name, spec] : GivenMainWindowCommands()) registry.Add(name, spec);
}

void ForgetMainWindowCommands() { GivenMainWindowCommands().clear(); }

void InstallCommandKeysFirst() {
  static QPointer<CommandKeysFirst> installed;
  if (installed != nullptr || QCoreApplication::instance() == nullptr) return;
  // Parented to the application and deleted with it; the QPointer then reads null, so a later
  // application installs a new filter.
  installed = new CommandKeysFirst(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(installed);
}

CommandRegistry::CommandRegistry(QWidget* window) : QObject(window), window_(window) {
  // The registry is a child of the window and dies with it; the destructor then drops it from the
  // list the filter walks.
  Registries().push_back(this);
}

CommandRegistry::~CommandRegistry() {
  std::vector<const CommandRegistry*>& all = Registries();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

QAction* CommandRegistry::Add(const QString& name, CommandSpec spec) {
  // A duplicate gets the first action back; the new spec, its run included, is dropped.
  if (Has(name)) {
    ReportUnknown(QString("The command %1 is registered twice.").arg(name));
    return commands_.at(name).action;
  }
  auto* a = new QAction(spec.caption, this);
  a->setObjectName(name);
  if (!spec.shortcut.isEmpty()) {
    a->setShortcut(spec.shortcut);
    withShortcut_.push_back(a);
  }
  if (spec.checkable) {
    a->setCheckable(true);
    a->setChecked(spec.checked);
  }
  connect(a, &QAction::triggered, this, [this, name] { Triggered(name); });
  commands_[name] = Command{std::move(spec), a};
  return a;
}

QAction* CommandRegistry::Action(const QString& name) const {
  const auto it = commands_.find(name);
  if (it != commands_.end()) return it->second.action;
  ReportUnknown(QString("No command is registered as %1.").arg(name));
  return nullptr;
}

const CommandSpec* CommandRegistry::Spec(const QString& name) const {
  const auto it = commands_.find(name);
  if (it != commands_.end()) return &it->second.spec;
  ReportUnknown(QString("No command is registered as %1.").arg(name));
  return nullptr;
}

void CommandRegistry::AddToMenu(QMenu* menu, const std::vector<QString>& names) const {
  for (const QString& name : names) {
    if (name == "-") {
      menu->addSeparator();
    } else if (QAction* a = Action(name)) {
      menu->addAction(a);
    }
  }
}

bool CommandRegistry::Offered(const QString& name) const {
  const QAction* a = Action(name);
  return a != nullptr && a->isVisible() && a->isEnabled() && ShownInMenus(a);
}

void CommandRegistry::Run(const QString& name) const {
  const auto it = commands_.find(name);
  if (it == commands_.end()) {
    ReportUnknown(QString("No command is registered as %1.").arg(name));
    return;
  }
  // A command not offered, or with no run, does nothing and reports nothing.
  if (Offered(name) && it->second.spec.run) it->second.spec.run();
}

void CommandRegistry::Triggered(const QString& name) const {
  const Command& c = commands_.at(name);
  // Qt has already toggled a checkable action when triggered fires; flipping it back leaves the
  // mark for run to set.
  if (c.spec.checkable) c.action->setChecked(!c.action->isChecked());
  Run(name);
}

void CommandRegistry::Update() const {
  for (const auto& [name, c] : commands_) {
    // A command with no rule keeps whatever enabled state it has.
    if (c.spec.enabled) c.action->setEnabled(c.spec.enabled());
  }
}

bool CommandRegistry::IsShortcut(const QKeySequence& keys, bool enabledOnly) const {
  return std::any_of(withShortcut_.begin(), withShortcut_.end(), [&](const QAction* a) {
    return (a->isEnabled() || !enabledOnly) && a->shortcut() == keys;
  });
}

}  // namespace trovalin
