#include "design/gui/WizardForm.h"

#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <algorithm>
#include <utility>

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "platform/UserInterface.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowTurns.h"
#include "ui/Topmost.h"
#include "ui/AfterHandler.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"
#include "ui/WindowInstance.h"

namespace trovalin {

namespace {

// Designed size of the window, 4530 x 6195 twips.
constexpr int kDesignWidth = 302;
constexpr int kDesignHeight = 413;

QString Shown(const std::string& crlf) { return Q(crlf).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The text with the lines of each paragraph joined, for wrapping to a width
// other than the one the lines were broken for. Empty lines and indented
// lines (the items of a list) keep their breaks.
QString Reflowed(const QString& text) {
  QString out;
  bool inParagraph = false;
  for (const QString& line : text.split('\n')) {
    const bool joins = inParagraph && !line.isEmpty() && !line.front().isSpace();
    if (!out.isEmpty() || inParagraph) out += joins ? QStringLiteral(" ") : QStringLiteral("\n");
    out += joins ? line.trimmed() : line;
    inParagraph = !line.trimmed().isEmpty();
  }
  return out;
}

// Width of the longest line of the steps' texts, so that no line wraps.
int LongestLine(const QFontMetrics& fm) {
  int widest = 0;
  for (int step = 1; step <= kWizardSteps; ++step) {
    for (const std::string* t : {&WizardInstruction(step), &WizardHint(step)}) {
      for (const QString& line : Shown(*t).split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    }
  }
  return widest;
}

QPlainTextEdit* TextBox(const char* name, QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return box;
}

void SetBold(QWidget* w, bool bold) {
  QFont f = w->font();
  f.setBold(bold);
  w->setFont(f);
}

// Watches for the first dialog a step's command shows and has the wizard
// make room for it, before the window system maps it: the dialog takes its
// show event first (where some dialogs place themselves), then the wizard
// places it. Message boxes (the refused tab) are left where they stand.
// While the dialog is open, each change of its size that the program makes
// (a property dialog growing with the page of a newly picked method) has the
// wizard make room again, once the dialog has taken its new size. A size the
// user drags comes from the window system, and stays the user's own.
class StepDialogWatch : public QObject {
 public:
  // `place` (dialog, again): again is false for the first placing.
  explicit StepDialogWatch(std::function<void(QWidget*, bool)> place) : place_(std::move(place)) {
    qApp->installEventFilter(this);
  }
  ~StepDialogWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Show) {
      auto* dialog = qobject_cast<QDialog*>(watched);
      if (dialog != nullptr && dialog->isWindow() && qobject_cast<QMessageBox*>(dialog) == nullptr) {
        seen_ = true;
        dialog_ = dialog;
        static_cast<QObject*>(dialog)->event(event);
        Place(false);
        return true;
      }
    }
    if (watched == dialog_ && event->type() == QEvent::Resize && !event->spontaneous() && !placing_ && !queued_ &&
        again_ < kMostPlacings) {
      queued_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            queued_ = false;
            const QWidget* dialog = Dialog();
            if (dialog != nullptr && dialog->isVisible() && dialog->size() != placedSize_) {
              ++again_;
              Place(true);
            }
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  // Held as an object: its events go on while it is being destroyed, when
  // it is no longer a dialog.
  QWidget* Dialog() const { return qobject_cast<QWidget*>(dialog_.data()); }
  void Place(bool again) {
    placing_ = true;
    if (QWidget* dialog = Dialog()) place_(dialog, again);
    placing_ = false;
    if (const QWidget* dialog = Dialog()) placedSize_ = dialog->size();
  }
  // A dialog whose layout kept changing its size with every placing would
  // otherwise be placed for ever.
  static constexpr int kMostPlacings = 50;
  std::function<void(QWidget*, bool)> place_;
  QPointer<QObject> dialog_;
  QSize placedSize_;
  int again_ = 0;
  bool seen_ = false, placing_ = false, queued_ = false;
};

ControlPlacement PlacementOf(const QRect& r) {
  ControlPlacement p;
  p.Left = r.left();
  p.Top = r.top();
  p.Width = r.width();
  p.Height = r.height();
  return p;
}

}  // namespace

WizardForm* WizardForm::Instance() {
  return LoadedInstance<WizardForm>([] { return new WizardForm(MainWindowWidget()); });
}

WizardForm* WizardForm::Loaded() { return ExistingInstance<WizardForm>(); }

void WizardForm::Unload() {
  WizardForm* form = ExistingInstance<WizardForm>();
  if (form == nullptr) return;
  form->unloadingFromCode_ = true;
  form->close();
}

WizardForm::WizardForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("WizardForm");
  setWindowTitle(kWizardCaption);

  Label1_0 = new QLabel("Instructions:  Step 1", this);
  Label1_0->setObjectName("Label1_0");
  QFont heading = Label1_0->font();
  heading.setBold(true);
  heading.setUnderline(true);
  Label1_0->setFont(heading);

  Text1 = TextBox("Text1", this);
  Text2 = TextBox("Text2", this);
  // The longer instructions scroll; the bar stands there for all of them.
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const int textWidth = LongestLine(Text1->fontMetrics()) + Text1->verticalScrollBar()->sizeHint().width() +
                        2 * Text1->frameWidth() + 12;
  Text1->setMinimumWidth(textWidth);
  Text2->setMinimumWidth(textWidth);
  Text1->setMinimumHeight(Text1->fontMetrics().lineSpacing() * 9);
  text1Minimum_ = Text1->minimumSize();
  Text2->setFixedHeight(Text2->fontMetrics().lineSpacing() * 4 + 2 * Text2->frameWidth() + 10);

  // The checklist: the user cannot tick its boxes, the wizard does.
  Picture1 = new QWidget(this);
  Picture1->setObjectName("Picture1");
  auto* list = new QGridLayout(Picture1);
  list->setContentsMargins(0, 0, 0, 0);
  list->setVerticalSpacing(2);
  for (int i = 1; i <= kWizardSteps; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Label1[at] = new QLabel(QString("%1)").arg(i), Picture1);
    Label1[at]->setObjectName(QString("Label1_%1").arg(i));
    QString caption = Q(WizardChecklistCaption(i));
    Check1[at] = new QCheckBox(caption.replace('&', QStringLiteral("&&")), Picture1);
    Check1[at]->setObjectName(QString("Check1_%1").arg(i));
    Check1[at]->setAttribute(Qt::WA_TransparentForMouseEvents);
    Check1[at]->setFocusPolicy(Qt::NoFocus);
    // A click that still reaches a box (an access key, a click sent to it)
    // changes nothing: the box shows whether the step was done.
    connect(Check1[at], &QCheckBox::clicked, this, [this, i] { Check1[static_cast<std::size_t>(i)]->setChecked(steps_.Checked(i)); });
    list->addWidget(Label1[at], i - 1, 0, Qt::AlignRight);
    list->addWidget(Check1[at], i - 1, 1);
  }
  list->setColumnStretch(1, 1);

  buttonRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttonRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const char* captions[4] = {"Cancel", "< &Back", "&Next >", "&Finish"};
  row->addStretch(1);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(captions[i], buttonRow_);
    b->setObjectName(QString("WizardButton_%1").arg(i));
    WizardButton[static_cast<std::size_t>(i)] = b;
    // Cancel and Finish stand a tenth of their neighbour's width apart
    // (Cancel's, Next's); Back and Next touch.
    if (i == 1 || i == 3) row->addSpacing(WizardButton[static_cast<std::size_t>(i - 1)]->sizeHint().width() / 10);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, i] { WizardButton_Click(i); });
    // Enter presses the button that has the focus, elsewhere "Next >".
    b->setAutoDefault(true);
  }
  WizardButton[2]->setDefault(true);

  grid_ = new QGridLayout(this);
  grid_->setSizeConstraint(QLayout::SetFixedSize);
  PlaceControls(WizardLayoutMode::Full);

  // Load: near the right edge of the screen, at step 1.
  adjustSize();
  const QRect area = AvailableScreenArea(this);
  const QSize size(std::max(kDesignWidth, width()), std::max(kDesignHeight, height()));
  const ControlPlacement p = WizardLoadPlacement(area.width(), area.height(), size.width(), size.height());
  move(area.left() + static_cast<int>(p.Left), area.top() + static_cast<int>(p.Top));
  App().WizardActive = -1;
  ShowWizardStep(1);
}

