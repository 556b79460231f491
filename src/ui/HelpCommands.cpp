/*
 * Sends help requests to the handler registered in Commands() when there is one, and otherwise to
 * the one help viewer, which is made on first use and can be released at shut-down. What's-this
 * numbers are stored as a widget property and looked up from the widget under the mouse upward
 * through its containers.
 */
#include "ui/HelpCommands.h"

#include <QApplication>
#include <QCursor>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include "platform/HelpFile.h"
#include "platform/gui/HelpViewer.h"
#include "ui/WindowHooks.h"
#include "ui/WindowInstance.h"

namespace trovalin {

HelpViewer* TheHelpViewer() { return LoadedInstance<HelpViewer>(nullptr); }

HelpViewer* ExistingHelpViewer() { return ExistingInstance<HelpViewer>(); }

HelpViewer* ReleaseHelpViewer() {
  QPointer<HelpViewer>& instance = WindowInstance<HelpViewer>();
  HelpViewer* viewer = instance.data();
  // The slot is emptied before the close, so the caller now owns the viewer and the next
  // TheHelpViewer() makes a new one.
  instance = nullptr;
  if (viewer != nullptr) viewer->close();
  return viewer;
}

void ShowHelpTopic(int32_t contextNumber) {
  // A registered handler takes the request wholly; the viewer is asked only when none is set.
  if (Commands().ShowHelpTopic) {
    Commands().ShowHelpTopic(contextNumber);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TheHelpViewer()->ShowTopic(HelpFilePath(), contextNumber);
  QApplication::restoreOverrideCursor();
}

void ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged) {
  if (Commands().ShowHelpPopup) {
    Commands().ShowHelpPopup(whatsThisNumber, dragged);
    return;
  }
  TheHelpViewer()->ShowPopup(HelpFilePath(), whatsThisNumber, QCursor::pos(), dragged);
}

void SetWhatsThisNumber(QWidget* control, int32_t number) {
  if (control != nullptr) control->setProperty(kWhatsThisProperty, number);
}

int32_t WhatsThisNumberAt(QWidget* target, const QPoint& globalPos) {
  for (QWidget* w = target; w != nullptr; w = w->parentWidget()) {
    // A painted part's number comes before the widget's property; a 0 from the parts falls through
    // to that property.
    if (const auto* areas = dynamic_cast<const WhatsThisAreas*>(w)) {
      const int32_t n = areas->WhatsThisNumberAt(w->mapFromGlobal(globalPos));
      if (n > 0) return n;
    }
    bool ok = false;
    const int n = w->property(kWhatsThisProperty).toInt(&ok);
    // A missing or non-numeric property leaves ok false, and 0 or less counts as none, so the
    // search goes on to the parent.
    if (ok && n > 0) return n;
    if (w->isWindow()) break;
  }
  return 0;
}

}  // namespace trovalin
