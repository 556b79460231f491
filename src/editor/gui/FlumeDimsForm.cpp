#include "editor/gui/FlumeDimsForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "design/DesignReview.h"
#include "editor/EndViews.h"
#include "editor/ProfileLayout.h"
#include "editor/ProfileSketch.h"
#include "editor/SectionSketch.h"
#include "editor/WaterSurface.h"
#include "hydraulics/RatingTable.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "model/AppSettings.h"
#include "platform/HelpFile.h"
#include "ui/WindowPlacement.h"
#include "ui/EntryBoxes.h"
#include "ui/AfterHandler.h"
#include "ui/ErrorReporter.h"
#include "ui/CommitBox.h"
#include "ui/HelpCommands.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"

namespace trovalin {

namespace {

FlumeDimsForm* g_loaded = nullptr;

FlumeRecord& Current() { return Document().CurrentFlume; }
float LengthFactorNow() { return Units().LengthFactor; }

PrimitiveKey Box(int i) { return {Part::BPTxt, i}; }

bool UserFocusReason(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

void PushProfileUndo(const FlumeRecord& before) {
  if (ProfileUndoDue(TopUndoCaption(), Undo().UndoEnabled)) PushUndo(before, kUndoCaptionBottomProfile);
}

}  // namespace

FlumeDimsForm* LoadedFlumeDims() { return g_loaded; }

FlumeDimsForm::FlumeDimsForm(QWidget* parent) : QWidget(parent) {
  setObjectName("FlumeDimsForm");
  setWindowTitle("Flume Dimensions");
  g_loaded = this;
  setMouseTracking(true);
  measurer_ = std::make_unique<QtTextMeasurer>(font());
  // Controls laid over the sketch are as large as their captions in this font.
  SketchControlSizes sizes;
  const QFontMetrics fm(font());
  sizes.OptionWidth = static_cast<float>(fm.horizontalAdvance("Gradual Expansion") + 32);
  sizes.OptionHeight = static_cast<float>(std::max(20, fm.height() + 6));
  sizes.CheckBoxWidth = static_cast<float>(fm.horizontalAdvance("Max WSP") + 32);
  sizes.ValueBoxHeight = static_cast<float>(std::max(20, fm.height() + 6));
  // A value box shows a six-digit value with its sign and separator whole,
  // within its frame and margins.
  sizes.ValueBoxWidth = static_cast<float>(std::max(60, fm.horizontalAdvance("-000.0000") + 12));
  sketch_ = MakeFlumeDimsSketch(measurer_.get(), SketchSurfaceSizes{}, sizes);
  sketch_.CurrentFlume = &Current();
  // The retained scenes repaint on their own; letting events run inside a
  // redraw would let a close delete this window under its own paint.
  sketch_.ProcessEvents = nullptr;
  sketch_.WaterSurfaceMenuChecked = [](int p) { return Settings().ShowWSP(p); };

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  // The bottom profile with its boxes, options and check boxes laid over it.
  auto* profile = new SketchView(&sketch_.Scene(PicProfile), this);
  profile->setObjectName("PicProfile");
  profile->setMinimumSize(480, 200);
  // A click on the picture hands the focus on to the box that had it last.
  profile->setFocusPolicy(Qt::ClickFocus);
  profile->setMouseTracking(true);
  views_[PicProfile] = profile;
  for (int i = 0; i <= 9; ++i) {
    auto* box = new QLineEdit;
    box->setObjectName(QStringLiteral("BPTxt_%1").arg(i));
    if (i == 9) {
      box->setFrame(false);
      box->setAlignment(Qt::AlignHCenter);
    }
    // A box that loses the focus because the window goes commits nothing.
    // Enter commits below, where the box then keeps its text selected.
    CommitBox::Attach(
        box,
        [this, i] {
          if (unloading_) return CommitResult::Taken;
          return ResultOfAnswers([&] { BPTxtLostFocusCustom(i, false); });
        },
        EntryKeys{false, i < 9, true});
    // The window's own handling (the tip, Enter) comes before the commit.
    box->installEventFilter(this);
    profile->Attach(Box(i), box);
    boxes_[static_cast<std::size_t>(i)] = box;
  }
  for (int p = 0; p < 2; ++p) {
    auto* check = new QCheckBox;
    check->setObjectName(QStringLiteral("ShowWSPChk_%1").arg(p));
    profile->Attach({Part::ShowWSPChk, p}, check);
    connect(check, &QCheckBox::clicked, this, [this, p] { ShowWSPChk_Click(p); });
    wspChecks_[static_cast<std::size_t>(p)] = check;
  }
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton;
    option->setObjectName(QStringLiteral("RampStyleOption_%1").arg(i));
    profile->Attach({Part::RampStyleOption, i}, option);
    connect(option, &QRadioButton::clicked, this, [this, i] { RampStyleOption_Click(i); });
    rampOptions_[static_cast<std::size_t>(i)] = option;
  }
  tip_ = new QLineEdit(profile);
  tip_->setObjectName("DimensionTipTxt2");
  tip_->setReadOnly(true);
  tip_->setFocusPolicy(Qt::NoFocus);
  tip_->setStyleSheet("QLineEdit { background: white; color: black; border: 1px solid black; }");
  tip_->installEventFilter(this);
  tip_->hide();
  profile->installEventFilter(this);
  connect(profile, &SketchView::SurfaceResized, this, [this] {
    PlaceProfileTopRow(sketch_.Scene(PicProfile), sketch_.Kind);
    ScheduleRedraw();
  });
  root->addWidget(profile, 5);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  fixLengths_ = new QPushButton("Auto-Adjust Lengths");
  fixLengths_->setObjectName("CmdFixLengths");
  connect(fixLengths_, &QPushButton::clicked, this, [this] { CmdFixLengths_Click(); });
  buttonRow->addWidget(fixLengths_);
  root->addLayout(buttonRow);

