/*
 * Turns the twip sizes of a window's design into pixels and fits a window and its controls to the
 * real screen. FitFormToScreen first gets its ratios from ComputeFitRatios, then gathers the
 * window's controls in creation order and reads all their fonts before it changes any. Each
 * control's new rectangle and font size then come from ScaleControl. The other helpers centre
 * windows, run a modal dialog, select a box's text on focus and filter a number box's keys. They
 * also manage the busy pointer and keep a window on top. The busy flag and the refused-key sound
 * are state that every caller shares.
 */
#include "ui/FormHelpers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <vector>

#include "model/NumberFormat.h"
#include "platform/FormMetrics.h"

namespace trovalin {

namespace {

// Px rounds to the nearest whole pixel. Tw turns whole pixels back into twips, so Px(Tw(n)) gives
// n again.
int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
double Tw(int pixels) { return static_cast<double>(pixels) * kTwipsPerPixel; }

// A valid "trovalinKind" tag decides first; an unknown tag string falls through to the class
// checks. A QLabel drawn as a horizontal or vertical line still counts as a label, and a label
// that shows a pixmap is an Image.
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
  // Tab and stacked widgets count as containers here, although CollectControls walks tab pages
  // through the tab control itself.
  if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w) ||
      qobject_cast<const QStackedWidget*>(w)) {
    return true;
  }
  // Scroll areas are checked before the class name, so a list or text edit is never treated as a
  // plain frame.
  if (qobject_cast<const QAbstractScrollArea*>(w)) return false;  // lists, grids, text edits, the MDI area
  // Only an exact QWidget or QFrame counts. A subclass is a single control, and its inner widgets
  // are neither moved nor scaled.
  const QByteArray cls = w->metaObject()->className();
  return cls == "QWidget" || cls == "QFrame";
}

// Qt gives its own inner widgets names starting with "qt_". These are left out of the list, but
// their children are still searched.
bool IsInternal(const QWidget* w) { return w->objectName().startsWith(QLatin1String("qt_")); }

// The controls of a window in their creation order, containers before their
// contents; the inner parts of composite widgets are not controls.
void CollectControls(QWidget* parent, std::vector<QWidget*>& out) {
  // children() lists widgets in creation order. Top-level windows parented to this one, such as
  // its dialogs, are skipped.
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

// A stacked widget places its pages itself. Any other widget counts as laid out only when its
// parent's layout holds it.
bool PlacedByLayout(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (parent == nullptr) return false;
  if (qobject_cast<const QStackedWidget*>(parent)) return true;
  const QLayout* layout = parent->layout();
  return layout != nullptr && layout->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// Point fonts are scaled, and are floored when wholePoints is set: 8.25 pt at a ratio of 1.2 gives
// 9.9, and 9 when floored. Pixel fonts are rounded instead. Both kinds stay at least 1, and a font
// with neither size set is returned unchanged.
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

// Walks up the parents to the first MDI sub-window or area. An empty size means none was found,
// and FitFormToScreen then uses the screen instead.
QSize MdiClientSize(QWidget* form) {
  for (QWidget* p = form->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
      if (QMdiArea* area = sub->mdiArea()) return area->viewport()->size();
    }
    if (auto* area = qobject_cast<QMdiArea*>(p)) return area->viewport()->size();
  }
  return {};
}

// Mirrors whether an override cursor has been pushed, so that repeated calls push and pop exactly
// one cursor.
bool busyPointer = false;

class SelectAllOnFocusFilter : public QObject {
 public:
  using QObject::QObject;
  // Returns false, so the focus event still reaches the widget. The QPointer and the timer's
  // context both drop the call if the widget is deleted first.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      QPointer<QWidget> w = qobject_cast<QWidget*>(watched);
      // After the click that gave the focus has placed its cursor.
      QTimer::singleShot(0, w, [w] {
        if (w) SelectAllText(w);
      });
    }
    return false;
  }
};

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
  // Falls back to 640 x 480 when no screen is known at all.
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

