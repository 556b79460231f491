#include "shell/DocumentDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>

#include "ui/ComDialogForm.h"
#include "shell/DocumentCommands.h"
#include "shell/NewFlumeFrm.h"
#include "ui/Dialogs.h"

namespace trovalin {

namespace {

QWidget* DialogParent() {
  if (QWidget* w = QApplication::activeWindow()) return w;
  return MainWindow().Window;
}

}  // namespace

std::optional<std::string> ChooseFlumeFileDialog(const std::string& startFolder) {
  // The file must exist; no read-only box, explorer style, long names.
  return ComDialogForm::ShowFileDialog(FileDialogComponent::CMDialogFLMFileOpen, 0x281004, startFolder, "",
                                       DialogParent());
}

std::optional<std::string> ChooseSaveFlumeDialog(const std::string& startFolder, const std::string& fileName) {
  // Ask before replacing a file; no read-only box, explorer style, long names.
  return ComDialogForm::ShowFileDialog(FileDialogComponent::CMDialogFileSave, 0x280006, startFolder, fileName,
                                       DialogParent());
}

NewFlumeChoice AskNewFlumeChoice() {
  NewFlumeFrm* dialog = NewFlumeFrm::Instance();
  RunModal(*dialog);
  NewFlumeChoice choice;
  choice.Go = dialog->CheckGo->isChecked();
  choice.CopyOfExisting = dialog->OptionStartingFlume[0]->isChecked();
  choice.UseWizard = dialog->CheckUseWizard->isChecked();
  return choice;
}

}  // namespace trovalin
