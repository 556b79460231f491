#include "ui/WindowPlacement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/FormMetrics.h"

namespace trovalin {

namespace {

int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
double Tw(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }

ControlKind KindOf(const QWidget* w) {
  const QVariant tagged = w->property("trovalinKind");
  if (tagged.isValid()) {
    const QString k = tagged.toString();
    if (k == "Line") return ControlKind::Line;
    if (k == "DriveList") return ControlKind::DriveList;
    if (k == "Shape") return ControlKind::Shape;
    if (k == "Image") return ControlKind::Image;
    if (k == "SpinButton") return ControlKind::SpinButton;
    if (k == "DataBoundList") return ControlKind::DataBoundList;
    if (k == "SimpleComboBox") return ControlKind::SimpleComboBox;
    if (k == "MenuOrTimer") return ControlKind::MenuOrTimer;
    if (k == "Other") return ControlKind::Other;
  }
  if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w)) return ControlKind::MenuOrTimer;
  if (auto* f = qobject_cast<const QFrame*>(w)) {
    if (f->frameShape() == QFrame::HLine || f->frameShape() == QFrame::VLine) {
      if (!qobject_cast<const QLabel*>(w)) return ControlKind::Line;
    }
  }
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    return l->pixmap().isNull() ? ControlKind::Label : ControlKind::Image;
  }
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QPlainTextEdit*>(w)) {
    return ControlKind::TextBox;
  }
  if (qobject_cast<const QComboBox*>(w)) return ControlKind::ComboBox;
  if (qobject_cast<const QTabWidget*>(w)) return ControlKind::TabControl;
  return ControlKind::Other;
}

// Widgets whose children are controls of the window in their own right.
bool IsContainer(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w) ||
      qobject_cast<const QStackedWidget*>(w)) {
    return true;
  }
  if (qobject_cast<const QAbstractScrollArea*>(w)) return false;  // lists, grids, text edits, the MDI area
  const QByteArray cls = w->metaObject()->className();
  return cls == "QWidget" || cls == "QFrame";
}

bool IsInternal(const QWidget* w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// The controls of a window in their creation order, containers before their
// contents; the inner parts of composite widgets are not controls.
void CollectControls(QWidget* parent, std::vector<QWidget*>& out) {
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w == nullptr || w->isWindow()) continue;
    if (!IsInternal(w)) out.push_back(w);
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      // Pages are laid out by the tab control; their contents are controls.
      for (int i = 0; i < tabs->count(); ++i) {
        if (QWidget* page = tabs->widget(i)) CollectControls(page, out);
      }
    } else if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
      if (QWidget* inner = scroll->widget()) CollectControls(inner, out);
    } else if (IsContainer(w)) {
      CollectControls(w, out);
    }
  }
}

bool PlacedByLayout(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (parent == nullptr) return false;
  if (qobject_cast<const QStackedWidget*>(parent)) return true;
  const QLayout* layout = parent->layout();
  return layout != nullptr && layout->indexOf(const_cast<QWidget*>(w)) >= 0;
}

QFont ScaledFont(const QFont& f, double ratio, bool wholePoints) {
  QFont out = f;
  if (f.pointSizeF() > 0) {
    double size = f.pointSizeF() * ratio;
    if (wholePoints) size = std::floor(size);
    out.setPointSizeF(std::max(1.0, size));
  } else if (f.pixelSize() > 0) {
    out.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * ratio))));
  }
  return out;
}

QSize MdiClientSize(QWidget* form) {
  for (QWidget* p = form->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
      if (QMdiArea* area = sub->mdiArea()) return area->viewport()->size();
    }
    if (auto* area = qobject_cast<QMdiArea*>(p)) return area->viewport()->size();
  }
  return {};
}

}  // namespace

