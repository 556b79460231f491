/*
 * Builds the four pages of the rating window (table choices, standard rating table, H-Q graph,
 * ditchrider's table) plus the output buttons and popup menus, and hands every edit and click to a
 * RatingFormRules object that holds the table state. Opening a page computes its table only when
 * it is stale: pages 1 and 2 share the standard table from UpdateRatingTable, and page 3 uses
 * ComputeDitchTable. The result then fills a grid or draws the graph. Load must run after the
 * Build methods, because it sets the controls they create. Grids render from shared copies of the
 * rows, and each output action first asks whether the flume is saved and then refreshes a stale
 * page.
 */
#include "rating/gui/RatingForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <ctime>
#include <memory>

#include "hydraulics/Conditions.h"
#include "model/AppState.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "ui/GraphWidget.h"
#include "printing/ReportText.h"
#include "printing/gui/PrintServices.h"
#include "rating/GraphConventions.h"
#include "rating/gui/RatingOutputs.h"
#include "ui/ErrorReporter.h"
#include "ui/WindowPlacement.h"
#include "ui/BusyPointer.h"
#include "ui/CommitBox.h"
#include "ui/Topmost.h"
#include "ui/QtText.h"
#include "ui/TextBoxWidth.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {

namespace {

// Runs a handler, passing a run-time failure to the error reporter under its name.
template <class F>
void Trapped(const char* handler, F&& f) {
  // Only failures derived from std::exception are caught and reported; anything else propagates
  // out of the handler.
  try {
    f();
  } catch (const std::exception& e) {
    ReportTrappedError(handler, e);
  }
}

// Consumes right-button releases on the watched object and hands their keyboard modifiers to the
// action; every other event passes on unchanged.
class RightClickFilter : public QObject {
 public:
  RightClickFilter(QObject* parent, std::function<void(Qt::KeyboardModifiers)> action)
      : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() == Qt::RightButton) {
        action_(m->modifiers());
        // Returning true keeps the release from reaching the button, so a right click does not
        // also fire its left-click handler.
        return true;
      }
    }
    return false;
  }

 private:
  std::function<void(Qt::KeyboardModifiers)> action_;
};

}  // namespace

// The order of the tab captions fixes the page indices 0 to 3 that CurrentPage, TabClick,
// PageStale and the output handlers test.
RatingForm::RatingForm(QWidget* parent) : RatingWindow(parent, "RatingForm", "Rating Tables") {
  auto* layout = new QVBoxLayout(this);
  AddTabs(layout, {"Table &Choices", "&Rating Table", "H-Q &Graph", "&Ditchrider's Ta&ble"});
  BuildChoicesPage(Picture1[0]);
  BuildTablePage(Picture1[1]);
  BuildGraphPage(Picture1[2]);
  BuildDitchPage(Picture1[3]);
  BuildButtons();
  // Load comes last because it ticks the radio buttons, parameter boxes and graph lists that the
  // Build methods created, and it is also where rules_ is created.
  Load();
}

RatingForm::~RatingForm() = default;