void FitFormToScreen(QWidget* form, int16_t state, int16_t designScreenWidth, int16_t designScreenHeight,
                     int16_t formDesignWidth, int16_t formDesignHeight, bool enlarge, bool scaleText) {
  // Design screen sizes of zero or less give no ratio to scale by, so the window is left alone.
  if (form == nullptr || designScreenWidth <= 0 || designScreenHeight <= 0) return;
  const QRect screen = AvailableScreenArea(form);
  // The height before any change. The vertical ratio that the controls get is measured against it.
  const double h0 = Tw(form->height());

  QWidget* frame = form;  // a child of the main window lives in a sub-window frame
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) frame = sub;
  // Any state other than maximized or normal leaves the frame's state as it is.
  if (state == WindowMaximized) {
    frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
  } else if (state == WindowNormal) {
    frame->setWindowState(frame->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  }
  QSize client = MdiClientSize(form);
  if (!client.isValid() || client.isEmpty()) client = screen.size();

  FitRatios r = ComputeFitRatios(Tw(screen.width()), Tw(screen.height()), designScreenWidth, designScreenHeight,
                                 state, Tw(client.width()), Tw(client.height()), enlarge, scaleText);
  // When ComputeFitRatios finds nothing to fit, neither the window nor its controls change.
  if (!r.Fit) return;

  // Only a normal window is moved and resized. A maximized one takes its size from the window
  // system.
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
    // Menus and timers have no geometry or font to scale.
    if (kind == ControlKind::MenuOrTimer) continue;
    const QRect g = c->geometry();
    const TwipRect rect{Tw(g.x()), Tw(g.y()), Tw(g.width()), Tw(g.height())};
    // A pixel-sized font passes its pixel size where points are expected. ScaledFont then applies
    // only the ratio FontSize / points, so the units cancel out.
    const double points = fonts[i].pointSizeF() > 0 ? fonts[i].pointSizeF() : fonts[i].pixelSize();
    const ScaledControl s = ScaleControl(kind, rect, points, 0, r.X, r.Y, r.F, scaleText);
    // Internal and layout-placed widgets keep the geometry given to them, but their fonts are
    // still scaled.
    if (!IsInternal(c) && !PlacedByLayout(c)) {
      c->setGeometry(Px(s.Rect.Left), Px(s.Rect.Top), std::max(0, Px(s.Rect.Width)),
                     std::max(0, Px(s.Rect.Height)));
    }
    if (s.FontChanged && points > 0) {
      // Tab captions are floored to whole points.
      c->setFont(ScaledFont(fonts[i], s.FontSize / points, kind == ControlKind::TabControl));
    }
  }
}

// With no scroll buttons and no elision, the tab bar's size hint includes every caption.
void KeepTabCaptionsWhole(QTabWidget* tabs) {
  if (tabs == nullptr) return;
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideNone);
}

void SizeToDesign(QWidget* form, int16_t designWidth, int16_t designHeight) {
  form->resize(TwipsToPixels(0, 0, designWidth, designHeight).size());
  // State 0 is normal, and the design screen is 9600 x 7200 twips, with enlarging and text scaling
  // both on.
  FitFormToScreen(form, 0, 9600, 7200, designWidth, designHeight, true, true);
  // The scaled texts may need more room than the design gave them; the window
  // takes it before it is centred, not after (it would then grow off centre).
  form->ensurePolished();
  if (form->layout() != nullptr) form->layout()->activate();
  const QSize needed = form->size().expandedTo(form->minimumSizeHint());
  // The grown size is capped at the screen's available area.
  form->resize(needed.boundedTo(AvailableScreenArea(form).size()));
  CenterForm(form);
}

