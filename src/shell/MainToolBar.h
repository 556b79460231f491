#pragma once
// The main window's toolbar: a grey strip of sixteen picture buttons in one row
// with half-button gaps between the groups, and the delayed tooltip box of our
// own. Moving onto a button arms the box; after 0.5 s (DelayTimer) it shows
// beside the button, and after 2 s (Timer1) it hides and stays off until the
// mouse moves onto another button or over the strip's background.
//
// Buttons 0..14 report their clicks, and show the picture and tip of the
// command the main window binds to each; button 15 is the what's-this
// button, pressed and dragged onto the control the user asks about.
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

#include "platform/HelpFile.h"

class QIcon;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace trovalin {

class MainToolBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kToolButtons = 16;
  static constexpr int kWhatsThisButton = 15;
  // What's-this number of toolbar button i: kToolHelpBase + i.
  static constexpr int kToolHelpBase = help::kToolbarButtons;
  // Geometry of the toolbar, in pixels.
  static constexpr int kToolBarHeight = 28;
  static constexpr int kButtonWidth = 25;
  static constexpr int kButtonHeight = 24;
  static constexpr int kWideButtonWidth = 89;  // button 14: 1332 twips

  explicit MainToolBar(QWidget* parent = nullptr);

  // Button i shows the picture, and its tip box the text, of the command it runs.
  void SetButtonCommand(int index, const QIcon& picture, const QString& toolTip);
  // The row as the main window's load lays it out, tooltips armed.
  void LayOut();
  // Buttons 2..15 exist only while a flume is open; button 5 is never shown
  // (its place in the row stays empty).
  void ShowFlumeState(bool open);

  // The tooltip steps, as the mouse and the timers drive them.
  void ToolButtonMouseMove(int index);
  void DelayTimer_Timer();
  void Timer1_Timer();
  // Hides the box and arms it again.
  void HideToolTip();

  QToolButton* SSCommand1(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
  QLineEdit* ToolTipTxt() const { return toolTipTxt_; }
  QTimer* DelayTimer() const { return delayTimer_; }
  QTimer* Timer1() const { return timer1_; }
  bool ToolTipArmed() const { return toolTipArmed_; }
  int16_t LastToolButton() const { return lastToolButton_; }
  // Left edge of button i as laid out, in (fractional) pixels.
  double ToolButtonLeft(int i) const { return buttonLeft_.at(static_cast<std::size_t>(i)); }

 Q_SIGNALS:
  void ButtonClicked(int index);
  // The what's-this button was pressed (its drag begins) and released over
  // `target` (null outside the program's windows).
  void WhatsThisPressed();
  void WhatsThisReleased(QWidget* target, const QPoint& globalPos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PositionToolButton(int index, bool noGap);
  void PositionToolTip(QToolButton* button);

  QLineEdit* toolTipTxt_ = nullptr;
  QLabel* phantomToolTipTxt_ = nullptr;  // measures the box's text
  QTimer* delayTimer_ = nullptr;
  QTimer* timer1_ = nullptr;
  std::array<QToolButton*, kToolButtons> buttons_{};
  std::array<double, kToolButtons> buttonLeft_{};
  std::array<QString, kToolButtons> buttonTags_;
  bool toolTipArmed_ = true;
  int16_t lastToolButton_ = -1;
  bool whatsThisPressed_ = false;
};

}  // namespace trovalin
