#include "shell/DocumentDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "shell/DocumentCommands.h"

namespace trovalin {

namespace {

const QStringList kFlumeFilters = {"Flume Files (*.Flm)", "All Files (*.*)"};

QWidget* DialogParent() {
  if (QWidget* w = QApplication::activeWindow()) return w;
  return MainWindow().Window;
}

std::optional<std::string> RunFileDialog(QFileDialog& dialog) {
  dialog.setNameFilters(kFlumeFilters);
  dialog.setOption(QFileDialog::DontUseNativeDialog, false);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  return files.front().toStdString();
}

}  // namespace

std::optional<std::string> ChooseFlumeFileDialog(const std::string& startFolder) {
  QFileDialog dialog(DialogParent(), "Open Flume", QString::fromStdString(startFolder));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog);
}

std::optional<std::string> ChooseSaveFlumeDialog(const std::string& startFolder, const std::string& fileName) {
  QFileDialog dialog(DialogParent(), "Save Flume", QString::fromStdString(startFolder));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!fileName.empty()) dialog.selectFile(QString::fromStdString(fileName));
  return RunFileDialog(dialog);
}

NewFlumeChoice AskNewFlumeChoice() { return {}; }

}  // namespace trovalin