void RatingForm::BuildChoicesPage(QWidget* page) {
  auto* grid = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* typeBox = new QGroupBox("Table Type", page);
  auto* typeLayout = new QVBoxLayout(typeBox);
  const char* opts[] = {"Head-Discharge   ( &H-Q )", "Discharge-Head   ( &Q-H )"};
  for (int i = 0; i < 2; ++i) {
    auto* o = new QRadioButton(opts[i], typeBox);
    o->setObjectName(QString("TableOpt_%1").arg(i));
    typeLayout->addWidget(o);
    // The button's index is the table kind passed to TableTypeClick, and Activate checks
    // TableOpt[r.Kind()], so index 0 is H-Q and index 1 is Q-H.
    TableOpt[static_cast<std::size_t>(i)] = o;
    connect(o, &QRadioButton::clicked, this, [this, i] {
      Trapped("TableOpt_Click", [&] {
        rules_->TableTypeClick(static_cast<int16_t>(i));
        ShowBoxes();
      });
    });
  }
  // This is only a default; Load then checks the button for the flume's stored table kind.
  TableOpt[0]->setChecked(true);
  left->addWidget(typeBox);

  auto* rangeBox = new QGroupBox("Range", page);
  auto* rl = new QGridLayout(rangeBox);
  RangeLabel = new QLabel("Discharge or Head", rangeBox);
  RangeLabel->setObjectName("RangeLabel");
  rl->addWidget(RangeLabel, 0, 0, 1, 2);
  const char* labels[] = {"Mi&nimum", "Ma&ximum", "&Increment"};
  // Each box is stored through these pointers into its member field; the loop index is also cast
  // to the RatingBox that ShowBoxes pairs with each field, so these three arrays must stay in the
  // order min, max, increment.
  QLineEdit** boxes[] = {&RangeMinTxt, &RangeMaxTxt, &RangeIncrementTxt};
  const char* names[] = {"RangeMinTxt", "RangeMaxTxt", "RangeIncrementTxt"};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(labels[i], rangeBox);
    auto* box = new QLineEdit(rangeBox);
    box->setObjectName(names[i]);
    box->setAlignment(Qt::AlignRight);
    label->setBuddy(box);
    rl->addWidget(label, i + 1, 0);
    rl->addWidget(box, i + 1, 1);
    *boxes[i] = box;
    ConnectRangeBox(box, static_cast<RatingBox>(i));
  }
  cmdSmartRange = new QPushButton("S&mart Range", rangeBox);
  cmdSmartRange->setObjectName("cmdSmartRange");
  rl->addWidget(cmdSmartRange, 4, 0, 1, 2);
  connect(cmdSmartRange, &QPushButton::clicked, this, [this] {
    Trapped("cmdSmartRange_Click", [&] {
      rules_->ApplySmartRange(rules_->Kind(), true);
      // ShowBoxes rewrites all five range and ditch boxes from rules_, so whatever the smart range
      // changed shows at once.
      ShowBoxes();
    });
  });
  left->addWidget(rangeBox);
  left->addStretch(1);
  grid->addLayout(left, 2);

  QGroupBox* params = AddColumnFrame(
      page, {"Discharge (Q)", "Water Level at Gage (h1)"},
      "Rating tables may not fit on the printed page if you select more than 8 columns of additional data.",
      "#ffff80", [this](int box) { ColumnBoxClicked(box); },
      [this](bool all) {
        // SelectAllColumns reports whether the too-many-columns notice is due; the boxes 2 to 14
        // are then reticked from rules_, while boxes 0 and 1 (Q and h1) are left as they are.
        const bool notice = rules_->SelectAllColumns(all);
        for (int b = 2; b <= 14; ++b) {
          // With the box's signals blocked, setting it does not run the per-box click path for
          // each of the thirteen boxes.
          QSignalBlocker block(ParamChk[static_cast<std::size_t>(b)]);
          ParamChk[static_cast<std::size_t>(b)]->setChecked(rules_->Boxes()[b] > 0);
        }
        // The mask is written to the settings on every change, so the next Load restores the same
        // columns.
        Settings().RatingColumnMask = rules_->ColumnMask();
        if (notice) ShowTooManyNotice();
      });
  grid->addWidget(params, 3);
}

void RatingForm::ConnectRangeBox(QLineEdit* box, RatingBox which) {
  MakeEntryBox(
      box,
      [this, which] {
        // rules_ exists only once Load has run, so a commit arriving earlier is ignored.
        if (!rules_) return;
        rules_->CommitBox(which);
        ShowBoxes();
      },
      true);
  // textEdited fires only for user typing, not for setText, so ShowBoxes rewriting the boxes after
  // each keystroke does not feed back into this handler.
  connect(box, &QLineEdit::textEdited, this, [this, which](const QString& t) {
    rules_->SetBoxText(which, S(t));
    ShowBoxes();
  });
}

void RatingForm::BuildTablePage(QWidget* page) {
  auto* l = new QVBoxLayout(page);
  // The callback runs when the current cell changes, so the warnings box follows the selected row.
  ResultGrid = AddResultGrid(l, page, "ResultGrid", 1, [this] { ShowRowWarnings(); });
  ErrDescriptionTxt[0] = AddWarnings(l, page, "ErrDescriptionTxt_0", "Err&ors", "ErrorMsgs_0", ErrorMsgs[0]);
  // Label1 is the reference label that GridHeaderHeight uses for both the rating and the
  // ditchrider's grid headers.
  Label1 = ErrDescriptionTxt[0];
}

void RatingForm::BuildGraphPage(QWidget* page) {
  auto* l = new QVBoxLayout(page);
  // Each list is as wide as its longest entry, so a chosen quantity is always
  // read whole: the two left-axis lists on one row, the right axis's below.
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel("Left Axis Parameters", page), 0, 0);
  lists->addWidget(new QLabel("Right Axis", page), 1, 0);
  for (int i = 0; i < 3; ++i) {
    auto* c = new QComboBox(page);
    c->setObjectName(QString("GraphList_%1").arg(i));
    // Each list holds kRatingGraphQuantities + 1 entries with index 0 included; Load clamps saved
    // indices to this same range.
    for (int q = 0; q <= kRatingGraphQuantities; ++q) c->addItem(Q(RatingGraphListText(q)));
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    GraphList[static_cast<std::size_t>(i)] = c;
    // i / 2 and 1 + i % 2 put lists 0 and 1 on row 0 in columns 1 and 2, and list 2 on row 1 in
    // column 1, beside the sync check box in column 2.
    lists->addWidget(c, i / 2, 1 + i % 2);
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, i] { GraphListClick(i); });
  }
  SyncAxesCheck = new QCheckBox("Synchroni&ze Y Axes", page);
  SyncAxesCheck->setObjectName("SyncAxesCheck");
  lists->addWidget(SyncAxesCheck, 1, 2);
  lists->setColumnStretch(3, 1);
  connect(SyncAxesCheck, &QCheckBox::clicked, this, [this](bool on) {
    Settings().RatingGraphSyncAxes = on;
    graphChoices_.SyncAxes = on;
    // Clearing GraphDrawn makes GraphRatingData redraw instead of returning early.
    rules_->GraphDrawn = false;
    SetBusyPointer(true);
    GraphRatingData(false, false);
    SetBusyPointer(false);
  });
  l->addLayout(lists);
  // The graph widget calls back with forced and printing, the same flags GraphRatingData takes.
  RatingGraph = AddGraph(l, page, "RatingGraph", [this](bool forced, bool printing) { GraphRatingData(forced, printing); });
  ErrDescriptionTxt[1] = AddWarnings(l, page, "ErrDescriptionTxt_1", "Err&ors", "ErrorMsgs_1", ErrorMsgs[1]);
}