// With autoDefault off, a button that only has the focus does not take Enter.
QPushButton* CommandButton(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

QHBoxLayout* CancelOkRow(const char* cancelCaption, bool okIsDefault, QPushButton*& cancel, QPushButton*& ok) {
  // The buttons and the row are made without a parent. Adding the row to a dialog's layout gives
  // them one.
  cancel = CommandButton("CmdCancel", cancelCaption);
  if (okIsDefault) {
    ok = new QPushButton("&OK");
    ok->setObjectName("CmdOK");
    ok->setDefault(true);
  } else {
    ok = CommandButton("CmdOK", "&OK");
  }
  auto* row = new QHBoxLayout;
  // The stretch pushes Cancel and OK to the right end, in that order.
  row->addStretch(1);
  row->addWidget(cancel);
  row->addWidget(ok);
  return row;
}

void SetUpModalDialog(QDialog* dialog, const char* name, const char* caption) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(caption);
  // The customize hint with only the title and close hints leaves out the minimize and maximize
  // boxes.
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog->setModal(true);
}

int RunModal(QDialog& dialog) {
  // A dialog that is already up goes straight to exec.
  if (dialog.isVisible()) return dialog.exec();
  QPointer<QDialog> guard(&dialog);
  const bool wasShowModal = dialog.testAttribute(Qt::WA_ShowModal);
  // Shown as exec shows it; exec then finds it up and only waits.
  dialog.setAttribute(Qt::WA_ShowModal, true);
  // A close during show() then reads as 0, QDialog::Rejected, unless the close set another result.
  dialog.setResult(0);
  dialog.show();
  // The dialog was deleted while showing, so nothing of it may be touched.
  if (guard.isNull()) return QDialog::Rejected;
  // A dialog hidden again during show() returns the result its closing gave, without entering
  // exec's loop.
  const int result = dialog.isVisible() ? dialog.exec() : dialog.result();
  // The modal attribute is restored only while the dialog still exists.
  if (!guard.isNull()) dialog.setAttribute(Qt::WA_ShowModal, wasShowModal);
  return result;
}

// A top-level window is centred in its screen's available area by its frame size. A child is
// centred in its parent's rectangle by its own size. A widget with neither is left in place.
void CenterForm(QWidget* form) {
  if (form == nullptr) return;
  QRect area;
  if (form->isWindow()) {
    area = AvailableScreenArea(form);
  } else if (form->parentWidget() != nullptr) {
    area = form->parentWidget()->rect();
  } else {
    return;
  }
  const QSize outer = form->isWindow() ? form->frameGeometry().size() : form->size();
  const TwipPoint p = CenterFormPosition(Tw(area.width()), Tw(area.height()), Tw(outer.width()), Tw(outer.height()));
  // The available area need not start at 0, for example beside a taskbar, so its origin is added.
  form->move(area.x() + Px(p.Left), area.y() + Px(p.Top));
}

void FixFormSize(QWidget* form) {
  if (form == nullptr) return;
  // Never smaller than the layout's minimum size hint.
  form->setFixedSize(form->size().expandedTo(form->minimumSizeHint()));
}

// Tries 1, 1.25, 1.5 points and up. The first size whose cap height on the device reaches
// kLeastTextHeight wins, and 96 is returned when none below 96 does.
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
  // A pixel-sized font has no point size, so it is always replaced by the readable point size.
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
  // Only the size changes, never the position, and only when ScaleToReference reports a change.
  if (changed) control->resize(std::max(0, Px(s.Width)), std::max(0, Px(s.Height)));
}

void SelectAllText(QWidget* control) {
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    e->selectAll();
  } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
    t->selectAll();
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
    p->selectAll();
  } else if (auto* c = qobject_cast<QComboBox*>(control)) {
    // A combo that is not editable has no text to select.
    if (c->isEditable() && c->lineEdit() != nullptr) c->lineEdit()->selectAll();
  } else if (auto* s = qobject_cast<QAbstractSpinBox*>(control)) {
    s->selectAll();
  }
}

void SelectAllTextOnFocus(QWidget* control) {
  if (control == nullptr) return;
  // The filter is parented to the control and is deleted with it. Calling this twice installs two
  // filters.
  control->installEventFilter(new SelectAllOnFocusFilter(control));
}

