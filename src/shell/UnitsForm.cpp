/*
 * Builds and runs the display-units dialog: three group boxes of radio buttons for length,
 * discharge and velocity, each button wired to a handler that records its unit number in a Chosen
 * field. Every showing reloads the current units into the buttons and fields through
 * Form_Activate, so Chosen() equals CurrentUnitChoice() until the user picks something, and
 * closeEvent relies on that to decide whether to ask. Choosing a length also chooses that length's
 * velocity. The convert button converts the current flume to Chosen() and notifies the value
 * windows while a flume is open; the retain button rescales the stored values first, then does the
 * same.
 */
#include "shell/UnitsForm.h"

#include "ui/WindowHooks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "model/Document.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/WindowInstance.h"

namespace trovalin {
namespace {

constexpr int kDesignWidth = 7068;
constexpr int kDesignHeight = 4845;

// Captions are indexed by unit number: option i of each group gets caption i and the object name
// suffix _i.
const char* const kLengthCaptions[5] = {"Meters", "Feet", "Millimeters", "Inches", "Centimeters"};
const char* const kDischargeCaptions[11] = {
    "Cubic Meters/Second",
    "Liters/Second",
    "Cubic Feet/Second",
    "Gallons/Minute",
    "Acre-Feet/Hour",
    "Miner's Inch (Arizona) - 40 MI/cfs",
    "Miner's Inch (Idaho) - 50 MI/cfs",
    "Miner's Inch (Colorado) - 38.4 MI/cfs",
    "Megaliters/Hour (Cubic Dekameters/Hour)",
    "Million Gallons/Day",
    "Megaliters/Day",
};
const char* const kVelocityCaptions[2] = {"Meters/Second", "Feet/Second"};

// The frame title is bolded, and Option unbolds each button because child widgets take their
// parent's font.
QGroupBox* BoldFrame(const char* name, const char* caption) {
  auto* frame = new QGroupBox(QString::fromUtf8(caption));
  frame->setObjectName(name);
  QFont bold = frame->font();
  bold.setBold(true);
  frame->setFont(bold);
  return frame;
}

QRadioButton* Option(QGroupBox* frame, const QString& name, const char* caption) {
  auto* o = new QRadioButton(QString::fromUtf8(caption), frame);
  o->setObjectName(name);
  QFont normal = o->font();
  normal.setBold(false);
  o->setFont(normal);
  return o;
}

}  // namespace

// A function-local static gives one notifier for the program, created on first use.
UnitsChangeNotifier& UnitsNotifier() {
  static UnitsChangeNotifier notifier;
  return notifier;
}

// Connected windows get the signal first, then the document windows' UnitsChanged hook is called.
void TriggerUnitsRedisplay() {
  Q_EMIT UnitsNotifier().UnitsChanged();
  CallHook(DocWindows().UnitsChanged);
}

UnitsForm::UnitsForm(QWidget* parent) : QDialog(parent) {
  SetUpModalDialog(this, "UnitsForm", "Flume Design Units");

  QGroupBox* frame1 = BoldFrame("Frame1", "Length && Height");
  auto* lengthLayout = new QVBoxLayout(frame1);
  lengthLayout->setSpacing(2);
  for (int16_t i = 0; i < 5; ++i) {
    QRadioButton* o = Option(frame1, QString("LUnitOpt_%1").arg(i), kLengthCaptions[i]);
    lengthLayout->addWidget(o);
    // i is captured by value, so each button reports its own unit number.
    connect(o, &QRadioButton::clicked, this, [this, i] { LUnitOpt_Click(i); });
    lengthOptions_[static_cast<std::size_t>(i)] = o;
  }

  QGroupBox* frame2 = BoldFrame("Frame2", "Discharge");
  auto* dischargeLayout = new QVBoxLayout(frame2);
  dischargeLayout->setSpacing(2);
  // Discharge options are not added to the layout here; the loop after this one adds them in
  // display order.
  for (int16_t i = 0; i < 11; ++i) {
    QRadioButton* o = Option(frame2, QString("QUnitOpt_%1").arg(i), kDischargeCaptions[i]);
    connect(o, &QRadioButton::clicked, this, [this, i] { QUnitOpt_Click(i); });
    dischargeOptions_[static_cast<std::size_t>(i)] = o;
  }
  // Megaliters per day stands beside megaliters per hour, before million gallons.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9}) dischargeLayout->addWidget(dischargeOptions_[static_cast<std::size_t>(i)]);

  QGroupBox* frame3 = BoldFrame("Frame3", "Water Velocity");
  auto* velocityLayout = new QVBoxLayout(frame3);
  velocityLayout->setSpacing(2);
  for (int16_t i = 0; i < 2; ++i) {
    QRadioButton* o = Option(frame3, QString("VUnitOpt_%1").arg(i), kVelocityCaptions[i]);
    velocityLayout->addWidget(o);
    connect(o, &QRadioButton::clicked, this, [this, i] { VUnitOpt_Click(i); });
    velocityOptions_[static_cast<std::size_t>(i)] = o;
  }

  // The convert button is the default, so Enter converts; the other two never become default when
  // focused.
  cmdOK_ = new QPushButton("&Convert Flume Design to New Display Units");
  cmdOK_->setObjectName("CmdOK");
  cmdOK_->setDefault(true);
  cmdOK_->setAutoDefault(true);
  cmdRetainNums_ = new QPushButton("Change Display Units, but Retain Numerical Values for Current Flume");
  cmdRetainNums_->setObjectName("CmdRetainNums");
  cmdRetainNums_->setAutoDefault(false);
  cmdCancel_ = new QPushButton("&Cancel");
  cmdCancel_->setObjectName("CmdCancel");
  cmdCancel_->setAutoDefault(false);
  connect(cmdOK_, &QPushButton::clicked, this, &UnitsForm::CmdOK_Click);
  connect(cmdRetainNums_, &QPushButton::clicked, this, &UnitsForm::CmdRetainNums_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &UnitsForm::CmdCancel_Click);

  // Length above velocity on the left, discharge on the right taking the spare width, the buttons
  // below with Cancel pushed to the right.
  auto* left = new QVBoxLayout;
  left->addWidget(frame1);
  left->addWidget(frame3);
  left->addStretch(1);
  auto* frames = new QHBoxLayout;
  frames->addLayout(left, 0);
  frames->addWidget(frame2, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdRetainNums_);
  auto* cancelRow = new QHBoxLayout;
  cancelRow->addStretch(1);
  cancelRow->addWidget(cmdCancel_);
  buttons->addLayout(cancelRow);
  auto* all = new QVBoxLayout(this);
  all->addLayout(frames);
  all->addLayout(buttons);
}

// Runs the program's one instance modally, loading it first if needed.
void UnitsForm::ShowModal(QWidget* parent) { RunModal(*LoadedInstance<UnitsForm>(parent)); }

// Runs only on the first showing; the dialog is placed for the wizard when one is active.
void UnitsForm::Form_Load() {
  loaded_ = true;
  PlaceDialog(this, kDesignWidth, kDesignHeight, false, App().WizardActive != 0);
  FixFormSize(this);
}

// Form_Activate runs after the base show on every showing, so earlier selections never carry over.
void UnitsForm::showEvent(QShowEvent* e) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(e);
  Form_Activate();
}

