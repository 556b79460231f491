#include "shell/UserNameInput.h"

#include <QApplication>
#include <QInputDialog>

#include "model/AppState.h"
#include "model/AppSettings.h"

namespace trovalin {

void AskUserName(QWidget* parent) {
  QInputDialog dialog(parent != nullptr ? parent : QApplication::activeWindow());
  dialog.setObjectName("UserNameInput");
  dialog.setWindowTitle("Trovalin");
  dialog.setLabelText("Enter user name");
  dialog.setTextValue(QString::fromStdString(App().UserName));
  // Centred on the window it is asked from, clear of the main window's menu bar.
  if (QWidget* over = dialog.parentWidget()) {
    dialog.adjustSize();
    const QRect area = over->window()->frameGeometry();
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
  }
  const bool ok = dialog.exec() == QDialog::Accepted;
  ApplyUserNameAnswer(ok ? dialog.textValue().toStdString() : std::string());
}

}  // namespace trovalin