void RatingForm::BuildDitchPage(QWidget* page) {
  auto* l = new QVBoxLayout(page);
  auto* top = new QGridLayout;
  const auto entry = [&](const char* caption, const char* name, int row, int unit, QLineEdit*& box) {
    auto* label = new QLabel(caption, page);
    box = new QLineEdit(page);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    label->setBuddy(box);
    top->addWidget(label, row, 0);
    top->addWidget(box, row, 1);
    // Each entry row gets its own unit label; "meters" is only the initial text, since Activate
    // sets all three to the rules' unit name.
    DitchUnitLbl[static_cast<std::size_t>(unit)] = new QLabel("meters", page);
    DitchUnitLbl[static_cast<std::size_t>(unit)]->setObjectName(QString("DitchUnitLbl_%1").arg(unit));
    top->addWidget(DitchUnitLbl[static_cast<std::size_t>(unit)], row, 2);
  };
  entry("Mi&nimum Head", "DitchMinTxt", 0, 0, DitchMinTxt);
  entry("Ma&ximum Head", "DitchMaxTxt", 1, 1, DitchMaxTxt);
  entry("Column &Increment", "DitchIncrementTxt", 2, 2, DitchIncrementTxt);
  // The increment cannot be typed; it changes only through the up and down buttons below.
  DitchIncrementTxt->setReadOnly(true);
  DitchIncrementTxt->setStyleSheet("background-color: palette(window);");
  auto* spin = new QWidget(page);
  spin->setObjectName("DitchIncSpin");
  auto* sl = new QVBoxLayout(spin);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(0);
  DitchIncUp = new QToolButton(spin);
  DitchIncUp->setObjectName("DitchIncSpin_Up");
  DitchIncUp->setArrowType(Qt::UpArrow);
  DitchIncDown = new QToolButton(spin);
  DitchIncDown->setObjectName("DitchIncSpin_Down");
  DitchIncDown->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {DitchIncUp, DitchIncDown}) b->setFixedSize(18, 12);
  sl->addWidget(DitchIncUp);
  sl->addWidget(DitchIncDown);
  top->addWidget(spin, 2, 3);
  for (QToolButton* b : {DitchIncUp, DitchIncDown}) {
    const bool up = b == DitchIncUp;
    connect(b, &QToolButton::clicked, this, [this, up] {
      Trapped("DitchIncSpin_Change", [&] {
        RatingFormRules& r = *rules_;
        // StepDitchIncrement returning false means nothing stepped, so the text and the table are
        // left alone.
        if (!StepDitchIncrement(r.Ditch, up, r.HeadRangeMin, r.HeadRangeMax, r.Flume(), Host())) return;
        DitchIncrementTxt->setText(Q(r.Ditch.IncrementText));
        // Lets the new increment paint before the possibly long recomputation.
        QApplication::processEvents();
        ComputeDitchTable();
      });
    });
  }
  ShowSlopeDistCheck = new QCheckBox("&Show Slope Distances", page);
  ShowSlopeDistCheck->setObjectName("ShowSlopeDistCheck");
  top->addWidget(ShowSlopeDistCheck, 0, 4, 1, 2);
  ZLbl = new QLabel("&Z =  ", page);
  ZLbl->setObjectName("ZLbl");
  ZTxt = new QLineEdit(page);
  ZTxt->setObjectName("ZTxt");
  ZTxt->setAlignment(Qt::AlignRight);
  FitTextBoxWidth(ZTxt, QStringLiteral("0000.000"));
  ZLbl->setBuddy(ZTxt);
  top->addWidget(ZLbl, 1, 4, Qt::AlignRight);
  top->addWidget(ZTxt, 1, 5);
  top->setColumnStretch(6, 1);
  l->addLayout(top);
  connect(ShowSlopeDistCheck, &QCheckBox::clicked, this, [this](bool on) {
    SetShowSlopeDistances(rules_->Ditch, on, rules_->Flume());
    ZLbl->setVisible(on);
    ZTxt->setVisible(on);
    // The table is recomputed here only while page 3 shows; on other pages, TabClick calls
    // ComputeDitchTable when page 3 is opened.
    if (CurrentPage() == 3) ComputeDitchTable();
  });
  MakeEntryBox(
      ZTxt,
      [this] {
        if (!rules_) return;
        std::string shown;
        // An accepted slope is shown in its formatted form, stored as ZText and recomputed; a
        // rejected entry equal to the last accepted slope is put back to the stored text, and any
        // other rejected text stays in the box.
        if (CommitGageSlope(rules_->Ditch, S(ZTxt->text()), rules_->Flume(), shown)) {
          ZTxt->setText(Q(shown));
          rules_->ZText = shown;
          ComputeDitchTable();
        } else if (ParseSingle(S(ZTxt->text())) == rules_->Ditch.LastAcceptedSlope) {
          ZTxt->setText(Q(rules_->ZText));
        }
      },
      false);
  // The ditch head boxes share the range boxes' commit and keystroke path, through kDitchMinBox
  // and kDitchMaxBox.
  ConnectRangeBox(DitchMinTxt, kDitchMinBox);
  ConnectRangeBox(DitchMaxTxt, kDitchMaxBox);
  DitchTableHeadingLbl = new QLabel("Discharges in", page);
  DitchTableHeadingLbl->setObjectName("DitchTableHeadingLbl");
  DitchTableHeadingLbl->setAlignment(Qt::AlignCenter);
  QFont bold = DitchTableHeadingLbl->font();
  bold.setBold(true);
  DitchTableHeadingLbl->setFont(bold);
  l->addWidget(DitchTableHeadingLbl);
  DitchGrid = AddResultGrid(l, page, "DitchGrid", 1, [this] { ShowDitchWarnings(); });
  ErrDescriptionTxt[2] = AddWarnings(l, page, "ErrDescriptionTxt_2", "Errors", "DitchErrorsTxt", DitchErrorsTxt);
}