  // The sections and the end views side by side.
  auto* lower = new QHBoxLayout;
  sectionsTab_ = new QTabWidget;
  sectionsTab_->setObjectName("SectionsTab");
  static constexpr const char* kSectionTabs[] = {"&Approach Channel", "Co&ntrol Section", "&Tailwater Channel"};
  static constexpr const char* kEditCaptions[] = {"&Edit Approach Section", "&Edit Control Section",
                                                  "&Edit Tailwater Section"};
  for (int i = 0; i < 3; ++i) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* view = new SketchView(&sketch_.Scene(i));
    view->setObjectName(QStringLiteral("PicChannel_%1").arg(i));
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    view->installEventFilter(this);
    connect(view, &SketchView::SurfaceResized, this, [this] { ScheduleRedraw(); });
    views_[static_cast<std::size_t>(i)] = view;
    v->addWidget(view, 1);
    auto* edit = new QPushButton(kEditCaptions[i]);
    edit->setObjectName(QStringLiteral("CmdEditSection_%1").arg(i));
    connect(edit, &QPushButton::clicked, this, [this, i] { CmdEditSection_Click(i); });
    editButtons_[static_cast<std::size_t>(i)] = edit;
    v->addWidget(edit, 0, Qt::AlignHCenter);
    sectionsTab_->addTab(page, kSectionTabs[i]);
  }
  connect(sectionsTab_, &QTabWidget::currentChanged, this, [this] { EnableTabPictures(); });
  // Every tab caption stays readable: the tab controls claim the width of their tabs.
  KeepTabCaptionsWhole(sectionsTab_);
  lower->addWidget(sectionsTab_, 5235);

