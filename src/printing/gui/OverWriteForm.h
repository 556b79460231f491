#pragma once
// The "File Exists" dialog of the "Print to Disk" commands: append to the
// existing file, overwrite it, or cancel. It cannot be closed without one of
// its three answers.
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

namespace trovalin {

class OverWriteMessage;

class OverWriteForm : public QDialog {
  Q_OBJECT

 public:
  explicit OverWriteForm(QWidget* parent = nullptr);

  // The existing file the message names (the hidden label PassToOverWrite).
  void SetExistingFile(const QString& path);
  QPushButton* ResultBtn(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

  // Shows the dialog modally and returns the answer (OverwriteChoice).
  int16_t Ask(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void ResultBtn_Click(int index);

  OverWriteMessage* message_;
  QLabel* passToOverWrite_;
  std::array<QPushButton*, 3> buttons_{};
};

}  // namespace trovalin