void RatingForm::BuildButtons() {
  // layout() is the QVBoxLayout the constructor created, which is what makes the static cast hold.
  AddOutputButtons(static_cast<QVBoxLayout*>(layout()), true);
  CmdClipboard->installEventFilter(new RightClickFilter(CmdClipboard, [this](Qt::KeyboardModifiers m) {
    const int page = CurrentPage();
    // A right click copies only from the two table pages; holding Shift, Ctrl or Alt gives
    // tab-delimited text, and no modifier gives space-delimited text.
    if (page != 1 && page != 3) return;
    CopyAsText((m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0);
  }));

  // This menu is popped up under the clipboard button by CmdClipboard_Click on the table pages.
  mnuPopupClip = AddPopupMenu("PopupClip", "mnuPopupClip",
                              {{"Copy as &Space-Delimited Text", "mnuClipAsText", [this] { CopyAsText(false); }},
                               {"Copy as &Tab-Delimited Text", "mnuClipWithTabs", [this] { CopyAsText(true); }}});
  mnuPopupGrid = AddPopupMenu(
      "PopupGrid", "mnuPopupGrid",
      {{"&Print Rating Table", "mnuPrintGrid", [this] { CmdPrint_Click(); }},
       {"Copy to Clipboard (&Space-Delimited Text)", "mnuClipRatingText", [this] { CopyAsText(false); }},
       {"Copy to Clipboard (&Tab-Delimited)", "mnuClipRatingWithTabs", [this] { CopyAsText(true); }},
       {"Print to &Disk", "mnuPrintToDisk", [this] { CmdPrintToDisk_Click(); }}});
  mnuPopupGraph = AddPopupMenu(
      "PopupGraph", "mnuPopupGraph",
      {{"&Print Graph", "mnuPrintGraph", [this] { CmdPrint_Click(); }},
       {"&Save Graph", "mnuSaveGraph", [this] { OutputGraph(kSaveGraph, RatingGraph, StatusButton); }},
       {"&Copy to Clipboard", "mnuGraphToClipboard", [this] { OutputGraph(kCopyGraph, RatingGraph, StatusButton); }}});
}

void RatingForm::Load() {
  SizeToDesign(this, 9252, 7152);
  FlumeDocument& doc = Document();
  // rules_ is bound to the document's current flume at load, so this window keeps working on that
  // flume.
  rules_ = std::make_unique<RatingFormRules>(doc.CurrentFlume, MakeEngineContext());
  // Lets rules_ ask the window to recompute and redisplay the ditchrider's table.
  rules_->RecomputeDitchTable = [this] { ComputeDitchTable(); };
  TableOpt[rules_->Flume().RatingTableKind == 1 ? 1 : 0]->setChecked(true);
  const int32_t mask = Settings().RatingColumnMask;
  rules_->Load(mask);
  for (int b = 2; b <= 14; ++b) ParamChk[static_cast<std::size_t>(b)]->setChecked(rules_->Boxes()[b] > 0);
  // A zero mask leaves the setting alone; any other mask is rewritten with the columns rules_
  // actually accepted, which may differ from the stored mask.
  if (mask != 0) Settings().RatingColumnMask = rules_->ColumnMask();
  // The stored mask ticks its boxes as clicks would, with the notice they bring.
  if (mask != 0 && CountSelectedColumns(rules_->Boxes()) > 11) ShowTooManyNotice();
  ShowBoxes();
  SSTab1->setCurrentIndex(0);
  QApplication::processEvents();
  // Saved indices outside 0..kRatingGraphQuantities fall back to 0.
  const auto valid = [](int i) { return i >= 0 && i <= kRatingGraphQuantities ? i : 0; };
  AppSettings& s = Settings();
  const std::array<int, 3> saved = {valid(s.RatingGraphItem1), valid(s.RatingGraphItem2), valid(s.RatingGraphItem3)};
  // The lists start as item 1, 0, 0, and the saved choices are offered in list order; a choice
  // ChooseRatingGraphItem refuses leaves that list's starting value.
  graphChoices_.Items = {1, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (ChooseRatingGraphItem(graphChoices_, i, saved[static_cast<std::size_t>(i)])) continue;
  }
  // settingLists_ makes GraphListClick ignore the currentIndexChanged that each setCurrentIndex
  // emits.
  settingLists_ = true;
  for (int i = 0; i < 3; ++i) GraphList[static_cast<std::size_t>(i)]->setCurrentIndex(graphChoices_.Items[static_cast<std::size_t>(i)]);
  settingLists_ = false;
  SyncAxesCheck->setChecked(s.RatingGraphSyncAxes);
  graphChoices_.SyncAxes = s.RatingGraphSyncAxes;
  loaded_ = true;
}

void RatingForm::Activate() {
  Trapped("RatingForm_Activate", [&] {
    RatingFormRules& r = *rules_;
    // Syncing axes only means something when the right-axis list has a quantity, meaning an index
    // other than 0.
    SyncAxesCheck->setVisible(graphChoices_.Items[2] != 0);
    r.Activate();
    // rules_ is activated first, so every control below shows its refreshed state.
    TableOpt[r.Kind()]->setChecked(true);
    DitchIncrementTxt->setText(Q(r.Ditch.IncrementText));
    DitchTableHeadingLbl->setText(Q(r.Ditch.HeadingCaption));
    for (QLabel* l : DitchUnitLbl) l->setText(Q(r.DitchUnitName));
    ZTxt->setText(Q(r.ZText));
    ShowSlopeDistCheck->setChecked(r.Ditch.ShowSlopeDistances);
    ZLbl->setVisible(r.Ditch.ShowSlopeDistances);
    ZTxt->setVisible(r.Ditch.ShowSlopeDistances);
    ShowBoxes();
    if (App().WizardActive != 0) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "WizardForm" && w->isVisible()) SetWindowTopmost(w, 0);
      }
    }
  });
}

