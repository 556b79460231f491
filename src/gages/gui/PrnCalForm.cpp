/*
 * The printer calibration dialog, a view over the calibration object c_, which holds the working
 * names, the choice, the name and ratio texts and whether Save is enabled. Each user action passes
 * the box texts to c_, and ShowState then writes c_'s state back into the name list, the ratio box
 * and the Save button. filling_ is raised while the window is being written, so the commit hooks
 * do not send those writes back to c_. The test button prints a test line, asks for its measured
 * length and has c_ derive a ratio from it. OK, Cancel, Save and the close box first copy both box
 * texts into c_, so it acts on what the user sees.
 */
#include "gages/gui/PrnCalForm.h"

#include <QCloseEvent>
#include "gages/gui/DiscardQuestion.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gages/gui/GagePrinting.h"
#include "platform/CheckedMath.h"
#include "platform/UserInterface.h"
#include "model/NumberFormat.h"
#include "printing/gui/TextPrinter.h"
#include "ui/ComDialogForm.h"
#include "ui/CommitBox.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/EntryBoxes.h"
#include "ui/WindowInstance.h"
#include "ui/QtText.h"
#include "ui/TextBoxWidth.h"

namespace trovalin {
namespace {

// The design size given to SizeToDesign at the first showing.
constexpr int kDesignWidth = 8388;
constexpr int kDesignHeight = 6636;

const char* const kNotes =
    "This form is used to calibrate the output of your printer so that it produces accurately scaled wall gages.  "
    "The scaling of your printed output may vary with each different type of paper, paper orientation, etc., and "
    "may also change following any maintenance of your printer, such as replacing toner cartridges.  Trovalin can "
    "save 20 different printer configurations.";

QString Instructions() {
  // A row of 87 dashes separates the steps, and a row of 50 '=' comes before the note on entering
  // a ratio by hand.
  const QString rule = QString(87, QLatin1Char('-')) + QStringLiteral("\n");
  return QStringLiteral(
             "\u00bb\u00bb Confirm that you have selected and properly configured the correct printer driver.\n") +
         rule +
         QStringLiteral("\u00bb\u00bb Choose a named calibration that you wish to update or change from the 'Name' "
                        "list box.\n") +
         rule + QStringLiteral("\u00bb\u00bb Edit the name of the calibration, if you wish.\n") + rule +
         QStringLiteral(
             "\u00bb\u00bb Click the 'Calibrate This Printer' button.  A test line of a specified length will be "
             "printed.  Carefully measure the length of the test line and enter that length when prompted.  A new "
             "calibration ratio will be computed and automatically saved by Trovalin.  This is the ratio by which "
             "Trovalin will distort your wall gage printouts to produce an accurately scaled gage.  If the printed "
             "test line is too short, the ratio will be greater than 1; if the test line is too long, the ratio will "
             "be less than 1. \n") +
         QString(50, QLatin1Char('=')) + QStringLiteral("\n") +
         QStringLiteral("If you wish to manually enter a calibration ratio, you may do so.  In this case, be sure to "
                        "manually save your changes using the 'Save Printer Calibration' button before exiting this "
                        "form.\n");
}

// Read-only boxes show their text with scrolling but cannot be edited.
QPlainTextEdit* LockedBox(const char* name, const QString& text) {
  auto* box = new QPlainTextEdit(text);
  box->setObjectName(name);
  box->setReadOnly(true);
  return box;
}

}  // namespace

QString PrinterDeviceName() { return Printer().DeviceName(); }

// The new label and button are returned through the reference parameters, so the caller can fill
// the label and connect the button.
QGroupBox* PrinterFrame(const char* title, const char* labelName, const char* buttonCaption, const char* buttonName,
                        QLabel*& label, QPushButton*& button) {
  auto* frame = new QGroupBox(title);
  label = new QLabel;
  label->setObjectName(labelName);
  button = CommandButton(buttonName, buttonCaption);
  auto* layout = new QHBoxLayout(frame);
  layout->addWidget(label, 1);
  layout->addWidget(button);
  return frame;
}

PrnCalForm::PrnCalForm(QWidget* parent) : QDialog(parent) {
  SetUpModalDialog(this, "PrnCalForm", "Printer Calibration");

  notes_ = LockedBox("Text1_0", QString::fromUtf8(kNotes));
  instructions_ = LockedBox("Text1_1", Instructions());
  auto* notesLabel = new QLabel("Notes Regarding Printer Calibration");
  auto* instructionsLabel = new QLabel("Instructions");

  QPushButton* prnSetup = nullptr;
  QGroupBox* driver =
      PrinterFrame("Current Printer Driver", "PrnLabel", "Select && Configure &Printer Driver", "CmdPrnSetup", prnLabel_,
                   prnSetup);

  auto* named = new QGroupBox("Named Printer Calibrations");
  list_ = new QComboBox;
  list_->setObjectName("PrnCfgList");
  // The list is editable so that the chosen calibration's name can be changed in place; NoInsert
  // stops Enter from adding an item, so renaming goes through CommitName.
  list_->setEditable(true);
  list_->setInsertPolicy(QComboBox::NoInsert);
  ratio_ = new QLineEdit;
  ratio_->setObjectName("PrnCfgValTxt");
  auto* nameLabel = new QLabel("&Name");
  nameLabel->setBuddy(list_);
  auto* ratioLabel = new QLabel("Scale &Ratio");
  ratioLabel->setBuddy(ratio_);
  auto* test = new QPushButton("&Calibrate This Printer");
  test->setObjectName("CmdTestPrinter");
  save_ = new QPushButton("&Save Printer Calibration");
  save_->setObjectName("CmdSavePrnCfg");
  // Save stays disabled until a key is typed or c_ enables it.
  save_->setEnabled(false);
  auto* namedLayout = new QGridLayout(named);
  namedLayout->addWidget(nameLabel, 0, 0);
  namedLayout->addWidget(ratioLabel, 0, 1);
  namedLayout->addWidget(list_, 1, 0);
  namedLayout->addWidget(ratio_, 1, 1);
  namedLayout->addWidget(test, 2, 0);
  namedLayout->addWidget(save_, 2, 1);
  namedLayout->setColumnStretch(0, 3);
  namedLayout->setColumnStretch(1, 1);

  for (QPushButton* b : {test, save_}) b->setAutoDefault(false);
  QPushButton *cancel = nullptr, *ok = nullptr;
  QHBoxLayout* buttons = CancelOkRow("Canc&el", false, cancel, ok);
  auto* all = new QVBoxLayout(this);
  all->addWidget(notesLabel);
  all->addWidget(notes_, 1);
  all->addWidget(instructionsLabel);
  all->addWidget(instructions_, 3);
  all->addWidget(driver);
  all->addWidget(named);
  all->addLayout(buttons);

  connect(prnSetup, &QPushButton::clicked, this, &PrnCalForm::CmdPrnSetup_Click);
  connect(test, &QPushButton::clicked, this, &PrnCalForm::CmdTestPrinter_Click);
  connect(save_, &QPushButton::clicked, this, &PrnCalForm::CmdSavePrnCfg_Click);
  connect(ok, &QPushButton::clicked, this, &PrnCalForm::CmdOK_Click);
  connect(cancel, &QPushButton::clicked, this, &PrnCalForm::CmdCancel_Click);
  connect(list_, qOverload<int>(&QComboBox::activated), this, &PrnCalForm::PrnCfgList_Click);
  // A key typed in either box is reported to c_ and enables Save at once.
  connect(ratio_, &QLineEdit::textEdited, this, [this] {
    c_.KeyTyped();
    save_->setEnabled(true);
  });
  connect(list_->lineEdit(), &QLineEdit::textEdited, this, [this] {
    c_.KeyTyped();
    save_->setEnabled(true);
  });
  // Filling the window moves no value back into the calibration.
  auto entry = [this](void (PrnCalForm::*commit)()) {
    // While filling_ is set the commit is treated as taken without running; otherwise it runs
    // inside ResultOfAnswers.
    return [this, commit] { return filling_ ? CommitResult::Taken : ResultOfAnswers([&] { (this->*commit)(); }); };
  };
  CommitBox::Attach(ratio_, entry(&PrnCalForm::CommitRatio));
  CommitBox::Attach(list_, entry(&PrnCalForm::CommitName), EntryKeys{true, false, true});
  SelectAllTextOnFocus(ratio_);
}

void PrnCalForm::ShowModal(QWidget* parent) { RunModal(*LoadedInstance<PrnCalForm>(parent)); }

void PrnCalForm::showEvent(QShowEvent* e) {
  // Only the first showing sets the size; later showings keep it.
  if (!loaded_) {
    loaded_ = true;
    SizeToDesign(this, kDesignWidth, kDesignHeight);
    FitTextBoxes();
    FixFormSize(this);
  }
  QDialog::showEvent(e);
  // Every showing reads the printer name and the calibrations again, so changes made outside the
  // dialog appear.
  ShowPrinterName();
  LoadPrinterCalibrations();
}

// For example, if the instructions were 300 px high and the window would be 40 px too tall for the
// screen, they are given 260 px rounded to whole lines by WholeLinesHeight.
void PrnCalForm::FitTextBoxes() {
  // At the width the window gives them, the notes show whole and the
  // instructions, which scroll, keep their room in whole lines; the window
  // takes the height that needs, as far as the screen has it.
  layout()->activate();
  // The instructions' height is taken after the first layout pass, before the notes are fixed, as
  // the room the design gave them.
  const int instructionsHeight = instructions_->height();
  notes_->setFixedHeight(TextBoxHeightFor(notes_, notes_->toPlainText(), notes_->width(), false));
  instructions_->setFixedHeight(WholeLinesHeight(instructions_, instructionsHeight));
  // A second layout pass is needed so that minimumSizeHint reflects the new fixed heights.
  layout()->activate();
  const int over = minimumSizeHint().height() - RoomInsideFrame(this).height();
  if (over > 0) {
    instructions_->setFixedHeight(WholeLinesHeight(instructions_, instructionsHeight - over));
    layout()->activate();
  }
  // The window takes exactly its minimum height after the boxes are fixed.
  resize(width(), minimumSizeHint().height());
  CenterForm(this);
}

void PrnCalForm::ShowPrinterName() { prnLabel_->setText(PrinterDeviceName()); }

void PrnCalForm::LoadPrinterCalibrations() {
  // filling_ covers clearing and refilling the list, so the list's changes are not committed as
  // user edits.
  filling_ = true;
  list_->clear();
  c_.LoadPrinterCalibrations();
  for (const std::string& name : c_.WorkingCalibrationNames) list_->addItem(Q(name));
  filling_ = false;
  ShowState();
}

void PrnCalForm::ShowState() {
  filling_ = true;
  // The chosen item's text takes NameText, so an edited name also shows in the dropped-down list.
  list_->setItemText(c_.WorkingPrinterChoice, Q(c_.NameText));
  list_->setCurrentIndex(c_.WorkingPrinterChoice);
  list_->setEditText(Q(c_.NameText));
  ratio_->setText(Q(c_.RatioText));
  save_->setEnabled(c_.SaveEnabled);
  filling_ = false;
}

void PrnCalForm::PrnCfgList_Click(int index) {
  // An index of -1 means no item and changes nothing.
  if (index < 0) return;
  c_.SelectCalibration(index);
  ShowState();
}

void PrnCalForm::CommitName() {
  c_.CommitName(S(list_->currentText()));
  ShowState();
}

void PrnCalForm::CommitRatio() {
  c_.CommitRatio(S(ratio_->text()));
  ShowState();
}

void PrnCalForm::CmdSavePrnCfg_Click() {
  // Save takes the texts as they stand, even if they were never committed.
  c_.NameText = S(list_->currentText());
  c_.RatioText = S(ratio_->text());
  c_.Save();
  ShowState();
}

void PrnCalForm::CmdTestPrinter_Click() {
  float nominal = 0;
  // When PreparePrintout declines, nothing is printed and nothing is asked.
  if (!PreparePrintout("Printer Calibration Test")) return;
  try {
    nominal = PrintPrinterTest();
  } catch (const std::exception& e) {
    ReportPrinterError(e);
    return;
  }
  // The nominal length is in metres; times 100 it is centimetres, so 0.15 is offered as 15.
  const std::string cm = FormatGeneral(nominal * 100);
  const std::optional<std::string> answer = Host().InputBox(
      "A test line with a nominal length of " + cm +
          " centimeters has just been printed.  Please measure the actual length of the printed line (in "
          "centimeters) and enter it into the box below.",
      "Printer Calibration", cm);
  // A cancelled or empty answer leaves the ratio as it was.
  if (!answer || answer->empty()) return;
  // The ratio box text is copied first so that c_ works from what the box shows.
  c_.RatioText = S(ratio_->text());
  // A rejected answer is told in a message; the state is shown again either way.
  if (!c_.TakeMeasuredLength(nominal, *answer)) {
    Host().Message("The measured length must be a number of centimeters greater than 0.", "Printer Calibration",
                   MessageIcon::Exclamation, MessageButtons::Ok, 1);
  }
  ShowState();
}

void PrnCalForm::CmdPrnSetup_Click() {
  ChangePrinter(this);
  // The label is refreshed after the printer dialog, whether or not the printer changed.
  ShowPrinterName();
}

void PrnCalForm::CmdOK_Click() {
  c_.NameText = S(list_->currentText());
  c_.RatioText = S(ratio_->text());
  c_.Ok();
  done(QDialog::Accepted);
}

void PrnCalForm::CmdCancel_Click() {
  c_.NameText = S(list_->currentText());
  c_.RatioText = S(ratio_->text());
  c_.Cancel();
  done(QDialog::Rejected);
}

// Escape goes through Cancel, so c_ receives the texts and cancels as well.
void PrnCalForm::reject() { CmdCancel_Click(); }

void PrnCalForm::closeEvent(QCloseEvent* e) {
  c_.NameText = S(list_->currentText());
  c_.RatioText = S(ratio_->text());
  // The close box first saves through c_, then asks only if c_ still differs from the settings; if
  // the user keeps the dialog open, ShowState rewrites the boxes.
  c_.Save();
  if (!CloseAfterDiscardQuestion(e, c_.DiffersFromSettings())) ShowState();
}

}  // namespace trovalin