QRect TwipsToPixels(double left, double top, double width, double height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

void PlaceInTwips(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(TwipsToPixels(left, top, width, height));
}

QRect AvailableScreenArea(const QWidget* w) {
  QScreen* screen = w != nullptr ? w->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

void FitFormToScreen(QWidget* form, int16_t state, int16_t designScreenWidth, int16_t designScreenHeight,
                     int16_t formDesignWidth, int16_t formDesignHeight, bool enlarge, bool scaleText) {
  if (form == nullptr || designScreenWidth <= 0 || designScreenHeight <= 0) return;
  const QRect screen = AvailableScreenArea(form);
  const double h0 = Tw(form->height());

  QWidget* frame = form;  // a child of the main window lives in a sub-window frame
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) frame = sub;
  if (state == WindowMaximized) {
    frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
  } else if (state == WindowNormal) {
    frame->setWindowState(frame->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  }
  QSize client = MdiClientSize(form);
  if (!client.isValid() || client.isEmpty()) client = screen.size();

  FitRatios r = ComputeFitRatios(Tw(screen.width()), Tw(screen.height()), designScreenWidth, designScreenHeight,
                                 state, Tw(client.width()), Tw(client.height()), enlarge, scaleText);
  if (!r.Fit) return;

  if (state == WindowNormal) {
    const TwipRect now{Tw(form->x()), Tw(form->y()), 0, 0};
    const TwipRect to = ScaleFormRect(now, formDesignWidth, formDesignHeight, r.X, r.Y);
    form->move(Px(to.Left), Px(to.Top));
    form->resize(std::max(1, Px(to.Width)), std::max(1, Px(to.Height)));
    // The controls follow the change of the client area.
    if (h0 > 0) r.Y = Tw(form->height()) / h0;
  }

  std::vector<QWidget*> controls;
  CollectControls(form, controls);
  // Fonts are read before any is changed: a child would otherwise inherit its
  // container's new font and be scaled twice.
  std::vector<QFont> fonts;
  fonts.reserve(controls.size());
  for (QWidget* c : controls) fonts.push_back(c->font());

  for (std::size_t i = 0; i < controls.size(); ++i) {
    QWidget* c = controls[i];
    const ControlKind kind = KindOf(c);
    if (kind == ControlKind::MenuOrTimer) continue;
    const QRect g = c->geometry();
    const TwipRect rect{Tw(g.x()), Tw(g.y()), Tw(g.width()), Tw(g.height())};
    const double points = fonts[i].pointSizeF() > 0 ? fonts[i].pointSizeF() : fonts[i].pixelSize();
    const ScaledControl s = ScaleControl(kind, rect, points, 0, r.X, r.Y, r.F, scaleText);
    if (!IsInternal(c) && !PlacedByLayout(c)) {
      c->setGeometry(Px(s.Rect.Left), Px(s.Rect.Top), std::max(0, Px(s.Rect.Width)),
                     std::max(0, Px(s.Rect.Height)));
    }
    if (s.FontChanged && points > 0) {
      c->setFont(ScaledFont(fonts[i], s.FontSize / points, kind == ControlKind::TabControl));
    }
  }
}

void KeepTabCaptionsWhole(QTabWidget* tabs) {
  if (tabs == nullptr) return;
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideNone);
}

namespace {
void CentreNow(QWidget* form);
}  // namespace

void SizeToDesign(QWidget* form, int16_t designWidth, int16_t designHeight) {
  form->resize(TwipsToPixels(0, 0, designWidth, designHeight).size());
  FitFormToScreen(form, 0, 9600, 7200, designWidth, designHeight, true, true);
  // The scaled texts may need more room than the design gave them; the window
  // takes it before it is centred, not after (it would then grow off centre).
  form->ensurePolished();
  if (form->layout() != nullptr) form->layout()->activate();
  const QSize needed = form->size().expandedTo(form->minimumSizeHint());
  PlaceByFrame(form, [form, needed] {
    form->resize(needed.boundedTo(RoomInsideFrame(form)));
    CentreNow(form);
  });
}
namespace {

// The frame of a window that no window manager has framed yet, while no
// window of the program has had one: more than window managers draw.
constexpr QMargins kFrameGuess(10, 40, 10, 10);

bool Frameless(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return (w->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
         type == Qt::SplashScreen || type == Qt::Desktop;
}

// The largest frame, side by side, that a window of the program has had.
QMargins& LargestFrameSeen() {
  static QMargins seen;
  return seen;
}

void CentreNow(QWidget* form) {
  const QRect area = AvailableScreenArea(form);
  const QSize room = RoomInsideFrame(form);
  if (form->width() > room.width() || form->height() > room.height()) form->resize(form->size().boundedTo(room));
  const QSize outer = OuterGeometry(form).size();
  const TwipPoint p = CenterFormPosition(Tw(area.width()), Tw(area.height()), Tw(outer.width()), Tw(outer.height()));
  // A window's place is that of its frame.
  form->move(area.x() + std::max(0, Px(p.Left)), area.y() + std::max(0, Px(p.Top)));
}

// Watches the showing of the program's windows (see KeepWindowsOnScreen).
class ScreenKeeper : public QObject {
 public:
  static ScreenKeeper& Instance() {
    static auto* keeper = new ScreenKeeper(QCoreApplication::instance());
    return *keeper;
  }

  void Place(QWidget* w, std::function<void()> place) {
    place();
    if (FrameKnown(w)) {
      placements_.remove(w);
      return;
    }
    Track(w);
    placements_.insert(w, Placement{std::move(place), FrameMargins(w)});
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
        if (auto* w = qobject_cast<QWidget*>(o); w != nullptr && Watches(w)) {
          if (!watched_.contains(w)) {
            watched_.insert(w);
            Track(w);
            if (QWindow* handle = w->windowHandle()) handle->installEventFilter(this);
          }
          Check(w);
        }
        break;
      case QEvent::Expose:
        if (auto* window = qobject_cast<QWindow*>(o)) {
          for (QWidget* w : watched_) {
            if (w->windowHandle() == window) {
              Check(w);
              break;
            }
          }
        }
        break;
      case QEvent::Hide:
        if (auto* w = qobject_cast<QWidget*>(o)) watched_.remove(w);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  using QObject::QObject;
  struct Placement {
    std::function<void()> place;
    QMargins assumed;
  };

  // Forgotten when it goes.
  void Track(QWidget* w) {
    if (tracked_.contains(w)) return;
    tracked_.insert(w);
    connect(w, &QObject::destroyed, this, [this, w] {
      tracked_.remove(w);
      placements_.remove(w);
      watched_.remove(w);
    });
  }

  static bool Watches(const QWidget* w) {
    return w->isWindow() && !Frameless(w) && w->windowType() != Qt::Drawer && !w->inherits("QMenu");
  }

  // Once the window manager has framed the window and it is on the screen
  // (not before: while it frames it, the window system tells of places and
  // sizes that the window passes through only): placed again with its frame
  // where that was asked, then kept whole on the screen.
  void Check(QWidget* w) {
    if (!FrameKnown(w) || checking_) return;
    if (const QWindow* handle = w->windowHandle(); handle == nullptr || !handle->isExposed()) {
      // Known from an earlier showing, or drawn by the platform itself: the
      // window is placed before it is mapped.
      if (!w->isVisible() || handle == nullptr || handle->frameMargins().isNull()) return;
    }
    checking_ = true;
    watched_.remove(w);
    const auto it = placements_.find(w);
    if (it != placements_.end()) {
      const Placement placement = it.value();
      placements_.erase(it);
      if (FrameMargins(w) != placement.assumed) placement.place();
    }
    KeepInsideScreen(w);
    checking_ = false;
  }

  QHash<QWidget*, Placement> placements_;
  QSet<QWidget*> watched_;  // shown, not yet framed on the screen
  QSet<QWidget*> tracked_;
  bool checking_ = false;
};

}  // namespace

bool FrameKnown(const QWidget* w) {
  if (w == nullptr || !w->isWindow() || Frameless(w)) return true;
  const QWindow* handle = w->windowHandle();
  if (handle == nullptr || handle->handle() == nullptr) return false;
  return handle->isExposed() || !handle->frameMargins().isNull();
}

QMargins FrameMargins(const QWidget* w) {
  if (w == nullptr || !w->isWindow() || Frameless(w)) return {};
  if (FrameKnown(w)) {
    const QMargins own = w->windowHandle()->frameMargins();
    // A maximized window may lose its borders; a normal one tells what the
    // next window will have.
    if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
      QMargins& seen = LargestFrameSeen();
      seen = QMargins(std::max(seen.left(), own.left()), std::max(seen.top(), own.top()),
                      std::max(seen.right(), own.right()), std::max(seen.bottom(), own.bottom()));
    }
    return own;
  }
  return LargestFrameSeen().isNull() ? kFrameGuess : LargestFrameSeen();
}

QSize RoomInsideFrame(const QWidget* w) {
  const QMargins m = FrameMargins(w);
  const QSize area = AvailableScreenArea(w).size();
  return QSize(std::max(1, area.width() - m.left() - m.right()), std::max(1, area.height() - m.top() - m.bottom()));
}

QRect OuterGeometry(const QWidget* w) {
  if (w == nullptr) return {};
  const QMargins m = FrameMargins(w);
  // pos() is the frame's place once the frame is known, and the place asked
  // for (which a window manager gives the frame) before.
  return QRect(w->pos(), w->size().grownBy(m));
}

void KeepInsideScreen(QWidget* w) {
  if (w == nullptr || !w->isWindow() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  const QSize room = RoomInsideFrame(w);
  if (w->width() > room.width() || w->height() > room.height()) w->resize(w->size().boundedTo(room));
  const QRect area = AvailableScreenArea(w);
  const QRect outer = OuterGeometry(w);
  // The title bar the last to leave the screen: left and top win.
  const int dx = std::max(area.left() - outer.left(), std::min(0, area.right() - outer.right()));
  const int dy = std::max(area.top() - outer.top(), std::min(0, area.bottom() - outer.bottom()));
  if (dx != 0 || dy != 0) w->move(w->pos() + QPoint(dx, dy));
}

void PlaceByFrame(QWidget* window, std::function<void()> place) {
  if (window == nullptr || !place) return;
  ScreenKeeper::Instance().Place(window, std::move(place));
}

void KeepWindowsOnScreen() {
  static bool installed = false;
  if (installed || QCoreApplication::instance() == nullptr) return;
  installed = true;
  QCoreApplication::instance()->installEventFilter(&ScreenKeeper::Instance());
}

void CenterForm(QWidget* form) {
  if (form == nullptr) return;
  if (form->isWindow()) {
    PlaceByFrame(form, [form] { CentreNow(form); });
    return;
  }
  if (form->parentWidget() == nullptr) return;
  const QRect area = form->parentWidget()->rect();
  const TwipPoint p = CenterFormPosition(Tw(area.width()), Tw(area.height()), Tw(form->width()), Tw(form->height()));
  form->move(area.x() + Px(p.Left), area.y() + Px(p.Top));
}

void FixFormSize(QWidget* form) {
  if (form == nullptr) return;
  form->setFixedSize(form->size().expandedTo(form->minimumSizeHint()));
}

double LeastReadablePointSize(const QFont& font, QPaintDevice* device) {
  QFont f = font;
  // Whole and quarter points up from the smallest, to the first that reads.
  for (double points = 1; points < 96; points += 0.25) {
    f.setPointSizeF(points);
    if (QFontMetricsF(f, device).capHeight() >= kLeastTextHeight) return points;
  }
  return 96;
}

void KeepTextReadable(QWidget* w) {
  if (w == nullptr) return;
  QFont f = w->font();
  const double least = LeastReadablePointSize(f, w);
  if (f.pointSizeF() > 0 && f.pointSizeF() >= least) return;
  f.setPointSizeF(least);
  w->setFont(f);
}

void ScaleControlToContainer(QWidget* control, float designWidth, float designHeight, const QWidget* reference,
                             float referenceDesignWidth, float referenceDesignHeight) {
  if (control == nullptr || reference == nullptr) return;
  bool changed = false;
  const TwipSize s = ScaleToReference(Tw(control->width()), Tw(control->height()), designWidth, designHeight,
                                      Tw(reference->width()), Tw(reference->height()), referenceDesignWidth,
                                      referenceDesignHeight, changed);
  if (changed) control->resize(std::max(0, Px(s.Width)), std::max(0, Px(s.Height)));
}
void PlaceDialog(QWidget* dialog, int designWidthTwips, int designHeightTwips, bool enlarge, bool besideWizard) {
  dialog->resize(TwipsToPixels(0, 0, designWidthTwips, designHeightTwips).size());
  FitFormToScreen(dialog, 0, 9600, 7200, static_cast<int16_t>(designWidthTwips),
                  static_cast<int16_t>(designHeightTwips), enlarge, true);
  // The controls stand in layouts, which may need a little more room than the
  // design gave them with this system's fonts.
  dialog->resize(dialog->size().expandedTo(dialog->minimumSizeHint()));
  if (!besideWizard) {
    CenterForm(dialog);
    return;
  }
  PlaceBesideWizard(dialog);
}

void PlaceBesideWizard(QWidget* dialog) {
  PlaceByFrame(dialog, [dialog] {
    dialog->resize(dialog->size().boundedTo(RoomInsideFrame(dialog)));
    const QRect area = AvailableScreenArea(dialog);
    const QSize size = OuterGeometry(dialog).size();
    const int freeW = std::max(0, area.width() - size.width());
    const int freeH = std::max(0, area.height() - size.height());
    dialog->move(area.left() + freeW / 10, area.top() + static_cast<int>(0.4 * freeH));
  });
}

}  // namespace trovalin
