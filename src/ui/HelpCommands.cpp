#include "ui/HelpCommands.h"

#include <QApplication>
#include <QCursor>

#include "platform/HelpFile.h"
#include "platform/gui/HelpViewer.h"
#include "ui/WindowHooks.h"

namespace trovalin {

void ShowHelpTopic(int32_t contextNumber) {
  if (Commands().ShowHelpTopic) {
    Commands().ShowHelpTopic(contextNumber);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  HelpViewer::Instance()->ShowTopic(HelpFilePath(), contextNumber);
  QApplication::restoreOverrideCursor();
}

void ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged) {
  if (Commands().ShowHelpPopup) {
    Commands().ShowHelpPopup(whatsThisNumber, dragged);
    return;
  }
  HelpViewer::Instance()->ShowPopup(HelpFilePath(), whatsThisNumber, QCursor::pos(), dragged);
}

}  // namespace trovalin