void RatingForm::ShowBoxes() {
  const std::pair<QLineEdit*, RatingBox> boxes[] = {{RangeMinTxt, kRangeMinBox},
                                                    {RangeMaxTxt, kRangeMaxBox},
                                                    {RangeIncrementTxt, kRangeIncrementBox},
                                                    {DitchMinTxt, kDitchMinBox},
                                                    {DitchMaxTxt, kDitchMaxBox}};
  for (const auto& [box, which] : boxes) ShowBoxText(box, Q(rules_->BoxText(which)));
  RangeLabel->setText(Q(rules_->RangeLabel()));
}

int RatingForm::CurrentPage() const { return SSTab1->currentIndex(); }

void RatingForm::TabClick(int page) {
  Trapped("RatingTabsErrorTrap", [&] {
    EnableOnlyPage(page);
    rules_->DitchPageShowing = page == 3;
    ShowOutputButtons(page != 0, page == 1 || page == 3, page == 2);
    // The choices page computes nothing; the buttons shown are true on any page but 0, on pages 1
    // and 3, and on page 2 respectively.
    if (page == 0) return;
    // Lets the newly chosen page paint before the busy work starts.
    QApplication::processEvents();
    SetBusyPointer(true);
    const StatusButtonScope progress(StatusButton);
    if (page == 1 || page == 2) {
      bool ok = false;
      {
        // The inner scope removes the "Computing..." status before the grid is filled or the graph
        // drawn.
        const StatusButtonShown status(StatusButton, "Computing...");
        ok = rules_->UpdateRatingTable();
      }
      if (!ok) ResultGrid->setVisible(false);
      SetBusyPointer(false);
      // A failed update hides the table grid and sends the user back to the choices page.
      if (!ok) {
        ShowPage(0);
        return;
      }
      SetBusyPointer(true);
      if (page == 1) {
        FillRatingGrid();
      } else {
        GraphRatingData(false, false);
      }
    } else {
      ComputeDitchTable();
    }
    SetBusyPointer(false);
  });
  // Cleared again outside Trapped, so an exception caught partway through does not leave the busy
  // pointer showing.
  SetBusyPointer(false);
}

