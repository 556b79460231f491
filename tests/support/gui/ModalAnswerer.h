#pragma once
// Answers the modal dialogs that a window test provokes: a timer waits for the
// active modal widget and runs the test's action on it (for a QMessageBox, a
// click on the named button), recording what was shown.
#include <QDialog>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace trovalin::test {

class ModalAnswerer {
 public:
  // Each answer is used for the next modal widget that appears.
  void AnswerMessage(QMessageBox::StandardButton button);
  void Act(std::function<void(QWidget*)> action);

  // What an input box showed when it was answered.
  struct InputSeen {
    QString label, title, text;
    QPoint pos;
    QRect frame;      // where the box stood, frame included
    int editWidth = 0;  // the width of its text box
  };
  // The next modal widget must be a QInputDialog: it is recorded into `seen`, then
  // given `typed` and accepted, or cancelled when `typed` is null.
  void AnswerInput(const char* typed, InputSeen& seen);

  // Texts and titles of the message boxes seen, in order.
  QStringList texts;
  QStringList titles;
  int Pending() const { return static_cast<int>(actions_.size()); }

  ModalAnswerer();
  ~ModalAnswerer();

 private:
  void Poll();
  std::vector<std::function<void(QWidget*)>> actions_;
  // Cleared when the widget dies or hides, so a new box at the same address, or
  // the same dialog shown again, counts as new however late the timer runs.
  QPointer<QWidget> last_;
  class QTimer* timer_;
  class QObject* hideWatcher_;
};

// Renders a widget to a PNG under the build's test-output folder; returns its path.
QString SaveScreenshot(QWidget* w, const QString& name);

}  // namespace trovalin::test
