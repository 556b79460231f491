#pragma once
// One window that is both the start-up splash and the about box.
//
// Start-up:   SplashForm::Instance() creates it (its three-second clock starts
//             then); ShowSplash() shows it without waiting when the command
//             line is empty.
// Commands that close the splash (New, Open, recent files, Close, Printer
// Setup) call CloseSplash(): it returns once the splash has been up for 3 s.
// Help "&About Trovalin": ShowAbout() shows it as a modal about box, also
// while the start-up splash is still up.
#include <QDialog>
#include <functional>

#include "platform/RangeArray.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QUrl;

namespace trovalin {

// The window is the about box rather than the splash.
extern bool AboutMode;

class SplashForm : public QDialog {
  Q_OBJECT

 public:
  static SplashForm* Instance();

  void ShowSplash();
  void CloseSplash();
  void ShowAbout();
  // Every link box's text in the window-text colour.
  void ResetWebLinkColors();

  // How a web address is opened (the desktop's browser); tests replace it.
  static void SetUrlOpener(std::function<void(const QUrl&)> opener);
  // The clock of the minimum showing time, in seconds; tests may replace it
  // (empty: the monotonic clock). A load time kept from the clock it replaces
  // is dropped: the window counts as up long enough.
  static void SetClock(std::function<double()> clock);

  double SplashLoadTime = 0;  // when the window was loaded, on the monotonic clock

  QLabel* TitleLabel;
  QLabel* VersionLabel;
  RangeArray<QLabel*, 0, 0> ExplanationLabel{};
  QLabel* HowToBeginLbl;
  QLabel* FlumeImage;
  QLabel* VeskImage;
  QLabel* QirImage;
  QLabel* YeltImage;
  RangeArray<QLabel*, 0, 1> VeskLabel{};
  RangeArray<QLabel*, 0, 1> QirLabel{};
  RangeArray<QLabel*, 0, 1> YeltLabel{};
  RangeArray<QLabel*, 0, 3> AuthorsLabel{};
  RangeArray<QLineEdit*, 0, 3> WebLbl{};
  QPushButton* CmdOK;
  QPushButton* DetailsButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;

 private:
  explicit SplashForm(QWidget* parent = nullptr);
  void ApplyMode();
  void CmdOK_Click();
  void DetailsButton_Click();
  void WebLbl_Click(int index);
  void WaitForMinimumTime();
  bool closing_ = false;
};

}  // namespace trovalin