WizardForm::~WizardForm() {
  // A wizard closed earlier has let go already; a new one may be up.
  if (WindowInstance<WizardForm>() != this) return;
  WindowInstance<WizardForm>() = nullptr;
  App().WizardActive = 0;
}

void WizardForm::PlaceControls(WizardLayoutMode mode) {
  for (QWidget* w : {static_cast<QWidget*>(Label1_0), static_cast<QWidget*>(Text1), Picture1,
                     static_cast<QWidget*>(Text2), buttonRow_}) {
    grid_->removeWidget(w);
  }
  if (mode == WizardLayoutMode::Compact) {
    // The checklist beside the instructions, the buttons right-aligned with
    // the checklist on the heading's row: the compact wizard is then low
    // enough to stand under the profile of a 600 pixel high screen.
    Text2->hide();
    grid_->addWidget(Label1_0, 0, 0, Qt::AlignBottom);
    grid_->addWidget(buttonRow_, 0, 1);
    grid_->addWidget(Text1, 1, 0);
    grid_->addWidget(Picture1, 1, 1, Qt::AlignTop);
    grid_->addWidget(Text2, 2, 0);
  } else {
    grid_->addWidget(Label1_0, 0, 0, 1, 2);
    grid_->addWidget(Text1, 1, 0, 1, 2);
    grid_->addWidget(Picture1, 2, 0, 1, 2);
    grid_->addWidget(Text2, 3, 0, 1, 2);
    grid_->addWidget(buttonRow_, 4, 0, 1, 2);
    Text2->show();
  }
  grid_->activate();
}

