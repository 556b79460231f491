#include "design/gui/WizardForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "platform/UserInterface.h"
#include "ui/FormHelpers.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"

namespace trovalin {

namespace {

// Designed size of the window, 4530 x 6195 twips.
constexpr int kDesignWidth = 302;
constexpr int kDesignHeight = 413;

QPointer<WizardForm>& LoadedForm() {
  static QPointer<WizardForm> form;
  return form;
}

QString Shown(const std::string& crlf) { return Q(crlf).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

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

}  // namespace

WizardForm* WizardForm::Instance() {
  if (!LoadedForm()) LoadedForm() = new WizardForm(MainWindowWidget());
  return LoadedForm();
}

WizardForm* WizardForm::Loaded() { return LoadedForm(); }

void WizardForm::Unload() {
  WizardForm* form = LoadedForm();
  if (form == nullptr) return;
  form->unloadingFromCode_ = true;
  form->close();
}

WizardForm::WizardForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("WizardForm");
  setWindowTitle(kWizardCaption);
  setAttribute(Qt::WA_DeleteOnClose);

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
  App().WizardActive = 0;
  if (LoadedForm() == this) LoadedForm() = nullptr;
}

void WizardForm::PlaceControls(WizardLayoutMode mode) {
  for (QWidget* w : {static_cast<QWidget*>(Label1_0), static_cast<QWidget*>(Text1), Picture1,
                     static_cast<QWidget*>(Text2), buttonRow_}) {
    grid_->removeWidget(w);
  }
  if (mode == WizardLayoutMode::Compact) {
    // The checklist beside the instructions, the buttons under the checklist.
    Text2->hide();
    grid_->addWidget(Label1_0, 0, 0, 1, 2);
    grid_->addWidget(Text1, 1, 0);
    grid_->addWidget(Picture1, 1, 1, Qt::AlignTop);
    grid_->addWidget(buttonRow_, 2, 1);
    grid_->addWidget(Text2, 3, 0);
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
  WizardSteps::Showing(step, Commands());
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
  const bool shown = isVisible();
  if (mode == WizardLayoutMode::Compact) {
    hide();
    fullGeometry_ = geometry();
    PlaceControls(mode);
    adjustSize();
    DockOnSectionTabs();
    if (shown) show();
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
  // The laid-out window, with its frame, is what is centred on the tabs and
  // kept on the screen.
  const QSize frame = frameGeometry().size().expandedTo(size());
  const ControlPlacement w = DockWizardOnSectionTabs(in, frame.width(), frame.height());
  const int top = static_cast<int>(w.Top);
  const QRect area = AvailableScreenArea(this);
  move(std::clamp(static_cast<int>(w.Left), area.left(), std::max(area.left(), area.left() + area.width() - frame.width())),
       std::clamp(top, area.top(), std::max(area.top(), area.top() + area.height() - frame.height())));
}

WizardStepCommands WizardForm::Commands() {
  WizardStepCommands c;
  c.UserName = [] { CallHook(::trovalin::Commands().mnuUserName_Click); };
  c.Units = [] { CallHook(Openers().UnitsForm); };
  c.SetPropertiesTab = [](const std::string& tab) { CallHook(DocWindows().SetPropertiesFormActiveTab, tab); };
  c.PropertiesDialog = [] { CallHook(::trovalin::Commands().mnuEditData_Click); };
  c.SetFlumeDataTab = [](const std::string& tab) { CallHook(DocWindows().SetFlumeDataFormActiveTab, tab); };
  c.FlumeDataDialog = [] { CallHook(::trovalin::Commands().mnuFlumeCanalData_Click); };
  c.EditSection = [](int section) { CallHook(Openers().CmdEditSection_Click, section); };
  c.SaveAs = [] {
    const auto& save = ::trovalin::Commands().DoMenuSaveAs;
    return save ? save() : false;
  };
  QPointer<WizardForm> self(this);
  c.SetTopmost = [self](int16_t mode) {
    if (self) SetWindowTopmost(self, mode);
  };
  c.SetShowWSPChk = [](int index, int value) {
    if (!Openers().LoadedFlumeDimsForm || Openers().LoadedFlumeDimsForm() == nullptr) return;
    // Ticking a box from code acts as the user's click: the profile's menu
    // item follows and the profile is drawn or hidden. A box that is already
    // on (drawn or not drawable) or off as wanted stays as it is.
    const bool on = value != 0;
    if (Settings().ShowWSP(index) != on && ::trovalin::Commands().mnuShowWSP_Click) {
      ::trovalin::Commands().mnuShowWSP_Click(index);
      return;
    }
    const int shown = Openers().ShowWSPChkValue ? Openers().ShowWSPChkValue(index) : 1 - value;
    if ((shown != 0) != on) CallHook(Openers().SetShowWSPChk, index, value);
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

void WizardForm::keyPressEvent(QKeyEvent* event) {
  // Outside a dialog Qt gives the default button no key of its own.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    QPushButton* next = WizardButton[2];
    if (next->isEnabled()) next->click();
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
  event->accept();
}

}  // namespace trovalin
