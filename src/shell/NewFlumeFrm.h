#pragma once
// The dialog that asks how a new flume is to be created. It is hidden, never
// unloaded, so it offers the choices of its last use during one run.
//
//   NewFlumeFrm* d = NewFlumeFrm::Instance();
//   d->exec();
//   if (d->CheckGo->isChecked()) { copy = d->OptionStartingFlume[0]->isChecked();
//                                  wizard = d->CheckUseWizard->isChecked(); ... }
#include <QDialog>

#include "platform/RangeArray.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace trovalin {

class NewFlumeFrm : public QDialog {
  Q_OBJECT

 public:
  static NewFlumeFrm* Instance();

  QGroupBox* Frame1;
  RangeArray<QRadioButton*, 0, 1> OptionStartingFlume{};
  QGroupBox* Frame2;
  QCheckBox* CheckUseWizard;
  QPushButton* CmdGo;
  QPushButton* CmdCancel;
  QCheckBox* CheckGo;  // hidden: checked = create, unchecked = cancelled

  void CmdGo_Click();
  void CmdCancel_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  explicit NewFlumeFrm(QWidget* parent = nullptr);
};

}  // namespace trovalin