void WizardForm::ShowWizardStep(int step) {
  Text1->setPlainText(Shown(WizardInstruction(step)));
  Text2->setPlainText(Shown(WizardHint(step)));
  steps_.Showing(step, Commands());
  Label1_0->setText(Q(WizardStepTitle(step)));
  WizardButton[0]->setEnabled(steps_.CancelEnabled());
  WizardButton[1]->setEnabled(steps_.BackEnabled());
  WizardButton[2]->setEnabled(steps_.NextEnabled());
  WizardButton[3]->setEnabled(steps_.FinishEnabled());
  for (int i = 1; i <= kWizardSteps; ++i) {
    const auto at = static_cast<std::size_t>(i);
    SetBold(Label1[at], i == step);
    SetBold(Check1[at], i == step);
    Check1[at]->setChecked(steps_.Checked(i));
  }
  if (const auto mode = WizardStepLayout(step)) SetWizardLayout(*mode);
}

void WizardForm::SetWizardLayout(WizardLayoutMode mode) {
  if (layoutMode_ == WizardLayoutMode::Unset) layoutMode_ = WizardLayoutMode::Full;
  if (mode == layoutMode_) return;
  layoutMode_ = mode;
  // The window changes where it stands, shown: hidden and shown again at
  // once, it could be left unmapped by the window manager, and the focus
  // would pass to another window.
  if (mode == WizardLayoutMode::Compact) {
    fullGeometry_ = geometry();
    PlaceControls(mode);
    adjustSize();
    DockOnSectionTabs();
  } else {
    PlaceControls(mode);
    adjustSize();
    setGeometry(fullGeometry_);
  }
}

void WizardForm::DockOnSectionTabs() {
  QWidget* dims = Openers().LoadedFlumeDimsForm ? Openers().LoadedFlumeDimsForm() : nullptr;
  QWidget* tabs = dims ? dims->findChild<QWidget*>("SectionsTab") : nullptr;
  if (tabs == nullptr) return;  // no dimensions window: the wizard stays where it was
  WizardDockInput in;
  in.TabScreenTop = tabs->mapToGlobal(QPoint(0, 0)).y();
  in.TabHeight = tabs->height();
  in.TabLeft = tabs->mapTo(dims, QPoint(0, 0)).x();
  in.DimsScreenLeft = dims->mapToGlobal(QPoint(0, 0)).x();
  if (const QWidget* profile = dims->findChild<QWidget*>("PicProfile"); profile != nullptr && profile->isVisible())
    in.ProfileScreenBottom = profile->mapToGlobal(QPoint(0, profile->height())).y();
  // The laid-out window, with its frame, is what is centred on the tabs and
  // kept on the screen.
  const QSize frame = frameGeometry().size().expandedTo(size());
  const ControlPlacement w = DockWizardOnSectionTabs(in, frame.width(), frame.height());
  const int top = static_cast<int>(w.Top);
  const QRect area = AvailableScreenArea(this);
  move(std::clamp(static_cast<int>(w.Left), area.left(), std::max(area.left(), area.left() + area.width() - frame.width())),
       std::clamp(top, area.top(), std::max(area.top(), area.top() + area.height() - frame.height())));
}

