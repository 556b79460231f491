#pragma once
// The Flume Dimensions window: the working window of an open flume, a
// maximized child of the main window that lives exactly while a flume is
// open. The bottom profile with its ten value boxes on top; below it the three
// dimensioned sections with their edit buttons, and the two end views with the
// brief design review. Every edit acts on CurrentFlume and pushes its undo
// level; closing the window closes the flume.
#include <QWidget>
#include <array>
#include <memory>

#include "editor/FlumeDimsRules.h"
#include "editor/SketchWindow.h"
#include "editor/gui/SketchView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace trovalin {

class FlumeDimsForm : public QWidget {
  Q_OBJECT

 public:
  explicit FlumeDimsForm(QWidget* parent = nullptr);
  ~FlumeDimsForm() override;
  // Takes the window away without running Close; it is deleted once the
  // handler on the stack has returned.
  void Unload();

  // With `initializing` only remembers box i's value; otherwise commits it.
  void BPTxtLostFocusCustom(int index, bool initializing);
  void CmdEditSection_Click(int index);
  // The main window's "&Dimensions" items are enabled exactly while this
  // window is minimized.
  void Form_Resize();
  // Redraws the profile, the sections, the end views and the review.
  void UpdateAllViews();
  // Shows every value, unit name and dimension text in the new display units.
  void UnitsChanged();
  // ShowWSPChk(i): 0 off, 1 on, 2 on but not drawable.
  int ShowWSPChkValue(int index) const;
  void SetShowWSPChk(int index, int value);
  void DrawWaterSurfaces();
  int CurrentSectionTab() const;
  // Shows a property dialog's unconfirmed copy: its profile and, when its
  // control section changed, its sections and end views.
  void PreviewFlume(const FlumeRecord& flume, bool sectionsChanged);

  SketchWindow& Sketch() { return sketch_; }
  QLineEdit* BPTxt(int index) const { return boxes_[static_cast<std::size_t>(index)]; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  int BoxIndexOf(QObject* object) const;
  void RedrawProfile();
  void RedrawSections(bool controlOnly);
  void RedrawEndViews();
  void RefreshBriefReview();
  void PrimeBoxes();
  void ShowTip(int index);
  void HideTip();
  void RampStyleOption_Click(int index);
  void ShowWSPChk_Click(int index);
  void CmdFixLengths_Click();
  void EnableTabPictures();
  void ScheduleRedraw();
  void SetWhatsThisNumbers();

  std::unique_ptr<QtTextMeasurer> measurer_;
  SketchWindow sketch_;
  FlumeDimsRules rules_;
  std::array<SketchView*, kSceneCount> views_{};
  std::array<QLineEdit*, 10> boxes_{};
  std::array<QCheckBox*, 2> wspChecks_{};
  std::array<QRadioButton*, 3> rampOptions_{};
  std::array<QPushButton*, 3> editButtons_{};
  QPushButton* fixLengths_ = nullptr;
  QTabWidget* sectionsTab_ = nullptr;
  QTabWidget* viewsTab_ = nullptr;
  QWidget* reviewPage_ = nullptr;
  QLabel* detailedReviewLabel_ = nullptr;
  QPlainTextEdit* reviewText_ = nullptr;
  QLineEdit* tip_ = nullptr;
  int focusedBox_ = 0;
  bool tipPinned_ = false;
  int tipBox_ = -1;
  bool redrawPending_ = false;
  bool drawing_ = false;
  bool unloading_ = false;
  bool unloaded_ = false;  // Unload ran: the menus have their items back
  QMetaObject::Connection frameState_;
};

// The window of the open flume, when it is loaded.
FlumeDimsForm* LoadedFlumeDims();

}  // namespace trovalin