void UnitsForm::Form_Activate() {
  // Selecting the length runs its click and so picks that system's velocity;
  // the velocity option then puts back the current one.
  const UnitChoice current = CurrentUnitChoice();
  if (IsValidLengthUnit(current.Length)) {
    lengthOptions_[static_cast<std::size_t>(current.Length)]->setChecked(true);
    LUnitOpt_Click(current.Length);
  }
  if (IsValidDischargeUnit(current.Discharge)) {
    dischargeOptions_[static_cast<std::size_t>(current.Discharge)]->setChecked(true);
    QUnitOpt_Click(current.Discharge);
  }
  if (IsValidVelocityUnit(current.Velocity)) {
    velocityOptions_[static_cast<std::size_t>(current.Velocity)]->setChecked(true);
    VUnitOpt_Click(current.Velocity);
  }
  // The fields are set last because the clicks above may have changed them; a stored unit out of
  // range leaves its group's buttons untouched but still becomes the chosen value.
  ChosenLengthUnit = current.Length;
  ChosenDischargeUnit = current.Discharge;
  ChosenVelocityUnit = current.Velocity;
}

// The velocity follows the length and replaces any velocity picked before, so a different velocity
// must be picked after the length.
void UnitsForm::LUnitOpt_Click(int16_t index) {
  ChosenLengthUnit = index;
  const int16_t velocity = VelocityUnitOfLengthUnit(index);
  velocityOptions_[static_cast<std::size_t>(velocity)]->setChecked(true);
  VUnitOpt_Click(velocity);
}

void UnitsForm::QUnitOpt_Click(int16_t index) { ChosenDischargeUnit = index; }

void UnitsForm::VUnitOpt_Click(int16_t index) { ChosenVelocityUnit = index; }

// The conversion runs even with no flume open; only the redisplay depends on FlumeOpen, and done()
// ends the modal run as Accepted.
void UnitsForm::CmdOK_Click() {
  FlumeDocument& doc = Document();
  ConvertToDisplayUnits(doc.CurrentFlume, Chosen());
  if (doc.FlumeOpen) TriggerUnitsRedisplay();
  done(QDialog::Accepted);
}

// Stored values are rescaled from the current units to the chosen ones before CmdOK_Click applies
// Chosen().
void UnitsForm::CmdRetainNums_Click() {
  try {
    RescaleToRetainNumbers(Document().CurrentFlume, CurrentUnitChoice(), Chosen());
  } catch (const std::exception& e) {
    // A stored value that the new unit cannot hold: the flume stays as it was.
    Host().TrappedError("CmdRetainNums_Click", ErrorNumberOf(e), e.what());
    // The dialog stays open with the user's choices.
    return;
  }
  CmdOK_Click();
}

void UnitsForm::CmdCancel_Click() { done(QDialog::Rejected); }

// Esc and any other reject take the same path as the Cancel button.
void UnitsForm::reject() { CmdCancel_Click(); }

void UnitsForm::closeEvent(QCloseEvent* e) {
  // The program ending never asks; the user's close box asks after a change.
  if (QCoreApplication::closingDown() || Chosen() == CurrentUnitChoice()) {
    CmdCancel_Click();
    e->accept();
  } else if (Host().Message("Do you want to discard your changes?", "", MessageIcon::None, MessageButtons::YesNo,
                            2) == MessageAnswer::Yes) {
    CmdCancel_Click();
    e->accept();
  } else {
    // Any answer but Yes ignores the close, so the dialog stays open with its choices.
    e->ignore();
    return;
  }
  // Closed, the program's dialog is unloaded.
  if (WindowInstance<UnitsForm>() == this && !QCoreApplication::closingDown()) Unload();
}

void UnitsForm::Unload() {
  // The next showing loads the dialog again and places it for the wizard as
  // it then is.
  UnloadInstance<UnitsForm>();
}

}  // namespace trovalin