bool RatingForm::PageStale(int page) const {
  // The table and graph pages share the standard table; page 0 is never stale.
  if (page == 1 || page == 2) return !rules_->StandardTableComputed;
  if (page == 3) return !rules_->Ditch.DitchTableComputed;
  return false;
}

void RatingForm::FillRatingGrid() {
  RatingFormRules& r = *rules_;
  if (!r.StandardTableComputed) return;
  // GridFilled means the grid already shows the current table, so later calls only refocus and
  // reselect.
  if (!r.GridFilled) {
    ResultGrid->setVisible(false);
    r.StandardDischargeFormat = BuildDischargeFormat(r.RatingRows);
    // The grid reads its rows from a copy, so it shows the table it was filled
    // with until it is filled again.
    struct Shown {
      RatingRowList Rows;
      ConditionFlags Conditions;
      RatingTableView View;
    };
    auto shown = std::make_shared<Shown>(Shown{r.RatingRows, r.TableConditions, r.TableView()});
    // The copied view's Rows and Conditions pointers are re-aimed at the copies; otherwise they
    // would still point into rules_, which later computations change.
    shown->View.Rows = &shown->Rows;
    shown->View.Conditions = &shown->Conditions;
    FillResultGrid(ResultGrid, BuildRatingGridHeader(shown->View), shown->Rows.Count(),
                   [shown](int i) { return FormatRatingRow(shown->View, 0, i); }, 1,
                   static_cast<int>(std::lround(1.05 * CmdClose->sizeHint().width())),
                   GridHeaderHeight(ResultGrid, Label1, 2.2, 3));
    ResultGrid->setVisible(true);
    r.GridFilled = true;
  }
  ResultGrid->setFocus();
  // Selects the first row, in its second column when there is one.
  if (ResultGrid->rowCount() > 0) ResultGrid->setCurrentCell(0, ResultGrid->columnCount() > 1 ? 1 : 0);
  ShowRowWarnings();
  ResultGrid->viewport()->update();
}

void RatingForm::ShowRowWarnings() {
  RatingFormRules& r = *rules_;
  if (!r.StandardTableComputed) return;
  // currentRow is 0-based while the warnings take 1-based rows; with no current row it is -1,
  // giving 0, and nothing is shown.
  const int row = ResultGrid->currentRow() + 1;
  if (row <= 0) return;
  ShowTableWarnings(row, r.RatingRows, r.TableConditions, ErrDescriptionTxt[0], ErrorMsgs[0]);
}

void RatingForm::ShowRatingWarnings(QLabel* heading, QPlainTextEdit* box) {
  // Passes row 0, which no grid row has, instead of a selected row.
  ShowTableWarnings(0, rules_->RatingRows, rules_->TableConditions, heading, box);
}

void RatingForm::GraphRatingData(bool forced, bool printing) {
  RatingFormRules& r = *rules_;
  // Returns when there is no table, or when the graph is already drawn and the call is not forced,
  // as it is for printing.
  if (!r.StandardTableComputed || (r.GraphDrawn && !forced)) return;
  // SetDrawingDone(0) and then 1 bracket the build.
  RatingGraph->SetDrawingDone(0);
  const GraphResult result =
      BuildRatingGraph(RatingGraph->View(), r.Flume(), r.RatingRows, r.TableConditions, graphChoices_, printing);
  if (result == GraphResult::FatalText) {
    RatingGraph->SetStandInText(kFatalTableText);
    RatingGraph->SetAction(GraphWidget::kShowStandInText);
    RatingGraph->SetDrawingDone(1);
    // The box says why, rather than keeping an earlier table's warnings.
    ShowRatingWarnings(ErrDescriptionTxt[1], ErrorMsgs[1]);
    return;
  }
  RatingGraph->SetStandInText("");
  RatingGraph->SetDrawingDone(1);
  // GraphDrawn is set only for a drawn graph, so any other result is tried again on the next call.
  if (result != GraphResult::Drawn) return;
  ShowRatingWarnings(ErrDescriptionTxt[1], ErrorMsgs[1]);
  r.GraphDrawn = true;
}

void RatingForm::GraphListClick(int list) {
  // Ignores changes the program makes itself and any made before Load.
  if (settingLists_ || !rules_) return;
  const int index = GraphList[static_cast<std::size_t>(list)]->currentIndex();
  if (!ChooseRatingGraphItem(graphChoices_, list, index)) {
    // A refused choice puts the list back on its previous item, with the guard set so that reset
    // is not handled as a click.
    settingLists_ = true;
    GraphList[static_cast<std::size_t>(list)]->setCurrentIndex(graphChoices_.Items[static_cast<std::size_t>(list)]);
    settingLists_ = false;
    return;
  }
  if (list == 2) SyncAxesCheck->setVisible(index != 0);
  rules_->GraphDrawn = false;
  // Off the graph page, GraphDrawn being false makes TabClick redraw the graph when page 2 opens.
  if (CurrentPage() == 2) GraphRatingData(false, false);
}