QRect WizardForm::InstructionsFrame() const {
  const QRect heading(Label1_0->mapToGlobal(QPoint(0, 0)), Label1_0->size());
  QRect text(Text1->mapToGlobal(QPoint(0, 0)), Text1->size());
  // Its lines as shown, wrapped lines counted (one a block when unwrapped).
  const int lines = std::max(1, static_cast<int>(Text1->document()->documentLayout()->documentSize().height()));
  const int shown = 2 * Text1->frameWidth() + 2 * static_cast<int>(Text1->document()->documentMargin()) +
                    lines * Text1->fontMetrics().lineSpacing();
  text.setHeight(std::min(text.height(), shown));
  return heading.united(text);
}

void WizardForm::RunStepDialog(const std::function<void()>& command) {
  QPointer<WizardForm> self(this);
  {
    StepDialogWatch watch([self](QWidget* dialog, bool again) {
      if (!self) return;
      // Made afresh from the wizard as it stood before the dialog.
      if (again) self->RestoreAfterDialog();
      self->MakeRoomForDialog(dialog);
    });
    command();
  }
  if (!self) return;
  self->RestoreAfterDialog();
  // The keyboard comes back to the wizard, not to the window the dialog
  // stood over: Enter presses "Next >" again.
  TakeKeyboardBack(self);
}

void WizardForm::RestoreAfterDialog() {
  if (geometryBeforeInstructionsOnly_) {
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setPlainText(textBeforeInstructionsOnly_);
    Text1->setMinimumSize(text1Minimum_);
    Text1->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Picture1->show();
    buttonRow_->show();
    if (layoutMode_ != WizardLayoutMode::Compact) Text2->show();
    grid_->activate();
    adjustSize();
    setGeometry(*geometryBeforeInstructionsOnly_);
    geometryBeforeInstructionsOnly_.reset();
  }
  if (placeBeforeDialog_) {
    move(*placeBeforeDialog_);
    placeBeforeDialog_.reset();
  }
}

bool WizardForm::ShowInstructionsOnly(const QRect& room) {
  const QRect frame = frameGeometry();
  const QMargins border(geometry().left() - frame.left(), geometry().top() - frame.top(),
                        frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
  const QMargins inner = grid_->contentsMargins();
  const int boxFrame = 2 * Text1->frameWidth() + 2 * static_cast<int>(Text1->document()->documentMargin());
  const int boxWidth = room.width() - border.left() - border.right() - inner.left() - inner.right();
  const int textWidth = boxWidth - boxFrame - Text1->verticalScrollBar()->sizeHint().width();
  const QFontMetrics fm = Text1->fontMetrics();
  // Too narrow for the longer words of the texts: not worth wrapping into.
  if (textWidth < fm.horizontalAdvance(QStringLiteral("measurement uncertainty"))) return false;
  const QString text = Text1->toPlainText();
  const QString reflowed = Reflowed(text);
  int textHeight = 0;
  for (const QString& line : reflowed.split('\n')) {
    textHeight += line.isEmpty() ? fm.lineSpacing()
                                 : fm.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, line).height();
  }
  const int boxHeight = textHeight + boxFrame + fm.lineSpacing() / 2;
  const int high = border.top() + border.bottom() + inner.top() + inner.bottom() + Label1_0->sizeHint().height() +
                   grid_->verticalSpacing() + boxHeight;
  if (high > room.height()) return false;
  geometryBeforeInstructionsOnly_ = geometry();
  textBeforeInstructionsOnly_ = text;
  Text1->setPlainText(reflowed);
  Picture1->hide();
  Text2->hide();
  buttonRow_->hide();
  Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Text1->setFixedSize(boxWidth, boxHeight);
  grid_->activate();
  adjustSize();
  move(room.topLeft());
  return true;
}