  viewsTab_ = new QTabWidget;
  viewsTab_->setObjectName("ViewsTab");
  for (int i = 3; i <= 4; ++i) {
    auto* view = new SketchView(&sketch_.Scene(i));
    view->setObjectName(QStringLiteral("PicChannel_%1").arg(i));
    connect(view, &SketchView::SurfaceResized, this, [this] { ScheduleRedraw(); });
    views_[static_cast<std::size_t>(i)] = view;
    viewsTab_->addTab(view, i == 3 ? "&Upstream View" : "Downstream &View");
  }
  reviewPage_ = new QWidget;
  reviewPage_->setObjectName("PicChannel_5");
  reviewPage_->installEventFilter(this);
  auto* rv = new QVBoxLayout(reviewPage_);
  rv->setContentsMargins(2, 2, 2, 2);
  detailedReviewLabel_ = new QLabel("Type CTRL+D for detailed design review");
  detailedReviewLabel_->setObjectName("DetailedReviewLabel");
  detailedReviewLabel_->setAlignment(Qt::AlignHCenter);
  detailedReviewLabel_->setCursor(Qt::PointingHandCursor);
  detailedReviewLabel_->installEventFilter(this);
  rv->addWidget(detailedReviewLabel_);
  reviewText_ = new QPlainTextEdit;
  reviewText_->setObjectName("VeryBriefReviewTxt");
  reviewText_->setReadOnly(true);
  reviewText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  reviewText_->installEventFilter(this);
  // The review's columns line up in the fixed-pitch font of the reports, at
  // no more than 7 points; the label above it takes that size.
  const double ownSize = reviewText_->font().pointSizeF();
  const double reviewSize = ownSize > 0 ? std::min(ownSize, 7.0) : 7.0;
  QFont fixed(Q(Settings().ReportsFont));
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  fixed.setPointSizeF(reviewSize);
  reviewText_->setFont(fixed);
  QFont small = detailedReviewLabel_->font();
  small.setPointSizeF(reviewSize);
  detailedReviewLabel_->setFont(small);
  rv->addWidget(reviewText_, 1);
  viewsTab_->addTab(reviewPage_, "Design Revie&w");
  KeepTabCaptionsWhole(viewsTab_);
  // The pointer leaving the review label for the tab control or the page around
  // it sets the label back: those report the move itself.
  for (QWidget* w : {static_cast<QWidget*>(viewsTab_), static_cast<QWidget*>(viewsTab_->tabBar())}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  reviewPage_->setMouseTracking(true);
  connect(viewsTab_, &QTabWidget::currentChanged, this, [this] {
    EnableTabPictures();
    if (viewsTab_->currentIndex() == 2) detailedReviewLabel_->setText("Type CTRL+D for detailed design review");
  });
  lower->addWidget(viewsTab_, 4035);
  root->addLayout(lower, 4);

  resize(9720 / 15, 6660 / 15);
  EnableTabPictures();
  for (int p = 1; p >= 0; --p) SetShowWSPChk(p, Settings().ShowWSP(p) ? 1 : 0);
  UpdateAllViews();
  SetWhatsThisNumbers();
  // While the window is up its own menu items have nothing to do.
  CallHook(Commands().EnableDimsCommands, false);
}

FlumeDimsForm::~FlumeDimsForm() {
  unloading_ = true;
  QObject::disconnect(frameState_);
  // Taking the pictures out of the tabs changes the tab shown: nothing to enable any more.
  QObject::disconnect(sectionsTab_, nullptr, this, nullptr);
  QObject::disconnect(viewsTab_, nullptr, this, nullptr);
  const bool current = g_loaded == this || (g_loaded == nullptr && !unloaded_);
  if (g_loaded == this) g_loaded = nullptr;
  // The pictures show the scenes of this window's sketch and tell them when
  // they go: they must go while the sketch is still there.
  for (SketchView*& view : views_) {
    delete view;
    view = nullptr;
  }
  boxes_ = {};
  tip_ = nullptr;
  // A window unloaded earlier gave the items back then (a newer window may have taken them since).
  if (current) CallHook(Commands().EnableDimsCommands, true);
}

void FlumeDimsForm::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  unloading_ = true;
  if (g_loaded == this) g_loaded = nullptr;
  CallHook(Commands().EnableDimsCommands, true);
  hide();
  // Deleted once the handler on the stack has returned, with the frame that
  // holds it inside the main window: the unload may come from one of this
  // window's own handlers.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    frame->hide();
    DeleteAfterHandlerReturns(frame);
  } else {
    DeleteAfterHandlerReturns(this);
  }
}