namespace {
std::function<void()>& RefusedKeySound() {
  // Empty until SetRefusedKeySound fills it, and then the plain beep is used.
  static std::function<void()> sound;
  return sound;
}
}  // namespace

void SetRefusedKeySound(std::function<void()> sound) { RefusedKeySound() = std::move(sound); }

// Focus taken by a pop-up or menu reads as neither leaving nor entering.
bool FocusLeavesBox(const QEvent* event) {
  return event != nullptr && event->type() == QEvent::FocusOut &&
         static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
}

bool FocusEntersBox(const QEvent* event) {
  return event != nullptr && event->type() == QEvent::FocusIn &&
         static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
}

bool FilterNumberBoxKey(QLineEdit* box, const QKeyEvent* key, bool minus) {
  // Read-only boxes and Ctrl or Meta keys go on to Qt unfiltered.
  if (box == nullptr || key == nullptr || box->isReadOnly()) return false;
  // Alt with a letter that no access key took comes here as typing: it is
  // filtered as the letter alone is.
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString text = key->text();
  QString typed;
  bool refused = false;
  // A key with empty text, such as Shift alone, skips the loop. Typed then equals the text, and
  // the key passes on.
  for (const QChar c : text) {
    if (!c.isPrint()) return false;  // Backspace, Tab, Enter and the like
    // Non-ASCII characters become 0 before filtering, so they are always refused.
    int16_t code = c.unicode() < 0x80 ? static_cast<int16_t>(c.unicode()) : 0;
    // FilterNumericKey may change the code, and a 0 after it means the key is refused.
    FilterNumericKey(code);
    if (!minus && code == '-') code = 0;
    if (code == 0) refused = true;
    typed += QChar(static_cast<char16_t>(code));
  }
  if (refused) {
    if (RefusedKeySound()) {
      RefusedKeySound()();
    } else {
      QApplication::beep();
    }
    return true;
  }
  // When filtering left every character as typed, Qt inserts the key itself. Otherwise the changed
  // text, for example a different separator, is inserted here and the key is consumed.
  if (typed == text) return false;
  box->insert(typed);
  return true;
}

void SetBusyPointer(bool busy) {
  // A repeated request with the same value does nothing, which keeps pushes and pops of the cursor
  // balanced.
  if (busy == busyPointer) return;
  busyPointer = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool BusyPointerShown() { return busyPointer; }

void ShowStatusButton(QAbstractButton* button, const QString& text) {
  SetBusyPointer(true);
  if (button != nullptr) {
    button->setText(text);
    button->setVisible(true);
    button->raise();
  }
  // Lets the text and the pointer paint before the caller starts its blocking work.
  QCoreApplication::processEvents();
}

void HideStatusButton(QAbstractButton* button) {
  if (button != nullptr) button->setVisible(false);
  SetBusyPointer(false);
}

void SetWindowTopmost(QWidget* window, int16_t mode) {
  if (window == nullptr) return;
  // Any other mode only raises the window and leaves its stay-on-top flag alone.
  if (mode != -1 && mode != 0) {
    window->raise();
    return;
  }
  const bool wanted = mode == -1;
  const Qt::WindowFlags flags = window->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) != wanted) {
    // XOR flips just the stay-on-top flag and keeps every other flag.
    const Qt::WindowFlags changed = flags ^ Qt::WindowStaysOnTopHint;
    if (QWindow* native = window->windowHandle()) {
      // The window system's window changes its layer where it stands. The
      // widget's own change of a flag would hide it and show it again: for
      // the window manager a window withdrawn and mapped anew at once, which
      // it may leave unmapped while the program counts it as shown, and
      // which loses the focus it had.
      window->overrideWindowFlags(changed);
      native->setFlags(changed);
    } else {
      window->setWindowFlags(changed);  // none yet: it is made with the flag
    }
  }
  // Mode 0 clears the flag but does not lower the window. Mode -1 raises it, even when the flag
  // was already set.
  if (wanted) window->raise();
}

}  // namespace trovalin