void WizardForm::MakeRoomForDialog(QWidget* dialog) {
  if (!isVisible()) return;
  // Before it is mapped a dialog knows no frame of its own: it gets the
  // wizard's, which the same window system drew.
  const QRect wizard = frameGeometry();
  const QMargins frame(geometry().left() - wizard.left(), geometry().top() - wizard.top(),
                       wizard.right() - geometry().right(), wizard.bottom() - geometry().bottom());
  // The dialog's layout has its least size in force (a dialog kept on one
  // tab while the wizard runs needs less than it did with all of them).
  if (dialog->layout() != nullptr) dialog->layout()->activate();
  QRect placed = dialog->frameGeometry();
  if (placed == dialog->geometry()) placed = dialog->geometry().marginsAdded(frame);
  // Its least size: the least width, and the height its wrapped captions
  // need at that width.
  QSize smallest = dialog->minimumSizeHint();
  if (dialog->layout() != nullptr && dialog->layout()->hasHeightForWidth())
    smallest.setHeight(std::max(smallest.height(), dialog->layout()->totalHeightForWidth(smallest.width())));
  // A file dialog keeps the size the file service gives it: at its least it
  // lists two files and cuts the name of its filter.
  if (qobject_cast<QFileDialog*>(dialog) != nullptr) smallest = smallest.expandedTo(dialog->size());
  const QSize least = smallest.grownBy(frame);
  StepDialogRoom room;
  room.Area = PlacementOf(AvailableScreenArea(dialog));
  room.Dialog = PlacementOf(placed);
  room.MinWidth = least.width();
  room.MinHeight = least.height();
  room.Wizard = PlacementOf(wizard);
  const QRect instructions = InstructionsFrame().marginsAdded(QMargins(2, 2, 2, 2));
  room.Instructions = PlacementOf(instructions);
  // On a screen too small for all of them, the heading and the first
  // paragraph at least.
  const QStringList lines = Text1->toPlainText().split('\n');
  const auto paragraph = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().isEmpty(); });
  const int first = std::max(1, static_cast<int>(paragraph - lines.begin()));
  room.LineHeight = Text1->fontMetrics().lineSpacing();
  room.LeastHeight = Text1->mapToGlobal(QPoint(0, 0)).y() - instructions.top() + Text1->frameWidth() +
                     Text1->document()->documentMargin() + first * room.LineHeight + 2;
  const StepDialogPlaces to = ArrangeStepDialog(room);
  if (!to.Clear || to.ShownHeight + 1 < room.Instructions.Height) {
    // No room beside the whole wizard for all of the instructions: the
    // dialog at the left edge at its least width, the instructions alone in
    // the strip to its right.
    const QRect area = AvailableScreenArea(dialog);
    const QSize size(std::min(placed.width(), least.width()),
                     least.width() < placed.width() ? std::max(least.height(), std::min(placed.height(), least.height())) : placed.height());
    const QRect left(area.topLeft() + QPoint(0, std::clamp(placed.top() - area.top(), 0, std::max(0, area.height() - size.height()))), size);
    const QRect strip(QPoint(left.right() + 1, area.top()), area.bottomRight());
    if (left.bottom() <= area.bottom() && ShowInstructionsOnly(strip)) {
      if (size.shrunkBy(frame) != dialog->size()) dialog->resize(size.shrunkBy(frame));
      dialog->move(left.topLeft());
      return;
    }
    if (!to.Clear) return;
  }
  const QSize client = QSize(static_cast<int>(to.Dialog.Width), static_cast<int>(to.Dialog.Height)).shrunkBy(frame);
  if (client != dialog->size()) dialog->resize(client);
  dialog->move(static_cast<int>(to.Dialog.Left), static_cast<int>(to.Dialog.Top));
  const QPoint wizardTo(static_cast<int>(to.WizardLeft), static_cast<int>(to.WizardTop));
  if (wizardTo != wizard.topLeft()) {
    placeBeforeDialog_ = pos();
    move(wizardTo);
  }
}

WizardStepCommands WizardForm::Commands() {
  WizardStepCommands c;
  QPointer<WizardForm> self(this);
  // Each dialog a step opens leaves the step's instructions in view.
  auto watched = [self](std::function<void()> command) {
    return [self, command] {
      if (self)
        self->RunStepDialog(command);
      else
        command();
    };
  };
  c.UserName = watched([] { CallHook(::trovalin::Commands().mnuUserName_Click); });
  c.Units = watched([] { CallHook(Openers().UnitsForm); });
  c.SetPropertiesTab = [](const std::string& tab) { CallHook(DocWindows().SetPropertiesFormActiveTab, tab); };
  c.PropertiesDialog = watched([] { CallHook(::trovalin::Commands().mnuEditData_Click); });
  c.SetFlumeDataTab = [](const std::string& tab) { CallHook(DocWindows().SetFlumeDataFormActiveTab, tab); };
  c.FlumeDataDialog = watched([] { CallHook(::trovalin::Commands().mnuFlumeCanalData_Click); });
  c.EditSection = [self](int section) {
    auto edit = [section] { CallHook(Openers().CmdEditSection_Click, section); };
    if (self)
      self->RunStepDialog(edit);
    else
      edit();
  };
  c.SaveAs = [self] {
    bool saved = false;
    auto save = [&saved] {
      const auto& saveAs = ::trovalin::Commands().DoMenuSaveAs;
      saved = saveAs ? saveAs() : false;
    };
    if (self)
      self->RunStepDialog(save);
    else
      save();
    return saved;
  };
  c.SetTopmost = [self](int16_t mode) {
    if (self) SetWindowTopmost(self, mode);
  };
  c.SetShowWSPChk = [](int index, int value) {
    const bool dims = Openers().LoadedFlumeDimsForm && Openers().LoadedFlumeDimsForm() != nullptr;
    // Ticking a box from code acts as the user's click: the profile's menu
    // item follows and the profile is drawn or hidden. A box that is already
    // on (drawn or not drawable) or off as wanted stays as it is. Without the
    // window (its flume closing first) a tick still reaches the menu item and
    // the setting, so the next flume's profiles show as the user had them.
    const bool on = value != 0;
    if (!dims && !on) return;
    if (Settings().ShowWSP(index) != on && ::trovalin::Commands().mnuShowWSP_Click) {
      ::trovalin::Commands().mnuShowWSP_Click(index);
      return;
    }
    if (!dims) return;
    const int shown = Openers().ShowWSPChkValue ? Openers().ShowWSPChkValue(index) : 1 - value;
    if ((shown != 0) != on) CallHook(Openers().SetShowWSPChk, index, value);
  };
  c.ShowWSPChkValue = [](int index) {
    if (!Openers().LoadedFlumeDimsForm || Openers().LoadedFlumeDimsForm() == nullptr) return 0;
    return Openers().ShowWSPChkValue ? Openers().ShowWSPChkValue(index) : 0;
  };
  c.Unload = [] { Unload(); };
  return c;
}

