#pragma once
// The status window: a short message in a raised border without a title bar,
// as large as its design and its text need, that hides itself after a given
// number of seconds ("Loading flume" 5 s, "Flume Saved" 0.5 s, "Operation
// canceled" 1.25 s). One window for the whole program; a click on it hides it at once.
//
//   StatusForm::Instance()->ShowMessage("Flume Saved", 0.5, true);   // waits
//   StatusForm::Instance()->ShowMessage("Loading flume", 5, false);  // goes on
//   StatusForm::Instance()->HideMessage();                           // early
//
// Each showing restarts the one timer, so the timer of an earlier message never
// hides a newer one.
#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

namespace trovalin {

class StatusForm : public QDialog {
  Q_OBJECT

 public:
  static StatusForm* Instance();

  // Sets the message and its display time and shows the window; with modal
  // true the call returns when the window has hidden itself.
  void ShowMessage(const QString& text, double seconds, bool modal);
  // Hides the window now (nothing when it is hidden).
  void HideMessage();

  QLabel* StatusLabel;
  QLabel* DisplayTime;  // hidden: the display time in seconds, as text
  QTimer* Timer1;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  explicit StatusForm(QWidget* parent = nullptr);
  void Activate();
  void FitText();
  void Timer1_Timer();
  bool runningModal_ = false;
  QSize designSize_;
};

}  // namespace trovalin