void RatingForm::ComputeDitchTable() {
  // Run from the commit of a head typed, its messages are of the table.
  const CommitFindings findings;
  Trapped("ComputeDitchTable", [&] {
    RatingFormRules& r = *rules_;
    FlumeDocument& doc = Document();
    // This check runs before the early return for an already computed table.
    CheckFlumeChanged(r.Flume(), doc.SavedFlume, doc.MeasuredData, doc.MeasuredData);
    if (r.Ditch.DitchTableComputed) return;
    SetBusyPointer(true);
    DitchGrid->setVisible(false);
    const StatusButtonScope progress(StatusButton);
    DitchOutcome outcome{};
    {
      const StatusButtonShown status(StatusButton, "Computing...");
      // The qualified name calls the free function, not this member of the same name.
      outcome = trovalin::ComputeDitchTable(r.Ditch, r.HeadRangeMin, r.HeadRangeMax, Host(),
                                            EngineDitchRows(r.Flume(), r.Context()));
    }
    SetBusyPointer(false);
    // For any other outcome the heading is hidden as well; the grid stays hidden from the step
    // above.
    if (outcome == DitchOutcome::Computed) {
      FillDitchGrid();
    } else {
      DitchTableHeadingLbl->setVisible(false);
    }
  });
  SetBusyPointer(false);
}

// The ditchrider's columns are as wide as their texts: a window still at the
// width it opened with grows until they all show, as far as its screen allows.
void RatingForm::WidenForDitchGrid() {
  // Only a shown window in its normal state is widened.
  if (!isVisible() || isMaximized() || isFullScreen()) return;
  // The first call records the width; a later width that differs means the user resized the
  // window, and it is then left alone.
  if (ditchWidth_ < 0) ditchWidth_ = width();
  if (width() != ditchWidth_) return;
  int table = 0;
  for (int c = 0; c < DitchGrid->columnCount(); ++c) table += DitchGrid->columnWidth(c);
  // For example, columns summing to 900 in a 760-pixel viewport leave 140 missing, so an 800-wide
  // window asks for 940, capped by the room inside the frame.
  const int missing = table - DitchGrid->viewport()->width();
  if (missing <= 0) return;
  if (screen() == nullptr) return;
  const int wanted = std::min(width() + missing, RoomInsideFrame(this).width());
  if (wanted <= width()) return;
  resize(wanted, height());
  // Kept on the screen: the window moves left as far as it grew past its right edge.
  KeepInsideScreen(this);
  // The new width is recorded, so the next table counts this window as still unresized.
  ditchWidth_ = width();
}

void RatingForm::FillDitchGrid() {
  const DitchTableData& d = rules_->Ditch;
  // Slope lines add two line breaks to each column heading; this matches the taller header height
  // passed below (2.9 and 3 rather than 1.5 and 2).
  const std::string extra = d.SlopeLines() ? "\r\n\r\n" : "";
  std::string header = DitchGridCorner(d);
  // The header is the corner text plus ten columns, each after a tab.
  for (int c = 1; c <= 10; ++c) header += "\t" + extra + "\r\n" + DitchColumnHead(d, c);
  const int32_t n = DitchRowCount(d, d.HeadMin, d.HeadMax);
  // The grid reads its rows from a copy, so it shows the table it was filled
  // with until it is filled again.
  auto shown = std::make_shared<const DitchTableData>(d);
  const int32_t first = DitchFirstCellIndex(d);
  // As wide as the texts, not a share of the grid: a wider window then shows
  // more columns rather than wider ones.
  const int width = 40;
  FillResultGrid(
      DitchGrid, header, n,
      [shown, first](int r) {
        // Each grid row holds ten cells, so row r starts at cell first + 10 × (r − 1); with first
        // 5, row 3 starts at 25.
        int32_t k = first + 10 * (r - 1);
        return FormatDitchGridRow(*shown, DitchRowLabel(*shown, r), k);
      },
      1, width, GridHeaderHeight(DitchGrid, Label1, d.SlopeLines() ? 2.9 : 1.5, d.SlopeLines() ? 3 : 2));
  DitchTableHeadingLbl->setVisible(true);
  DitchGrid->setVisible(true);
  WidenForDitchGrid();
  // Column 1 is the first head cell, next to the row labels.
  if (DitchGrid->rowCount() > 0) DitchGrid->setCurrentCell(0, 1);
  ShowDitchWarnings();
}

void RatingForm::ShowDitchWarnings() {
  const DitchTableData& d = rules_->Ditch;
  if (!d.DitchTableComputed || DitchGrid->currentRow() < 0) return;
  std::string heading, text;
  // The row is passed 1-based and the column as the grid counts it.
  DitchCellWarnings(d, DitchGrid->currentRow() + 1, DitchGrid->currentColumn(), heading, text);
  ShowWarnings(ErrDescriptionTxt[2], DitchErrorsTxt, heading, text);
}

