/*
 * Builds the named buttons and the Cancel/OK row of the program's dialogs and sets up modal
 * dialogs. RunModal shows a dialog, and if the dialog closed while being shown, it returns that
 * result instead of waiting.
 */
#include "ui/Dialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace trovalin {

QPushButton* CommandButton(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // With autoDefault off, a focused button does not become the default, so Enter presses it only
  // once it is made default.
  b->setAutoDefault(false);
  return b;
}

QHBoxLayout* CancelOkRow(const char* cancelCaption, bool okIsDefault, QPushButton*& cancel, QPushButton*& ok) {
  cancel = CommandButton("CmdCancel", cancelCaption);
  if (okIsDefault) {
    ok = new QPushButton("&OK");
    ok->setObjectName("CmdOK");
    ok->setDefault(true);
  } else {
    ok = CommandButton("CmdOK", "&OK");
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(cancel);
  row->addWidget(ok);
  return row;
}

void SetUpModalDialog(QDialog* dialog, const char* name, const char* caption) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(caption);
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog->setModal(true);
}

int RunModal(QDialog& dialog) {
  if (dialog.isVisible()) return dialog.exec();
  QPointer<QDialog> guard(&dialog);
  const bool wasShowModal = dialog.testAttribute(Qt::WA_ShowModal);
  // Shown as exec shows it; exec then finds it up and only waits.
  dialog.setAttribute(Qt::WA_ShowModal, true);
  // Cleared so that a dialog closed during show returns 0 unless its closing set another result.
  dialog.setResult(0);
  dialog.show();
  if (guard.isNull()) return QDialog::Rejected;
  const int result = dialog.isVisible() ? dialog.exec() : dialog.result();
  // Only if the dialog still exists is the attribute restored to what it was before.
  if (!guard.isNull()) dialog.setAttribute(Qt::WA_ShowModal, wasShowModal);
  return result;
}
}  // namespace trovalin
