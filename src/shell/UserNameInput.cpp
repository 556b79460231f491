#include "shell/UserNameInput.h"

#include <QApplication>
#include <QInputDialog>

#include "model/AppState.h"
#include "platform/AppSettings.h"
#include "ui/FormHelpers.h"

namespace trovalin {

void AskUserName(QWidget* parent) {
  QInputDialog dialog(parent != nullptr ? parent : QApplication::activeWindow());
  dialog.setObjectName("UserNameInput");
  dialog.setWindowTitle("Trovalin");
  dialog.setLabelText("Enter user name");
  dialog.setTextValue(QString::fromStdString(App().UserName));
  // 240 twips from the left and 480 from the top of the screen.
  const QRect screen = AvailableScreenArea(&dialog);
  const QRect at = TwipsToPixels(240, 480, 0, 0);
  dialog.move(screen.topLeft() + at.topLeft());
  const bool ok = dialog.exec() == QDialog::Accepted;
  ApplyUserNameAnswer(ok ? dialog.textValue().toStdString() : std::string());
}

}  // namespace trovalin
