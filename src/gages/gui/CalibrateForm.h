#pragma once
// "Calibrate Wall Gage Display": the user makes a sample "8" fill a blue box;
// the point size found is the screen text-size factor of the gage previews.
// It changes the previews only, never the printed gage.
#include <QDialog>

class QLabel;
class QWidget;

namespace trovalin {

class CalibrateForm : public QDialog {
  Q_OBJECT

 public:
  explicit CalibrateForm(QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent);

  void CmdSizeText_Click(int index);  // 0 larger, 1 smaller
  void CmdOK_Click();
  void CmdCancel_Click();
  int WorkingSize() const { return workingSize_; }
  void DrawCalibrationSample(int size);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  bool loaded_ = false;
  int workingSize_ = 86;
  QWidget* sample_;
};

}  // namespace trovalin
