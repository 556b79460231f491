/*
 * Builds the modal dialog that asks how a new flume starts: two exclusive choices (the built-in
 * default preselected), a wizard check box, and Create and Cancel buttons. Every way out (Create,
 * Cancel, Escape, the close box) first sets the hidden CheckGo box and then ends the modal run
 * with done(), so a caller reads CheckGo and the options once exec() returns. Instance() hands out
 * the dialog through LoadedInstance.
 */
#include "shell/NewFlumeFrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/WindowInstance.h"
#include "ui/WindowPlacement.h"

namespace trovalin {

namespace {
// Design size, handed to PlaceDialog, which fits it to the screen.
constexpr int16_t kDesignWidth = 4476;
constexpr int16_t kDesignHeight = 3312;

QFont PlainFont(const QWidget* w) {
  QFont f = w->font();
  f.setBold(false);
  return f;
}
}  // namespace

NewFlumeFrm* NewFlumeFrm::Instance() {
  return LoadedInstance<NewFlumeFrm>([] { return new NewFlumeFrm; });
}

NewFlumeFrm::NewFlumeFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("NewFlumeFrm");
  setWindowTitle("Create New Flume");
  setModal(true);

  // The frames' captions are bold; what they hold is not.
  Frame1 = new QGroupBox("Initial Flume Dimensions && Properties", this);
  Frame1->setObjectName("Frame1");
  // One bold copy of the frame font serves both frames' captions.
  QFont bold = Frame1->font();
  bold.setBold(true);
  Frame1->setFont(bold);
  OptionStartingFlume[0] = new QRadioButton("Use a Copy of an &Existing Flume", Frame1);
  OptionStartingFlume[0]->setObjectName("OptionStartingFlume_0");
  OptionStartingFlume[1] = new QRadioButton("Start with the Built-In &Default Flume", Frame1);
  OptionStartingFlume[1]->setObjectName("OptionStartingFlume_1");
  // The two radio buttons share a parent, so Qt makes them exclusive; checking one here means a
  // choice is always made.
  OptionStartingFlume[1]->setChecked(true);
  auto* options = new QVBoxLayout(Frame1);
  options->addWidget(OptionStartingFlume[0]);
  options->addWidget(OptionStartingFlume[1]);

  Frame2 = new QGroupBox("Flume Wizard", this);
  Frame2->setObjectName("Frame2");
  Frame2->setFont(bold);
  CheckUseWizard = new QCheckBox("Use the Step-by-Step Flume &Wizard", Frame2);
  CheckUseWizard->setObjectName("CheckUseWizard");
  auto* wizard = new QVBoxLayout(Frame2);
  wizard->addWidget(CheckUseWizard);

  // Children inherit the group box's bold font, so each is given a non-bold copy of its own.
  for (QWidget* w : {static_cast<QWidget*>(OptionStartingFlume[0]), static_cast<QWidget*>(OptionStartingFlume[1]),
                     static_cast<QWidget*>(CheckUseWizard)}) {
    w->setFont(PlainFont(w));
  }

  CmdGo = new QPushButton("Create &Flume", this);
  CmdGo->setObjectName("CmdGo");
  CmdGo->setDefault(true);
  CmdCancel = new QPushButton("&Cancel", this);
  CmdCancel->setObjectName("CmdCancel");
  // Create stays the default button, so Enter creates even while Cancel has the focus.
  CmdCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CmdGo);
  buttons->addWidget(CmdCancel);
  buttons->addStretch(1);

  // Never laid out or shown; it only carries the outcome between the click handlers and the
  // caller.
  CheckGo = new QCheckBox(this);
  CheckGo->setObjectName("CheckGo");
  CheckGo->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame1);
  layout->addWidget(Frame2);
  layout->addStretch(1);
  layout->addLayout(buttons);

  connect(CmdGo, &QPushButton::clicked, this, &NewFlumeFrm::CmdGo_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &NewFlumeFrm::CmdCancel_Click);

  // The design size fitted to the screen (never enlarged), and room for the
  // texts in this system's fonts; centred.
  PlaceDialog(this, kDesignWidth, kDesignHeight, false, false);
  FixFormSize(this);
}

void NewFlumeFrm::CmdGo_Click() {
  CheckGo->setChecked(true);
  done(QDialog::Accepted);
}

void NewFlumeFrm::CmdCancel_Click() {
  CheckGo->setChecked(false);
  done(QDialog::Rejected);
}

// Escape calls reject(); routing it through CmdCancel_Click clears CheckGo, as the Cancel button
// does.
void NewFlumeFrm::reject() { CmdCancel_Click(); }

void NewFlumeFrm::closeEvent(QCloseEvent* event) {
  // The close box acts as Cancel; the dialog is only hidden, keeping its choices.
  event->ignore();
  CmdCancel_Click();
}

}  // namespace trovalin
