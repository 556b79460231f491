#pragma once
// The report window: the flume data report or the flume design review of the
// open flume in a read-only box, printed, written to a text file or copied.
// The text is rebuilt from CurrentFlume at every showing and option click.
#include <QDialog>
#include <array>
#include <string>

#include "model/FlumeRecord.h"

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace trovalin {

// Prints a text in the reports font at 12 points after three empty lines; a
// long text runs on over further pages by itself.
void PrintReportText(const std::string& text);

class ReportForm : public QDialog {
  Q_OBJECT

 public:
  explicit ReportForm(QWidget* parent = nullptr);
  // The program's window with ReportOption(option) selected first (-1: as it is).
  static void ShowModal(QWidget* parent, int option);
  static void Unload();

  void SelectReport(int option);
  void ShowReport();
  void CmdPrint_Click();
  void CmdPrintToDisk_Click();
  void CmdClipboard_Click();
  void CmdPrintSetup_Click();
  void CmdClose_Click();
  const std::string& ReportText() const { return text_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  // Builds the text of the report selected and shows it in the box.
  void BuildReport();
  // The saved-revision rule before an output; the text follows a save.
  bool ReportSavedForOutput();

  bool loaded_ = false;
  std::string text_;  // as built, with CR LF line ends
  FlumeRecord builtFrom_;  // the flume text_ was built from
  std::array<QRadioButton*, 2> option_{};
  QPlainTextEdit* box_ = nullptr;
  QPushButton* status_ = nullptr;
};

}  // namespace trovalin
