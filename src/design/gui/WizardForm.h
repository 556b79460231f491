#pragma once
// "Flume Wizard": a small modeless tool window that stays on top of the
// program's windows and leads the user through the nine steps of the open
// flume's data, opening for each step the dialog that edits it. Its rules
// live in design/WizardSteps; the window shows them and runs the steps
// through the hooks of the other windows.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "design/WizardSteps.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace trovalin {

class WizardForm : public QWidget {
  Q_OBJECT
 public:
  // The loaded wizard, loaded first when needed (the hook's opener).
  static WizardForm* Instance();
  static WizardForm* Loaded();
  // Unloads it from code, asking nothing (closing the flume).
  static void Unload();
  // Ticks again the water-surface boxes that step 1 unticked.
  void GiveBackDisplayChoices();

  void ShowWizardStep(int step);
  void SetWizardLayout(WizardLayoutMode mode);
  const WizardSteps& Steps() const { return steps_; }
  // On the screen: the heading and the lines of the current step's
  // instructions, which a step's dialog leaves in view.
  QRect InstructionsFrame() const;
  WizardLayoutMode LayoutMode() const { return layoutMode_; }

  QLabel* Label1_0;
  QPlainTextEdit* Text1;
  QWidget* Picture1;
  std::array<QCheckBox*, kWizardSteps + 1> Check1{};
  std::array<QLabel*, kWizardSteps + 1> Label1{};
  QPlainTextEdit* Text2;
  std::array<QPushButton*, 4> WizardButton{};

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  explicit WizardForm(QWidget* parent);
  ~WizardForm() override;
  void WizardButton_Click(int index);
  // The question before a close by the user; false keeps the wizard open.
  bool ConfirmClose();
  WizardStepCommands Commands();
  // The enabled button whose access key the key is, or null.
  QPushButton* AccessKeyButton(const QKeyEvent* key) const;
  void PlaceControls(WizardLayoutMode mode);
  void DockOnSectionTabs();
  // Runs a step's command; the first dialog it opens is placed clear of the
  // instructions (the wizard moving too when it must, and back afterwards).
  void RunStepDialog(const std::function<void()>& command);
  void MakeRoomForDialog(QWidget* dialog);
  // Where the screen has no room for the dialog beside the whole wizard: the
  // wizard shows its heading and instructions only, wrapped to the strip of
  // `room` (on the screen) beside the dialog; false when the strip is too
  // narrow or too low for them. RestoreAfterDialog undoes it.
  bool ShowInstructionsOnly(const QRect& room);
  void RestoreAfterDialog();

  WizardSteps steps_;
  WizardLayoutMode layoutMode_ = WizardLayoutMode::Unset;
  QGridLayout* grid_;
  QWidget* buttonRow_;
  QRect fullGeometry_;  // the window's place and size saved for the full layout
  bool unloadingFromCode_ = false;
  // Where the wizard stood before a step's dialog moved it.
  std::optional<QPoint> placeBeforeDialog_;
  std::optional<QRect> geometryBeforeInstructionsOnly_;
  QString textBeforeInstructionsOnly_;  // the instructions as broken into lines, unwrapped
  QSize text1Minimum_;
};

}  // namespace trovalin
