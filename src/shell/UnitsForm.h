#pragma once
// The display-units dialog: a length, a discharge and a velocity unit, applied
// either by converting (the stored values stay, the shown numbers change) or
// by retaining the shown numbers (the open flume's stored values are rescaled).
// Shown modal by Options "&Units", by New for the built-in default flume and by
// the wizard; it hides itself and the caller reads nothing from it.
#include <QDialog>
#include <array>
#include <cstdint>

#include "model/UnitsChange.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace trovalin {

// The notice to the windows that show values that the display units changed;
// the dimensions window connects to it and redisplays its values and unit
// names (without redrawing).
class UnitsChangeNotifier : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void UnitsChanged();
};
UnitsChangeNotifier& UnitsNotifier();
// Sends the notice; the units dialog calls it after a change while a flume is open.
void TriggerUnitsRedisplay();

class UnitsForm : public QDialog {
  Q_OBJECT

 public:
  explicit UnitsForm(QWidget* parent = nullptr);

  // The dialog of the program, loaded on first use; shows it modal.
  static void ShowModal(QWidget* parent);
  // Unloads the program's dialog, hidden or not (closing the flume; its
  // buttons only hide it, and a hidden dialog takes no close).
  static void Unload();

  // The option clicks, as the user makes them.
  void LUnitOpt_Click(int16_t index);
  void QUnitOpt_Click(int16_t index);
  void VUnitOpt_Click(int16_t index);
  void CmdOK_Click();
  void CmdRetainNums_Click();
  void CmdCancel_Click();

  UnitChoice Chosen() const { return {ChosenLengthUnit, ChosenDischargeUnit, ChosenVelocityUnit}; }

  int16_t ChosenLengthUnit = 0;
  int16_t ChosenDischargeUnit = 0;
  int16_t ChosenVelocityUnit = 0;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void Form_Load();
  void Form_Activate();

  std::array<QRadioButton*, 5> lengthOptions_{};
  std::array<QRadioButton*, 11> dischargeOptions_{};
  std::array<QRadioButton*, 2> velocityOptions_{};
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdRetainNums_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  bool loaded_ = false;
};

}  // namespace trovalin
