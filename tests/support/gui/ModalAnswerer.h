#pragma once
// Answers the modal dialogs that a window test provokes: a timer waits for the
// active modal widget and runs the test's action on it (for a QMessageBox, a
// click on the named button), recording what was shown.
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace trovalin::test {

class ModalAnswerer {
 public:
  // Each answer is used for the next modal widget that appears. A message box
  // is kept as <picture>.png first when a picture is named (SaveScreenshot).
  void AnswerMessage(QMessageBox::StandardButton button, const QString& picture = {});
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

  // The window the test works in: a question over it leaves it the active
  // modal window again once answered, and it is then no new window to
  // answer (an answer waiting for the next question is kept for it).
  void PassOver(QWidget* w) { passOver_ = w; }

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
  QPointer<QWidget> passOver_;
  class QTimer* timer_;
  class QObject* hideWatcher_;
};

// The folder named by TROVALIN_TEST_SHOTS, where a developer who wants to look
// at what the window tests show has their pictures kept; "" when it is not set,
// and then the tests keep no picture anywhere.
QString ShotsFolder();

// Paints a widget into an image as the screen would (so that its painting runs,
// under the sanitizers too) and keeps it as <name>.png in ShotsFolder() when one
// is named. Returns the picture's path, or "" when none was kept.
QString SaveScreenshot(QWidget* w, const QString& name);
// Keeps a picture as <name>.png in ShotsFolder() when one is named.
void KeepPicture(const QImage& picture, const QString& name);

}  // namespace trovalin::test
