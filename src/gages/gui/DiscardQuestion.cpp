/*
 * Close-box rule shared by dialogs: at program shutdown or with nothing changed the close is
 * accepted; otherwise a Yes/No question decides.
 */
#include "gages/gui/DiscardQuestion.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "platform/UserInterface.h"

namespace trovalin {

bool CloseAfterDiscardQuestion(QCloseEvent* e, bool changed) {
  if (QCoreApplication::closingDown() || !changed ||
      Host().Message("Do you want to discard your changes?", "", MessageIcon::None, MessageButtons::YesNo, 2) ==
          MessageAnswer::Yes) {
    e->accept();
    return true;
  }
  // Answering No ignores the event, so the dialog stays open.
  e->ignore();
  return false;
}

}  // namespace trovalin