void RatingForm::ColumnBoxClicked(int box) {
  // The check box index doubles as the rules' column number.
  const bool notice = rules_->ColumnClick(box, ParamChk[static_cast<std::size_t>(box)]->isChecked());
  Settings().RatingColumnMask = rules_->ColumnMask();
  if (notice) ShowTooManyNotice();
}

bool RatingForm::OutputAllowed() { return FlumeSavedForOutput(); }

void RatingForm::CmdPrint_Click() {
  if (!OutputAllowed()) return;
  // Refreshing first makes the printout use the current table rather than a stale one.
  RefreshStalePage();
  switch (CurrentPage()) {
    case 1: PrintRatingTable(); break;
    case 2: OutputGraph(kPrintGraph, RatingGraph, StatusButton); break;
    case 3: PrintDitchTable(); break;
    default: break;
  }
}

void RatingForm::PrintRatingTable() {
  RatingFormRules& r = *rules_;
  if (!r.StandardTableComputed) return;
  const RatingTableView view = r.TableView();
  // A rule of ten dashes per selected column, so five columns give fifty; it fills the place that
  // the ditch table's own rule fills.
  const std::string sample(static_cast<std::size_t>(10 * CountSelectedColumns(r.Boxes())), '-');
  // One time stamp is taken for every page of the printout.
  const std::time_t now = std::time(nullptr);
  PrintTable(
      r.RatingRows.Count(), [&](int lpp, bool) { return PaginateRatingTable(view, r.Flume(), lpp, now); }, sample,
      false, "PrintRatingTable");
}

void RatingForm::PrintDitchTable() {
  RatingFormRules& r = *rules_;
  const DitchTableData& d = r.Ditch;
  if (!d.DitchTableComputed) return;
  std::string l1, l2, l3, l4, rule;
  BuildDitchTableHeader(d, kFixedWidthText, l1, l2, l3, l4, rule);
  const std::time_t now = std::time(nullptr);
  PrintTable(
      DitchRowCount(d, d.HeadMin, d.HeadMax),
      [&](int lpp, bool landscape) { return PaginateDitchTable(d, r.Flume(), lpp, landscape, now); }, rule, true,
      "PrintDitchTable");
}

void RatingForm::CmdPrintToDisk_Click() {
  if (!OutputAllowed()) return;
  RefreshStalePage();
  RatingFormRules& r = *rules_;
  const int page = CurrentPage();
  std::string text;
  // Nothing is written unless the current page is a table page and its table is computed.
  if (page == 1 && r.StandardTableComputed) {
    text = BuildRatingTableText(r.TableView(), r.Flume(), std::time(nullptr));
  } else if (page == 3 && r.Ditch.DitchTableComputed) {
    text = BuildDitchTableText(r.Ditch, r.Flume(), std::time(nullptr));
  } else {
    return;
  }
  TableToDisk(text, "Printing...", page == 1 ? "PrintRatingTableToDisk" : "PrintDitchTableToDisk");
}

void RatingForm::CmdClipboard_Click() {
  if (!OutputAllowed()) return;
  const int page = CurrentPage();
  // The graph is copied at once, while the table pages offer the two text formats in a popup below
  // the button.
  if (page == 2) {
    RefreshStalePage();
    OutputGraph(kCopyGraph, RatingGraph, StatusButton);
  } else if (page == 1 || page == 3) {
    mnuPopupClip->popup(CmdClipboard->mapToGlobal(QPoint(0, CmdClipboard->height())));
  }
}

void RatingForm::CopyAsText(bool withTabs) {
  RatingFormRules& r = *rules_;
  const int page = CurrentPage();
  // This is also reached from the right click and the popup menus, so the page is checked again
  // here.
  if (page != 1 && page != 3) return;
  if (!OutputAllowed()) return;
  RefreshStalePage();
  std::string text;
  const std::time_t now = std::time(nullptr);
  if (page == 1) {
    if (!r.StandardTableComputed) return;
    text = withTabs ? BuildRatingTableTabText(r.TableView(), r.Flume(), now)
                    : BuildRatingTableText(r.TableView(), r.Flume(), now);
  } else {
    if (!r.Ditch.DitchTableComputed) return;
    text = withTabs ? BuildDitchTableTabText(r.Ditch, r.Flume(), now) : BuildDitchTableText(r.Ditch, r.Flume(), now);
  }
  CopyTable(text);
}

void RatingForm::CmdClose_Click() { reject(); }

void RatingForm::reject() {
  // Switching to page 0 first means the window opens on the choices page next time; the graph
  // choices are saved before rules_ closes and the dialog hides.
  ShowPage(0);
  AppSettings& s = Settings();
  s.RatingGraphItem1 = static_cast<int16_t>(GraphList[0]->currentIndex());
  s.RatingGraphItem2 = static_cast<int16_t>(GraphList[1]->currentIndex());
  s.RatingGraphItem3 = static_cast<int16_t>(GraphList[2]->currentIndex());
  s.RatingGraphSyncAxes = SyncAxesCheck->isChecked();
  rules_->Close();
  QDialog::reject();
}

}  // namespace trovalin
