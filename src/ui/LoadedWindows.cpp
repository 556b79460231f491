#include "ui/LoadedWindows.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace trovalin {

namespace {

bool IsOwnWindow(const QWidget* w) {
  if (!w->isWindow() || qobject_cast<const QMenu*>(w) != nullptr) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

struct LoadedWindow {
  QPointer<QWidget> Window;
  bool Closed = false;  // closed since it was last shown: unloaded
};

std::vector<LoadedWindow>& Loaded() {
  static std::vector<LoadedWindow> windows;
  return windows;
}

// A window is loaded when it is shown; one shown again after a close is
// loaded anew, after the others.
void NoteShown(QWidget* w) {
  auto& list = Loaded();
  std::erase_if(list, [w](const LoadedWindow& l) { return l.Window.isNull() || (l.Window == w && l.Closed); });
  for (const LoadedWindow& l : list) {
    if (l.Window == w) return;
  }
  list.push_back({w, false});
}

void NoteClosed(QWidget* w) {
  for (LoadedWindow& l : Loaded()) {
    if (l.Window == w) l.Closed = true;
  }
}

class LoadWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Close) && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (IsOwnWindow(w)) {
        if (type == QEvent::Show) {
          NoteShown(w);
        } else {
          NoteClosed(w);
        }
      }
    }
    return false;
  }
};

}  // namespace

void TrackLoadedWindows() {
  static LoadWatcher* watcher = nullptr;
  if (watcher != nullptr || qApp == nullptr) return;
  watcher = new LoadWatcher(qApp);
  qApp->installEventFilter(watcher);
  // Windows already up before the watcher started count as loaded first.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (IsOwnWindow(w) && w->isVisible()) NoteShown(w);
  }
}

std::vector<QWidget*> LoadedWindows() {
  std::vector<QWidget*> out;
  for (const LoadedWindow& l : Loaded()) {
    if (!l.Window.isNull() && !(l.Closed && !l.Window->isVisible())) out.push_back(l.Window.data());
  }
  return out;
}

void UnloadLoadedWindows(const std::function<bool(const QWidget*)>& keep) {
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : LoadedWindows()) windows.emplace_back(w);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    // A window closed earlier in the loop may have taken others with it.
    QWidget* w = it->data();
    if (w == nullptr || (keep && keep(w))) continue;
    w->close();
  }
}

}  // namespace trovalin