void FlumeDimsForm::SetWhatsThisNumbers() {
  SetWhatsThisNumber(this, help::kFlumeDimsForm);
  SketchView* profile = views_[PicProfile];
  SetWhatsThisNumber(profile, help::kPicProfile);
  profile->SetWhatsThisNumber({Part::UnitsLabel, 0}, help::kUnitsLabel);
  profile->SetWhatsThisNumber({Part::ExpStyleFrame, 0}, help::kRampStyleOption);
  for (int i = 0; i <= 9; ++i) {
    SetWhatsThisNumber(boxes_[static_cast<std::size_t>(i)], help::kBPTxt + i);
    profile->SetWhatsThisNumber({Part::Label2, i}, help::kBPTxt + i);
  }
  for (int i = 0; i < 3; ++i) {
    SetWhatsThisNumber(rampOptions_[static_cast<std::size_t>(i)], help::kRampStyleOption + i);
    SetWhatsThisNumber(editButtons_[static_cast<std::size_t>(i)], help::kCmdEditSection + i);
  }
  for (int i = 0; i < 2; ++i) SetWhatsThisNumber(wspChecks_[static_cast<std::size_t>(i)], help::kShowWSPChk + i);
  SetWhatsThisNumber(sectionsTab_, help::kSectionsTab);
  SetWhatsThisNumber(viewsTab_, help::kViewsTab);
  for (int i = 0; i < 5; ++i) SetWhatsThisNumber(views_[static_cast<std::size_t>(i)], help::kPicChannel + i);
  SetWhatsThisNumber(reviewPage_, help::kPicChannel + 5);
}

void FlumeDimsForm::Form_Resize() {
  if (unloading_) return;
  // Inside the main window the frame around the window is what is minimized.
  const QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr ? parentWidget() : this;
  CallHook(Commands().EnableDimsCommands, frame->isMinimized());
}

void FlumeDimsForm::mouseMoveEvent(QMouseEvent* event) {
  CallHook(Commands().HideToolTip);
  QWidget::mouseMoveEvent(event);
}

void FlumeDimsForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

bool FlumeDimsForm::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) {
    // A minimized frame need not resize the window inside it: follow its state too.
    QObject::disconnect(frameState_);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      frameState_ = connect(frame, &QMdiSubWindow::windowStateChanged, this, [this] { Form_Resize(); });
    }
  }
  return QWidget::event(event);
}

int FlumeDimsForm::BoxIndexOf(QObject* object) const {
  for (int i = 0; i <= 9; ++i) {
    if (boxes_[static_cast<std::size_t>(i)] == object) return i;
  }
  return -1;
}

void FlumeDimsForm::PrimeBoxes() {
  const SketchScene& sc = sketch_.Scene(PicProfile);
  for (int i = 0; i <= 9; ++i) {
    if (sc.Has(Box(i))) rules_.Prime(i, sc.Caption(Box(i)), LengthFactorNow());
  }
}

void FlumeDimsForm::RedrawProfile() {
  DrawFlumeProfile(sketch_, Current());
  PrimeBoxes();
}

void FlumeDimsForm::RedrawSections(bool controlOnly) {
  float w = 0, h = 0;
  FitSectionPictures(Current(), sketch_.Scene(PicChannel0), 1.3f, 1.3f, w, h);
  for (int i = controlOnly ? 1 : 0; i <= (controlOnly ? 1 : 2); ++i) {
    DrawSectionView(Current().Sections[i], sketch_, i, i, sketch_.Scene(i), w, h, true, SketchMode::Dimensioned,
                    Current());
  }
}

void FlumeDimsForm::RedrawEndViews() { DrawEndViews(sketch_, Current()); }

void FlumeDimsForm::RefreshBriefReview() { reviewText_->setPlainText(Q(BriefDesignReviewText(Current()))); }

