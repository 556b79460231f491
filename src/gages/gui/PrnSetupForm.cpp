/*
 * Runs the Printer Setup dialog: a frame naming the program's printer, a black-and-white check box
 * and three rows of font labels, each with its own change button. The single instance is reused,
 * so every showing refills the widgets from CurrentPrinterSetup and PrinterDeviceName, dropping
 * whatever an earlier cancelled session left in them. The font labels hold nothing but family
 * names; Shown reads them and the check box back into a PrinterSetupChoice, which OK hands to
 * ApplyPrinterSetup and the close box hands to FontsDifferFromSettings. Change Printer calls
 * ChangePrinter straight away, whether the dialog then ends with OK or Cancel.
 */
#include "gages/gui/PrnSetupForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include "gages/gui/DiscardQuestion.h"
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "gages/gui/GagePrinting.h"
#include "gages/gui/PrnCalForm.h"
#include "platform/CheckedMath.h"
#include "platform/UserInterface.h"
#include "printing/gui/TextPrinter.h"
#include "ui/ComDialogForm.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/WindowInstance.h"
#include "ui/QtText.h"

namespace trovalin {
namespace {

// Design size given to SizeToDesign on the first showing only.
constexpr int kDesignWidth = 7000;
constexpr int kDesignHeight = 4380;

}  // namespace

PrnSetupForm::PrnSetupForm(QWidget* parent) : QDialog(parent) {
  SetUpModalDialog(this, "PrnSetupForm", "Printer Setup");

  QPushButton* change = nullptr;
  // PrinterFrame returns the label in printerLabel_ and the button in change; the button is
  // connected only after the layout is built.
  QGroupBox* printer = PrinterFrame("Printer", "PrinterLabel", "Change &Printer", "CmdChangePrinter", printerLabel_, change);

  blackWhite_ = new QCheckBox("Print Control Section and Water Surface Profiles in &Black and White");
  blackWhite_->setObjectName("CheckBlackWhite");

  auto* fonts = new QGroupBox("Fonts");
  auto* grid = new QGridLayout(fonts);
  // Row i of rows, buttons and fontLabels_ belong together; row 2 is the reports font, the one
  // CmdFontChange_Click restricts to fixed-pitch faces.
  const char* rows[3] = {"Wall Gage Labels", "Wall Gage Annotations", "Reports, Rating Tables, etc."};
  const char* buttons[3] = {"Change &Font", "Change Fo&nt", "Change Fon&t"};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(rows[i]), i, 0);
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("FontLabel_%1").arg(i));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(160);
    // The label's text is the setting itself: Shown reads it back as the font name for that row.
    fontLabels_[static_cast<std::size_t>(i)] = label;
    grid->addWidget(label, i, 1);
    auto* b = new QPushButton(buttons[i]);
    b->setObjectName(QStringLiteral("CmdFontChange_%1").arg(i));
    b->setAutoDefault(false);
    // The row index is captured by value, so each button reports its own row.
    connect(b, &QPushButton::clicked, this, [this, i] { CmdFontChange_Click(i); });
    grid->addWidget(b, i, 2);
  }
  grid->setColumnStretch(1, 1);

  QPushButton *cancel = nullptr, *ok = nullptr;
  QHBoxLayout* buttonRow = CancelOkRow("Cancel", true, cancel, ok);
  auto* all = new QVBoxLayout(this);
  all->addWidget(printer);
  all->addWidget(blackWhite_);
  all->addWidget(fonts);
  all->addStretch(1);
  all->addLayout(buttonRow);

  connect(change, &QPushButton::clicked, this, &PrnSetupForm::CmdChangePrinter_Click);
  connect(ok, &QPushButton::clicked, this, &PrnSetupForm::CmdOK_Click);
  connect(cancel, &QPushButton::clicked, this, &PrnSetupForm::CmdCancel_Click);
}

void PrnSetupForm::ShowModal(QWidget* parent) { RunModal(*LoadedInstance<PrnSetupForm>(parent)); }

void PrnSetupForm::showEvent(QShowEvent* e) {
  // Sizing happens once; later showings keep whatever size the window has.
  if (!loaded_) {
    loaded_ = true;
    SizeToDesign(this, kDesignWidth, kDesignHeight);
    FixFormSize(this);
  }
  QDialog::showEvent(e);
  // Refilled on every showing, so a cancelled edit never survives into the next one.
  const PrinterSetupChoice current = CurrentPrinterSetup();
  for (int i = 0; i < 3; ++i) fontLabels_[static_cast<std::size_t>(i)]->setText(Q(current.FontLabels[static_cast<std::size_t>(i)]));
  printerLabel_->setText(PrinterDeviceName());
  blackWhite_->setChecked(current.BlackAndWhite);
}

PrinterSetupChoice PrnSetupForm::Shown() const {
  PrinterSetupChoice c;
  for (int i = 0; i < 3; ++i) c.FontLabels[static_cast<std::size_t>(i)] = S(fontLabels_[static_cast<std::size_t>(i)]->text());
  c.BlackAndWhite = blackWhite_->isChecked();
  return c;
}

void PrnSetupForm::CmdChangePrinter_Click() {
  ChangePrinter(this);
  printerLabel_->setText(PrinterDeviceName());
}

void PrnSetupForm::CmdFontChange_Click(int row) {
  QLabel* label = fontLabels_[static_cast<std::size_t>(row)];
  // The label text is taken as a family name; 18 points is only the dialog's starting size, since
  // only the family is kept afterwards.
  QFont start(label->text());
  start.setPointSize(18);
  // Reports line up their columns, so they take fixed-pitch faces only.
  const std::optional<QFont> chosen = ComDialogForm::ShowFontDialog(start, this, row == 2);
  // An empty optional means the font dialog was cancelled; the label keeps its old family.
  if (!chosen) return;
  label->setText(chosen->family());
}

void PrnSetupForm::CmdOK_Click() {
  // When ApplyPrinterSetup fails, the message is shown and the dialog still closes as accepted.
  if (!ApplyPrinterSetup(Shown())) {
    Host().Message("The settings could not be saved.", "", MessageIcon::Exclamation, MessageButtons::Ok, 1);
  }
  done(QDialog::Accepted);
}

void PrnSetupForm::CmdCancel_Click() { done(QDialog::Rejected); }

// Escape takes the same path as Cancel: nothing is applied.
void PrnSetupForm::reject() { CmdCancel_Click(); }

// CloseAfterDiscardQuestion receives whether the shown choice differs from the settings, as
// FontsDifferFromSettings judges it.
void PrnSetupForm::closeEvent(QCloseEvent* e) { CloseAfterDiscardQuestion(e, FontsDifferFromSettings(Shown())); }

}  // namespace trovalin
