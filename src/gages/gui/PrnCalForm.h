#pragma once
// "Printer Calibration": twenty named scale ratios for printed wall gages, a
// printed test line whose measured length gives the ratio, and the choice of
// the calibration in force. The rules are PrinterCalibrationController's.
#include <QDialog>

#include "gages/PrinterCalibration.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace trovalin {

// The device name of the program's printer ("PDF file" without a system printer).
QString PrinterDeviceName();
// A frame holding the label that names the printer and the button that changes it.
QGroupBox* PrinterFrame(const char* title, const char* labelName, const char* buttonCaption, const char* buttonName,
                        QLabel*& label, QPushButton*& button);

class PrnCalForm : public QDialog {
  Q_OBJECT

 public:
  explicit PrnCalForm(QWidget* parent = nullptr);
  // The program's dialog, loaded on first use, shown modally.
  static void ShowModal(QWidget* parent);

  void LoadPrinterCalibrations();
  void PrnCfgList_Click(int index);
  void CommitName();
  void CommitRatio();
  void CmdTestPrinter_Click();
  void CmdSavePrnCfg_Click();
  void CmdPrnSetup_Click();
  void CmdOK_Click();
  void CmdCancel_Click();

  const PrinterCalibrationController& Controller() const { return c_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void ShowState();
  void ShowPrinterName();
  void FitTextBoxes();

  PrinterCalibrationController c_;
  bool loaded_ = false;
  bool filling_ = false;
  QPlainTextEdit* notes_;
  QPlainTextEdit* instructions_;
  QLabel* prnLabel_;
  QComboBox* list_;
  QLineEdit* ratio_;
  QPushButton* save_;
};

}  // namespace trovalin