void FlumeDimsForm::UpdateAllViews() {
  if (drawing_) return;
  drawing_ = true;
  redrawPending_ = false;
  Undo().UndoEnabled = false;
  try {
    RedrawProfile();
    RedrawSections(false);
    RedrawEndViews();
  } catch (const std::exception& e) {
    Undo().UndoEnabled = true;
    drawing_ = false;
    ReportTrappedError("UpdateAllViews", e);
    return;
  }
  RefreshBriefReview();
  Undo().UndoEnabled = true;
  drawing_ = false;
}

void FlumeDimsForm::ScheduleRedraw() {
  if (redrawPending_ || drawing_) return;
  redrawPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (redrawPending_) UpdateAllViews();
  });
}

void FlumeDimsForm::UnitsChanged() {
  try {
    ShowBottomProfileValues(sketch_, Current());
    PrimeBoxes();
    for (int i = 0; i < 3; ++i) {
      ShowSectionDimensions(sketch_, Current().Sections[i], SketchMode::Dimensioned, true, i);
    }
  } catch (const std::exception& e) {
    ReportTrappedError("UnitsChanged", e);
  }
  // The review states its lengths and discharges in the display units too.
  RefreshBriefReview();
}

void FlumeDimsForm::BPTxtLostFocusCustom(int index, bool initializing) {
  if (index < 0 || index > 9) return;
  QLineEdit* box = boxes_[static_cast<std::size_t>(index)];
  if (initializing) {
    rules_.Prime(index, S(box->text()), LengthFactorNow());
    return;
  }
  try {
    const FlumeRecord before = Current();
    const DimsCommit c = rules_.Commit(Current(), index, S(box->text()), LengthFactorNow());
    SketchScene& sc = sketch_.Scene(PicProfile);
    for (const auto& [i, text] : c.Texts) {
      sc.SetCaption(Box(i), text);
      QLineEdit* shown = boxes_[static_cast<std::size_t>(i)];
      shown->setText(Q(text));
      // A text longer than its box shows its beginning.
      if (!shown->hasFocus()) shown->setCursorPosition(0);
    }
    if (c.UndoDue) PushProfileUndo(before);
    if (c.Redraw != DimsRedraw::Nothing) {
      RedrawProfile();
      switch (c.Redraw) {
        case DimsRedraw::Everything:
          RedrawSections(false);
          RedrawEndViews();
          break;
        case DimsRedraw::ProfileControlEnds:
          RedrawSections(true);
          RedrawEndViews();
          break;
        case DimsRedraw::ProfileAndEndViews: RedrawEndViews(); break;
        default: break;
      }
    }
    if (c.Changed) RefreshBriefReview();
  } catch (const std::exception& e) {
    ReportTrappedError("BPTxt", e);
  }
}

void FlumeDimsForm::CmdEditSection_Click(int index) {
  HideTip();
  // The editor pushes its undo level and has every view redrawn.
  CallHook(Openers().CmdEditSection_Click, index);
}

void FlumeDimsForm::RampStyleOption_Click(int index) {
  HideTip();
  if (drawing_) return;
  try {
    const FlumeRecord before = Current();
    rules_.SelectExpansionStyle(Current(), index);
    if (Current() != before) PushProfileUndo(before);
    if (isVisible()) RedrawProfile();
    RedrawEndViews();
    RefreshBriefReview();
  } catch (const std::exception& e) {
    ReportTrappedError("RampStyleOption_Click", e);
  }
}

void FlumeDimsForm::CmdFixLengths_Click() {
  try {
    const FlumeRecord before = Current();
    if (Undo().UndoEnabled) PushUndo(before, kUndoCaptionLengthAdjustments);
    AutoAdjustLengths(Current());
    RefreshBriefReview();
    RedrawProfile();
  } catch (const std::exception& e) {
    ReportTrappedError("CmdFixLengths_Click", e);
  }
}

