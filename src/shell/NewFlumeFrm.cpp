#include "shell/NewFlumeFrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/FormHelpers.h"

namespace trovalin {

namespace {
constexpr int16_t kDesignWidth = 4476;
constexpr int16_t kDesignHeight = 3312;

QFont PlainFont(const QWidget* w) {
  QFont f = w->font();
  f.setBold(false);
  return f;
}
}  // namespace

NewFlumeFrm* NewFlumeFrm::Instance() {
  static NewFlumeFrm* form = new NewFlumeFrm;
  return form;
}

NewFlumeFrm::NewFlumeFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("NewFlumeFrm");
  setWindowTitle("Create New Flume");
  setModal(true);

  // The frames' captions are bold; what they hold is not.
  Frame1 = new QGroupBox("Initial Flume Dimensions && Properties", this);
  Frame1->setObjectName("Frame1");
  QFont bold = Frame1->font();
  bold.setBold(true);
  Frame1->setFont(bold);
  PlaceInTwips(Frame1, 180, 120, 4116, 1260);

  OptionStartingFlume[0] = new QRadioButton("Use a Copy of an &Existing Flume", Frame1);
  OptionStartingFlume[0]->setObjectName("OptionStartingFlume(0)");
  PlaceInTwips(OptionStartingFlume[0], 240, 360, 3720, 330);
  OptionStartingFlume[1] = new QRadioButton("Start with the Built-In &Default Flume", Frame1);
  OptionStartingFlume[1]->setObjectName("OptionStartingFlume(1)");
  PlaceInTwips(OptionStartingFlume[1], 240, 780, 3720, 330);
  OptionStartingFlume[1]->setChecked(true);

  Frame2 = new QGroupBox("Flume Wizard", this);
  Frame2->setObjectName("Frame2");
  Frame2->setFont(bold);
  PlaceInTwips(Frame2, 180, 1500, 4116, 780);
  CheckUseWizard = new QCheckBox("Use the Step-by-Step Flume &Wizard", Frame2);
  CheckUseWizard->setObjectName("CheckUseWizard");
  PlaceInTwips(CheckUseWizard, 240, 330, 3720, 330);

  for (QWidget* w : {static_cast<QWidget*>(OptionStartingFlume[0]), static_cast<QWidget*>(OptionStartingFlume[1]),
                     static_cast<QWidget*>(CheckUseWizard)}) {
    w->setFont(PlainFont(w));
  }

  CmdGo = new QPushButton("Create &Flume", this);
  CmdGo->setObjectName("CmdGo");
  CmdGo->setDefault(true);
  PlaceInTwips(CmdGo, 480, 2520, 1620, 420);
  CmdCancel = new QPushButton("&Cancel", this);
  CmdCancel->setObjectName("CmdCancel");
  CmdCancel->setAutoDefault(false);
  PlaceInTwips(CmdCancel, 2376, 2520, 1620, 420);

  CheckGo = new QCheckBox(this);
  CheckGo->setObjectName("CheckGo");
  CheckGo->setVisible(false);

  connect(CmdGo, &QPushButton::clicked, this, &NewFlumeFrm::CmdGo_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &NewFlumeFrm::CmdCancel_Click);

  resize(TwipsToPixels(0, 0, kDesignWidth, kDesignHeight).size());
  FitFormToScreen(this, 0, 9600, 7200, kDesignWidth, kDesignHeight, false, true);
  setFixedSize(size());
  CenterForm(this);
}

void NewFlumeFrm::CmdGo_Click() {
  CheckGo->setChecked(true);
  done(QDialog::Accepted);
}

void NewFlumeFrm::CmdCancel_Click() {
  CheckGo->setChecked(false);
  done(QDialog::Rejected);
}

void NewFlumeFrm::reject() { CmdCancel_Click(); }

void NewFlumeFrm::closeEvent(QCloseEvent* event) {
  // The close box acts as Cancel; the dialog is only hidden, keeping its choices.
  event->ignore();
  CmdCancel_Click();
}

}  // namespace trovalin