void WizardForm::WizardButton_Click(int index) {
  QPointer<WizardForm> self(this);
  switch (index) {
    case 0:
      if (ConfirmClose()) Unload();
      return;
    case 1:
      steps_.Back();
      ShowWizardStep(steps_.Step());
      return;
    case 2: {
      const int step = steps_.Step();
      steps_.Next(Commands());
      // A saved flume at step 9 has closed the wizard.
      if (self && !(step == kWizardSteps && unloadingFromCode_)) ShowWizardStep(steps_.Step());
      return;
    }
    case 3:
      steps_.Finish(Commands());
      return;
    default: return;
  }
}

bool WizardForm::ConfirmClose() {
  return Host().Message(kWizardCloseQuestion, "", MessageIcon::Question, MessageButtons::YesNo, 2) !=
         MessageAnswer::No;
}

void WizardForm::GiveBackDisplayChoices() { steps_.Leaving(Commands()); }

QPushButton* WizardForm::AccessKeyButton(const QKeyEvent* key) const {
  if (key->modifiers() != Qt::AltModifier) return nullptr;
  const QKeySequence typed(key->keyCombination());
  for (QPushButton* b : WizardButton) {
    if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == typed) return b;
  }
  return nullptr;
}

bool WizardForm::event(QEvent* event) {
  // Qt lets the access keys of the main window's menus work in a tool window
  // over it: the wizard's own buttons come first ("&Finish" and the menu
  // "&File"), and their keys come to it as key presses.
  if (event->type() == QEvent::ShortcutOverride && AccessKeyButton(static_cast<QKeyEvent*>(event)) != nullptr) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void WizardForm::keyPressEvent(QKeyEvent* event) {
  // Outside a dialog Qt gives the default button no key of its own.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    QPushButton* next = WizardButton[2];
    if (next->isEnabled()) next->click();
    return;
  }
  // An access key: the button takes the focus and is pressed, as by the
  // program's other access keys (the wizard has no box to commit).
  if (QPushButton* button = AccessKeyButton(event)) {
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WizardForm::closeEvent(QCloseEvent* event) {
  // The close box asks first. Closing the flume (also at the program's end)
  // has closed it already when it unloads every window: that asks nothing,
  // nor does an unload from code; Cancel has asked already.
  if (!unloadingFromCode_ && Document().FlumeOpen && !ConfirmClose()) {
    event->ignore();
    return;
  }
  unloadingFromCode_ = true;
  App().WizardActive = 0;
  // Cancelled, or closed with its flume: the profiles show as before.
  GiveBackDisplayChoices();
  event->accept();
  // Unloaded: the next use loads a new wizard. This one goes once no handler
  // is on the stack, not by Qt's delete on close, which can come inside a
  // box that still stands over it as its child (the save question of the
  // flume's closing, asked while the wizard was the active window).
  if (WindowInstance<WizardForm>() == this) WindowInstance<WizardForm>() = nullptr;
  DeleteAfterHandlerReturns(this);
}

}  // namespace trovalin