int FlumeDimsForm::ShowWSPChkValue(int index) const {
  const SketchScene& sc = sketch_.Scene(PicProfile);
  const PrimitiveKey key{Part::ShowWSPChk, index};
  return sc.Has(key) ? sc.Value(key) : 0;
}

void FlumeDimsForm::SetShowWSPChk(int index, int value) {
  SketchScene& sc = sketch_.Scene(PicProfile);
  const PrimitiveKey key{Part::ShowWSPChk, index};
  if (sc.Has(key)) sc.SetValue(key, value);
  views_[PicProfile]->Sync();
}

void FlumeDimsForm::ShowWSPChk_Click(int index) {
  HideTip();
  // A click turns a ticked or a grey box off and an empty one on, whatever
  // state the check box itself moved on to: the grey state is the drawing's
  // answer, never a step the user clicks through.
  const int boxOn = ShowWSPChkValue(index) == 0 ? 1 : 0;
  SetShowWSPChk(index, boxOn);
  if (Settings().ShowWSP(index) != (boxOn != 0)) {
    if (Commands().mnuShowWSP_Click) {
      Commands().mnuShowWSP_Click(index);
    } else {
      // Without a main window the box is the setting.
      Settings().ShowWSP(index) = boxOn != 0;
      DrawWaterSurfaces();
    }
  }
}

void FlumeDimsForm::DrawWaterSurfaces() {
  try {
    PlaceProfileCaptions(sketch_, Current());
    DrawWaterSurfaceProfiles(Current(), sketch_);
  } catch (const std::exception& e) {
    ReportTrappedError("DrawWaterSurfaceProfiles", e);
  }
}

void FlumeDimsForm::PreviewFlume(const FlumeRecord& flume, bool sectionsChanged) {
  try {
    DrawFlumeProfile(sketch_, flume);
    if (sectionsChanged) {
      float w = 0, h = 0;
      FitSectionPictures(flume, sketch_.Scene(PicChannel0), 1.3f, 1.3f, w, h);
      for (int i = 0; i < 3; ++i) {
        DrawSectionView(flume.Sections[i], sketch_, i, i, sketch_.Scene(i), w, h, true, SketchMode::Dimensioned, flume);
      }
      DrawEndViews(sketch_, flume);
    }
  } catch (const std::exception& e) {
    ReportTrappedError("PreviewFlume", e);
  }
}

int FlumeDimsForm::CurrentSectionTab() const { return sectionsTab_->currentIndex(); }

void FlumeDimsForm::EnableTabPictures() {
  for (int i = 0; i < 3; ++i) views_[static_cast<std::size_t>(i)]->setEnabled(i == sectionsTab_->currentIndex());
  for (int i = 0; i < 2; ++i) views_[static_cast<std::size_t>(3 + i)]->setEnabled(i == viewsTab_->currentIndex());
  reviewPage_->setEnabled(viewsTab_->currentIndex() == 2);
}

void FlumeDimsForm::ShowTip(int index) {
  if (tipPinned_ || (tip_->isVisible() && tipBox_ == index)) return;
  tipBox_ = index;
  const QString text = Q(DimensionTip(index, Current()));
  tip_->setText(text);
  const QFontMetrics fm(tip_->font());
  const int tipWidth = fm.horizontalAdvance(text) + 8;
  const int tipHeight = fm.height() + 6;
  tip_->resize(tipWidth, tipHeight);
  // From where the box is shown: a redraw that moved it (the commit of the
  // box the focus came from) has not yet moved its widget.
  views_[PicProfile]->Sync();
  const QRect box = boxes_[static_cast<std::size_t>(index)]->geometry();
  const int profileWidth = views_[PicProfile]->width();
  int top = 0;
  if (index == 0 || index == 9) {
    top = box.top() + static_cast<int>(1.1 * box.height());
  } else if (index == 6) {
    top = box.top();
  } else {
    top = box.top() - static_cast<int>(1.1 * tipHeight);
  }
  int left = box.left();
  if (index == 1 || index == 6 || index == 8) {
    left = box.left() + static_cast<int>(1.05 * box.width());
  } else if (index == 7) {
    left = box.right() - tipWidth - static_cast<int>(0.005 * profileWidth);
  } else if (left + tipWidth > profileWidth) {
    left = box.right() - tipWidth;
  }
  tip_->move(std::max(0, left), std::max(0, top));
  boxes_[static_cast<std::size_t>(index)]->raise();
  tip_->raise();
  tip_->show();
}

void FlumeDimsForm::HideTip() {
  tip_->hide();
  tipPinned_ = false;
}

bool FlumeDimsForm::eventFilter(QObject* watched, QEvent* event) {
  // A box that loses the focus because the window goes commits nothing.
  if (unloading_) return false;
  const int index = BoxIndexOf(watched);
  if (index >= 0) {
    QLineEdit* box = boxes_[static_cast<std::size_t>(index)];
    switch (event->type()) {
      case QEvent::FocusIn: {
        focusedBox_ = index;
        SelectAllText(box);
        // Once more after the click that gave the focus has placed its cursor.
        QPointer<QLineEdit> entered = box;
        QTimer::singleShot(0, box, [entered] {
          if (entered != nullptr && entered->hasFocus()) SelectAllText(entered);
        });
        // A box that takes the focus only because the window came up or to
        // the front pins no tip over the drawing: only the user's own moves
        // into a box (Tab, the mouse, an access key) do.
        if (!UserFocusReason(static_cast<QFocusEvent*>(event)->reason())) break;
        tipPinned_ = false;
        ShowTip(index);
        tipPinned_ = true;
        break;
      }
      case QEvent::FocusOut:
        HideTip();
        break;
      case QEvent::Enter: ShowTip(index); break;

      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          // Commits and keeps the focus in the box.
          if (auto* entry = CommitBox::Of(box)) entry->Commit();
          SelectAllText(box);
          return true;
        }
        break;
      }
      default: break;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (watched == tip_ && event->type() == QEvent::MouseButtonPress) {
    HideTip();
    return true;
  }
  if (watched == views_[PicProfile]) {
    if (event->type() == QEvent::MouseMove) {
      if (!tipPinned_) tip_->hide();
      CallHook(Commands().HideToolTip);
    }
    if (event->type() == QEvent::FocusIn) {
      QLineEdit* box = boxes_[static_cast<std::size_t>(focusedBox_)];
      if (box->isVisible()) box->setFocus(static_cast<QFocusEvent*>(event)->reason());
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (watched == views_[static_cast<std::size_t>(i)] && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      CallHook(Commands().PopupSectionMenu, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return true;
    }
  }
  if (watched == detailedReviewLabel_) {
    if (event->type() == QEvent::Enter) detailedReviewLabel_->setText("Click here for detailed design review");
    if (event->type() == QEvent::MouseButtonRelease) CallHook(Commands().mnuDesignReview_Click);
  }
  const bool moved = event->type() == QEvent::Enter || event->type() == QEvent::MouseMove;
  const bool overViews = viewsTab_ != nullptr && (watched == viewsTab_ || watched == viewsTab_->tabBar()) &&
                         viewsTab_->currentIndex() == 2;
  if (moved && (watched == reviewText_ || watched == reviewPage_ || overViews)) {
    detailedReviewLabel_->setText("Type CTRL+D for detailed design review");
  }
  return QWidget::eventFilter(watched, event);
}

void FlumeDimsForm::closeEvent(QCloseEvent* event) {
  // Closing the window closes the flume; a cancelled Close keeps both.
  if (g_loaded == this && Document().FlumeOpen && Commands().mnuClose_Click) {
    g_loaded = nullptr;
    Commands().mnuClose_Click();
    if (Document().FlumeOpen) {
      g_loaded = this;
      event->ignore();
      return;
    }
  }
  g_loaded = nullptr;
  event->accept();
  // The frame closes with the window and goes once the handler has returned.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) DeleteAfterHandlerReturns(frame);
}

}  // namespace trovalin
