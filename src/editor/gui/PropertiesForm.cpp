/*
 * A modal dialog for editing a flume's properties, in two variants: the full one with four tabs
 * and a shorter one with the crest and discharge tabs. Each editable box is registered in `boxes_`
 * under its property index. Typing passes text straight to `rules_`, while leaving a box or
 * pressing Enter commits it. `Refresh` then copies `rules_`'s texts and display state back into
 * every widget. The flags `committing_`, `refreshing_` and `tabRevertPending_` stop the re-entry
 * that message boxes, focus changes and programmatic index changes would cause. For sizing,
 * `ShowModal` lets only the pages in use claim room, and `TakeRoomNeeded` grows the dialog until
 * its wrapped notes and the current method page fit. OK copies the edited flume into the document;
 * Cancel leaves the document as it was.
 */
#include "editor/gui/PropertiesForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/CommitBox.h"
#include "ui/GridCellEditor.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/EntryBoxes.h"
#include "ui/AfterHandler.h"
#include "editor/gui/ManningNList.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "ui/HelpCommands.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"
#include "ui/WindowInstance.h"

namespace trovalin {

namespace p = prop;

// One hooks object for the whole program, made on first use; callers install their functions into
// it.
PropertyPreviewHooks& PropertyPreview() {
  static PropertyPreviewHooks hooks;
  return hooks;
}

namespace {

constexpr int kDesignWidth = 8000;
constexpr int kDesignHeight = 6000;
constexpr int kExplainMethodsTopic = 20;
// The usual width of the Manning's n list (px), which wraps only its longest items.
constexpr int kNListWidth = 330;

// The dialogs live across many uses; they ask whatever host is installed at
// the moment they ask, never one that may since have gone.
class InstalledHost : public UserInterface {
 public:
  MessageAnswer Message(std::string_view text, std::string_view title, MessageIcon icon, MessageButtons buttons,
                        int defaultButton) override {
    // Each call looks the host up again when it is made, so no host is held between calls.
    return Host().Message(text, title, icon, buttons, defaultButton);
  }
  std::optional<std::string> InputBox(std::string_view prompt, std::string_view title,
                                      std::string_view proposed) override {
    return Host().InputBox(prompt, title, proposed);
  }
  void Status(std::string_view text, double seconds) override { Host().Status(text, seconds); }
  void Busy(std::string_view caption) override { Host().Busy(caption); }
  void BusyEnd() override { Host().BusyEnd(); }
  void ProcessEvents() override { Host().ProcessEvents(); }
  void TrappedError(std::string_view handler, int number, std::string_view text) override {
    Host().TrappedError(handler, number, text);
  }
};

// A single forwarding object, handed to the rules of both dialog variants.
UserInterface& DialogHost() {
  static InstalledHost host;
  return host;
}

// Short names for the template arguments that pick each variant's instance slot.
constexpr PropertiesVariant kFlumeData = PropertiesVariant::FlumeData;
constexpr PropertiesVariant kProperties = PropertiesVariant::Properties;

// A page of the tabs or of the tailwater methods. One that claims no room
// (its size policy Ignored: a tab the wizard keeps closed, a method not in
// force) claims no height for its wrapped captions either, which the stacks
// holding the pages would otherwise take as the least height of them all.
class RoomPage : public QWidget {
 public:
  // -1 tells the layout that the page has no height-for-width, so its wrapped captions add nothing
  // to the stack's least height.
  int heightForWidth(int width) const override {
    return sizePolicy().verticalPolicy() == QSizePolicy::Ignored ? -1 : QWidget::heightForWidth(width);
  }
};

QLabel* Caption(const QString& text, QWidget* parent, const QString& name = {}) {
  auto* l = new QLabel(text, parent);
  // With no name, the label keeps Qt's empty object name.
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

QLabel* Note(const QString& text, QWidget* parent, const QString& name = {}) {
  QLabel* l = Caption(text, parent, name);
  l->setWordWrap(true);
  return l;
}

QLabel* BoldHeading(const QString& text, QWidget* parent, const QString& name) {
  QLabel* l = Note(text, parent, name);
  QFont f = l->font();
  f.setBold(true);
  f.setUnderline(true);
  l->setFont(f);
  return l;
}

// The tailwater levels: bordered, bold, red when no level can be formed.
QLabel* LevelLabel(QWidget* parent, const QString& name) {
  // The red colour for an impossible level is applied by `Refresh`, not here.
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(90);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

void SetItems(QComboBox* list, const std::vector<std::string>& items) {
  // When the items and their order are unchanged, the list is left alone, so the current entry and
  // the typed text are kept.
  bool same = list->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < list->count(); ++i) same = list->itemText(i) == Q(items[i]);
  if (same) return;
  const QString text = list->currentText();
  list->clear();
  for (const std::string& s : items) list->addItem(Q(s));
  // Clearing an editable list empties its text, so the text it showed before is put back.
  if (list->isEditable()) list->setEditText(text);
}

}  // namespace

PropertiesForm::PropertiesForm(PropertiesVariant variant, QWidget* parent)
    : QDialog(parent), rules_(variant, Document(), DialogHost()) {
  const bool full = variant == PropertiesVariant::FlumeData;
  setObjectName(full ? "FlumeDataForm" : "PropertiesForm");
  setWindowTitle(Q(PropertiesCaption(variant)));
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  QLabel* descLabel = Caption("Flume Descri&ption", this, "Label1_0");
  QLineEdit* description = Box(p::Text1(0), "Text1_0", this);
  descLabel->setBuddy(description);
  revisionLabel_ = Caption("", this, "FlumeRevLabel");
  revisionLabel_->setFrameStyle(QFrame::Box | QFrame::Plain);
  revisionLabel_->setMargin(3);
  top->addWidget(descLabel);
  top->addWidget(description, 1);
  top->addWidget(revisionLabel_);
  layout->addLayout(top);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  const std::vector<std::string> captions = PropertiesTabCaptions(variant);
  // The loop below reads one page per caption, so the shorter variant must have no more than two
  // captions; its two null slots are never read.
  QWidget* pages[4] = {BuildCrestTab(), BuildDischargeTab(), full ? BuildHeadTab() : nullptr,
                       full ? BuildFreeboardTab() : nullptr};
  for (std::size_t i = 0; i < captions.size(); ++i) {
    pages[i]->setObjectName(QString("TabPic_%1").arg(i));
    tabPics_.push_back(pages[i]);
    tabs_->addTab(pages[i], Q(captions[i]));
  }
  // However little room the page in use needs (kept on one tab by the
  // wizard, the others claim none), the captions of all tabs show whole.
  KeepTabCaptionsWhole(tabs_);
  layout->addWidget(tabs_, 1);

  detailLabel_ = Note("", this, "DetailLabel");
  detailLabel_->setStyleSheet("color: #000080;");
  // Room for two lines of the detail text, plus a small margin.
  detailLabel_->setMinimumHeight(detailLabel_->fontMetrics().height() * 2 + 4);
  detailLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(detailLabel_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdCancel_ = new QPushButton("&Cancel", this);
  cmdCancel_->setObjectName("CmdCancel");
  cmdOK_ = new QPushButton("&OK", this);
  cmdOK_->setObjectName("CmdCloseOK");
  // Enter in any widget that does not consume it presses OK.
  cmdOK_->setDefault(true);
  buttons->addWidget(cmdCancel_);
  buttons->addWidget(cmdOK_);
  layout->addLayout(buttons);
  connect(cmdOK_, &QPushButton::clicked, this, [this] { CmdCloseOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });

  // The preview is looked up in the hooks at each call, so a hook installed later is still used.
  rules_.CrestPreview = [](const FlumeRecord& flume, bool sectionsChanged) {
    CallHook(PropertyPreview().ShowCrestPreview, flume, sectionsChanged);
  };
  // `nList_` was created while the discharge tab was built, which both variants do.
  FillNValueList(nList_);
}

PropertiesForm::~PropertiesForm() {
  // Let go at once: a use while the window is still being taken apart loads
  // a new one.
  for (QPointer<PropertiesForm>* f :
       {&WindowInstance<PropertiesForm, kFlumeData>(), &WindowInstance<PropertiesForm, kProperties>()}) {
    // Only the slot that holds this window is cleared; the other variant's window stays loaded.
    if (*f == this) *f = nullptr;
  }
}

PropertiesForm* PropertiesForm::Instance(PropertiesVariant variant) {
  // A new window is made with the main window as parent, only when the slot for this variant is
  // empty.
  const auto make = [variant] { return new PropertiesForm(variant, MainWindowWidget()); };
  return variant == kFlumeData ? LoadedInstance<PropertiesForm, kFlumeData>(make)
                               : LoadedInstance<PropertiesForm, kProperties>(make);
}

void PropertiesForm::Unload(PropertiesVariant variant) {
  if (variant == kFlumeData) {
    UnloadInstance<PropertiesForm, kFlumeData>();
  } else {
    UnloadInstance<PropertiesForm, kProperties>();
  }
}

// ---- Building the tabs ---------------------------------------------------

QLineEdit* PropertiesForm::Box(int box, const QString& name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  // `Refresh` walks this map, so only boxes made through `Box` are kept in step with the rules.
  boxes_[box] = e;
  // The description and the totalizing boxes take any text.
  const bool free = box == p::Text1(0) || box == p::kInterval || box == p::kDuration;
  trovalin::CommitBox::Attach(
      e, [this, box] { return ResultOfAnswers([&] { CommitBox(box); }); }, EntryKeys{true, !free, true});
  SelectAllTextOnFocus(e);
  if (box != p::Text1(0)) {
    e->setAlignment(Qt::AlignRight);
    // Wide enough for "0000.000000" plus 12 px, and never wider than 140 px.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance("0000.000000") + 12);
    e->setMaximumWidth(140);
  }
  // `textEdited` fires only for the user's typing, so the `setText` calls in `Refresh` do not feed
  // back into the rules.
  connect(e, &QLineEdit::textEdited, this, [this, box](const QString& text) { rules_.SetText(box, S(text)); });
  return e;
}

QLabel* PropertiesForm::UnitLabel(bool length, QWidget* parent) {
  std::vector<QLabel*>& list = length ? lengthUnitLabels_ : dischargeUnitLabels_;
  // Labels of each kind are numbered in the order they are made: the first length label is
  // LUnitTxt_0. Labels 10 and 11 are added directly by the head and freeboard tabs.
  QLabel* l = Caption("", parent, QString(length ? "LUnitTxt_%1" : "QUnitTxt_%1").arg(list.size()));
  list.push_back(l);
  return l;
}

QWidget* PropertiesForm::BuildCrestTab() {
  auto* page = new RoomPage;
  auto* grid = new QGridLayout(page);
  auto* crestBox = new QGroupBox(page);
  auto* crestLayout = new QVBoxLayout(crestBox);
  // Slot 0 is unused; `Refresh` checks slot 1 for a stationary crest and slot 2 for a movable one.
  crestOpt_[1] = new QRadioButton("&Stationary Crest", crestBox);
  crestOpt_[2] = new QRadioButton("&Movable Crest", crestBox);
  for (int k : {1, 2}) {
    crestOpt_[k]->setObjectName(QString("CrestTypeOpt_%1").arg(k));
    crestLayout->addWidget(crestOpt_[k]);
    connect(crestOpt_[k], &QRadioButton::clicked, this, [this, k] {
      rules_.PickCrest(k);
      Refresh();
    });
  }
  grid->addWidget(crestBox, 0, 0, 1, 3);

  QLabel* materialLabel = Caption("Flume Construction Ma&terial", page, "Label1_1");
  materialList_ = new QComboBox(page);
  materialList_->setObjectName("MaterialComboList");
  materialList_->setEditable(true);
  // Typed text is never added to the list as a new item.
  materialList_->setInsertPolicy(QComboBox::NoInsert);
  materialList_->setMinimumContentsLength(30);
  materialLabel->setBuddy(materialList_);
  ListEntryBox(materialList_, [this] { rules_.LeaveMaterial(); });
  connect(materialList_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    rules_.TypeMaterial(S(t));
    Refresh();
  });
  // An editable list also announces its own text as a pick when it loses the
  // focus; only a pick of another entry than the one shown is the user's.
  connect(materialList_, &QComboBox::activated, this, [this](int i) {
    const std::string text = S(materialList_->itemText(i));
    // Picking the entry already shown, such as the text announced on focus loss, changes nothing.
    if (text == rules_.Display().MaterialText) return;
    rules_.PickMaterial(text);
    Refresh();
  });
  grid->addWidget(materialLabel, 1, 0);
  grid->addWidget(materialList_, 1, 1, 1, 2);

  QLabel* roughLabel = Caption("&Roughness Height", page, "Label1_2");
  QLineEdit* rough = Box(p::Text1(1), "Text1_1", page);
  roughLabel->setBuddy(rough);
  grid->addWidget(roughLabel, 2, 0);
  grid->addWidget(rough, 2, 1);
  grid->addWidget(UnitLabel(true, page), 2, 2);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(3, 1);
  return page;
}

QWidget* PropertiesForm::BuildDischargeTab() {
  auto* page = new RoomPage;
  auto* layout = new QVBoxLayout(page);

  auto* range = new QGroupBox("Range of Flume Operation", page);
  auto* rg = new QGridLayout(range);
  rg->addWidget(Caption("Discharge", range), 0, 1, 1, 2, Qt::AlignCenter);
  rg->addWidget(Caption("Tailwater Level, y2", range), 0, 3, 1, 2, Qt::AlignCenter);
  struct RangeRow {
    const char* caption;
    const char* label;
    int box;
    int level;
  };
  // The minimum flow row uses box 3 and tailwater label 1, and the maximum flow row uses box 2 and
  // label 0, so the label index does not follow the row order.
  const RangeRow rows[] = {{"&Minimum Flow to be Measured", "Label4_2", 3, 1},
                           {"Ma&ximum Flow to be Measured", "Label4_3", 2, 0}};
  int r = 1;
  for (const RangeRow& row : rows) {
    QLabel* l = Caption(row.caption, range, row.label);
    QLineEdit* e = Box(p::Text1(row.box), QString("Text1_%1").arg(row.box), range);
    l->setBuddy(e);
    tailwaterLabels_[row.level] = LevelLabel(range, QString("TailwaterLabel_%1").arg(row.level));
    rg->addWidget(l, r, 0);
    rg->addWidget(e, r, 1);
    rg->addWidget(UnitLabel(false, range), r, 2);
    rg->addWidget(tailwaterLabels_[row.level], r, 3);
    rg->addWidget(UnitLabel(true, range), r, 4);
    ++r;
  }
  rg->setColumnStretch(5, 1);
  layout->addWidget(range);

  auto* calc = new QGroupBox("Tailwater Calculations", page);
  auto* cl = new QVBoxLayout(calc);
  auto* methodRow = new QHBoxLayout;
  QLabel* methodLabel = Caption("Metho&d", calc, "Label5");
  methodsList_ = new QComboBox(calc);
  methodsList_->setObjectName("MethodsList");
  const auto& names = Tables().TailwaterMethodNames;
  // The first five method names fill the list, so the table must hold at least five.
  for (int i = 0; i <= 4; ++i) methodsList_->addItem(Q(names[i]));
  methodLabel->setBuddy(methodsList_);
  auto* explain = new QPushButton("&Explain Methods", calc);
  explain->setObjectName("Command1");
  connect(explain, &QPushButton::clicked, this, [] { ShowHelpTopic(kExplainMethodsTopic); });
  // `activated` fires only for the user's picks, not for the index that `Refresh` sets.
  connect(methodsList_, &QComboBox::activated, this, [this](int i) {
    rules_.PickMethod(i);
    Refresh();
  });
  methodRow->addWidget(methodLabel);
  methodRow->addWidget(methodsList_, 1);
  methodRow->addWidget(explain);
  cl->addLayout(methodRow);
  methodPages_ = new QStackedWidget(calc);
  methodPages_->setObjectName("TailwaterDetailPages");
  // The pages are added in method order, so a page's index is its method number.
  for (int m = 0; m <= 4; ++m) methodPages_->addWidget(BuildMethodPage(m));
  // (The room the new page needs is taken at the end of the refresh that
  // brings it, with the detail line under the tabs as that refresh leaves it.)
  connect(methodPages_, &QStackedWidget::currentChanged, this, [this] { ClaimMethodRoom(); });
  cl->addWidget(methodPages_, 1);
  layout->addWidget(calc, 1);
  return page;
}

QWidget* PropertiesForm::BuildMethodPage(int method) {
  auto* page = new RoomPage;
  page->setObjectName(QString("TailwaterDetailPic_%1").arg(method));
  auto* grid = new QGridLayout(page);
  const QString levelNote = "Tailwater levels should be specified relative to the invert of the downstream channel.";
  // One row of a flow condition: caption, discharge box, unit, level box, unit.
  auto pair = [&](int row, const QString& caption, int index, bool dischargeLocked) {
    QLabel* l = Caption(caption, page);
    QLineEdit* q = Box(p::QText(index), QString("QText_%1").arg(index), page);
    QLineEdit* h = Box(p::HText(index), QString("HText_%1").arg(index), page);
    // A locked discharge box cannot take the focus, so the caption's mnemonic goes to the level
    // box.
    l->setBuddy(dischargeLocked ? h : q);
    if (dischargeLocked) {
      q->setReadOnly(true);
      q->setFocusPolicy(Qt::NoFocus);
      q->setStyleSheet("background: #c0c0c0;");
    }
    grid->addWidget(l, row, 0);
    grid->addWidget(q, row, 1);
    grid->addWidget(UnitLabel(false, page), row, 2);
    grid->addWidget(h, row, 3);
    grid->addWidget(UnitLabel(true, page), row, 4);
  };
  auto heads = [&] {
    grid->addWidget(Caption("Discharge", page), 0, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(Caption("Tailwater Level, y2", page), 0, 3, 1, 2, Qt::AlignCenter);
  };
  switch (method) {
    case 0: {
      QLabel* nLabel = Caption("Manning's &n", page);
      QLineEdit* n = Box(p::kNValue, "NValueTxt", page);
      nLabel->setBuddy(n);
      QLabel* sLabel = Caption("Bed Slope\n(Hydraulic &Gradient)", page);
      QLineEdit* s = Box(p::kGrad, "GradTxt", page);
      sLabel->setBuddy(s);
      gradUnits_ = Caption("", page, "GradUnits");
      auto* left = new QGridLayout;
      left->addWidget(nLabel, 0, 0);
      left->addWidget(n, 0, 1);
      left->addWidget(sLabel, 1, 0);
      left->addWidget(s, 1, 1);
      left->addWidget(gradUnits_, 1, 2);
      left->setRowStretch(2, 1);
      auto* right = new QVBoxLayout;
      right->addWidget(Note("Click on + symbols to select from a list of Manning's n-values.", page));
      nList_ = new QTreeWidget(page);
      nList_->setObjectName("NList");
      nList_->setHeaderHidden(true);
      // At least nine text lines tall.
      nList_->setMinimumHeight(nList_->fontMetrics().height() * 9);
      // Every item is read whole without scrolling sideways (its least
      // width is set as the dialog is shown, in the font it then has).
      WrapNValueList(nList_);
      PickNValueListItems(nList_, [this](QTreeWidgetItem* item) { ManningItemClicked(item); });
      right->addWidget(nList_, 1);
      grid->addLayout(left, 0, 0);
      grid->addLayout(right, 0, 1);
      grid->setColumnStretch(1, 1);
      break;
    }
    case 1:
      grid->addWidget(BoldHeading("Known Flow Condition", page, "Label6"), 0, 0, 1, 5);
      // The row's own caption is empty; the two column headings in row 1 carry the mnemonics for
      // its boxes.
      pair(2, "", 0, false);
      {
        QLabel* q = Caption("&Discharge", page);
        QLabel* h = Caption("&Tailwater Level, y2", page);
        q->setBuddy(boxes_[p::QText(0)]);
        h->setBuddy(boxes_[p::HText(0)]);
        grid->addWidget(q, 1, 1, 1, 2, Qt::AlignCenter);
        grid->addWidget(h, 1, 3, 1, 2, Qt::AlignCenter);
      }
      grid->addWidget(Note("Tailwater level should be specified relative to the invert of the downstream channel.",
                           page),
                      3, 0, 1, 5);
      grid->setRowStretch(4, 1);
      break;
    case 2: {
      heads();
      grid->addWidget(Caption("Flow Condition 0 (implied)", page), 1, 0);
      for (int i = 0; i < 2; ++i) {
        // The implied first point is the origin, shown as the user writes numbers.
        auto* d = new QLineEdit(Q(WithDecimalSeparator("0.000")), page);
        d->setObjectName(QString("DummyText_%1").arg(i));
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
        d->setAlignment(Qt::AlignRight);
        d->setMaximumWidth(140);
        d->setStyleSheet("background: #c0c0c0;");
        grid->addWidget(d, 1, 1 + 2 * i);
      }
      pair(2, "Flow Condition &1", 1, false);
      pair(3, "Flow Condition &2", 2, false);
      grid->addWidget(Note(levelNote, page), 4, 0, 1, 5);
      grid->setRowStretch(5, 1);
      break;
    }
    case 3:
      heads();
      // Condition 0's discharge is shown but cannot be edited; only its level is entered.
      pair(1, "Flow Condition &0", 3, true);
      pair(2, "Flow Condition &1", 4, false);
      pair(3, "Flow Condition &2", 5, false);
      grid->addWidget(Note(levelNote, page), 4, 0, 1, 5);
      grid->setRowStretch(5, 1);
      break;
    case 4: {
      // The table's rows start at 0, but the rules count their data rows from 1, because row 0
      // holds the column headings; hence the +1 and -1 below.
      grid_ = new QTableWidget(kLookupRows, 2, page);
      grid_->setObjectName("HQLookupGrid");
      grid_->verticalHeader()->hide();
      grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
      grid_->setMinimumWidth(300);
      grid_->setMinimumHeight(grid_->fontMetrics().height() * 14);
      editBox_ = new QLineEdit(page);
      editBox_->setObjectName("EditBox");
      cellEditor_ = new GridCellEditor(grid_, editBox_, true);
      // Rows are as tall as the edit box, so the box can sit over a cell exactly.
      grid_->verticalHeader()->setDefaultSectionSize(editBox_->sizeHint().height());
      auto* erase = new QPushButton("&Erase Row", page);
      erase->setObjectName("CmdErase");
      QLabel* note = Note(levelNote, page, "Label3");
      note->setStyleSheet("background: #ffff80; padding: 4px;");
      note->setFrameStyle(QFrame::Box | QFrame::Plain);
      auto* side = new QVBoxLayout;
      side->addWidget(erase);
      side->addWidget(note);
      side->addStretch(1);
      grid->addWidget(grid_, 0, 0);
      grid->addLayout(side, 0, 1);
      grid->setColumnStretch(0, 3);
      grid->setColumnStretch(1, 2);

      // A reference into `rules_`, which lives as long as the form, so the lambdas below can use
      // it.
      TailwaterTableEditor& lookup = rules_.Lookup();
      connect(editBox_, &QLineEdit::textEdited, this, [&lookup](const QString& t) { lookup.SetBoxText(S(t)); });
      connect(cellEditor_, &GridCellEditor::CurrentCellChanged, this, [this, &lookup](int row, int column) {
        // While the rules move or commit, a cell change that the move itself causes is ignored.
        if (committing_) return;
        // The box's text is handed to the rules before the move, so the rules can act on what was
        // typed.
        lookup.SetBoxText(S(editBox_->text()));
        committing_ = true;
        lookup.MoveTo(row + 1, column);
        committing_ = false;
        RefreshGrid();
        Refresh();
        // The text is selected only once the dialog is on screen.
        if (isVisible()) SelectAllText(editBox_);
      });
      connect(cellEditor_, &GridCellEditor::BoxFocused, this, [this, &lookup] {
        lookup.SetBoxText(S(editBox_->text()));
        lookup.BoxFocused();
      });
      cellEditor_->SetCommit([this] { return ResultOfAnswers([this] { CommitLookupBox(); }); });
      connect(cellEditor_, &GridCellEditor::KeyReleased, this, [this, &lookup](QKeyEvent* e, bool& handled) {
        CellKey key = CellKey::Other;
        switch (e->key()) {
          case Qt::Key_Up: key = CellKey::Up; break;
          case Qt::Key_Down: key = CellKey::Down; break;
          case Qt::Key_Left: key = CellKey::Left; break;
          case Qt::Key_Right: key = CellKey::Right; break;
          // Any key other than an arrow returns at once and leaves `handled` unchanged.
          default: return;
        }
        // Shift, Ctrl or Alt with an arrow is passed on as a single modifier flag.
        const bool modifier = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
        if (committing_) return;
        lookup.SetBoxText(S(editBox_->text()));
        committing_ = true;
        handled = lookup.Key(key, modifier);
        committing_ = false;
        // When the rules do not take the key, nothing is redrawn and the editor's default handling
        // goes ahead.
        if (!handled) return;
        RefreshGrid();
        Refresh();
        SelectAllText(editBox_);
      });
      connect(erase, &QPushButton::clicked, this, [this, &lookup] {
        if (committing_) return;
        committing_ = true;
        // The table and the dialog are redrawn from the rules after the erase.
        lookup.Erase();
        committing_ = false;
        RefreshGrid();
        Refresh();
      });
      break;
    }
    default:
      break;
  }
  return page;
}

QWidget* PropertiesForm::BuildHeadTab() {
  auto* page = new RoomPage;
  auto* grid = new QGridLayout(page);
  QLabel* deviceLabel = Caption("Head &Measurement Method", page, "Label1_18");
  sensorList_ = new QComboBox(page);
  sensorList_->setObjectName("SensorComboList");
  sensorList_->setEditable(true);
  sensorList_->setInsertPolicy(QComboBox::NoInsert);
  sensorList_->setMinimumContentsLength(36);
  deviceLabel->setBuddy(sensorList_);
  ListEntryBox(sensorList_, [this] { rules_.LeaveSensor(); });
  connect(sensorList_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    rules_.TypeSensor(S(t));
    Refresh();
  });
  connect(sensorList_, &QComboBox::activated, this, [this](int i) {
    const std::string text = S(sensorList_->itemText(i));
    if (text == rules_.Display().SensorText) return;
    rules_.PickSensor(text);
    Refresh();
  });
  grid->addWidget(deviceLabel, 0, 0);
  grid->addWidget(sensorList_, 0, 1, 1, 4);

  QLabel* uncLabel = Caption("Expected &Uncertainty", page, "Label1_20");
  QLineEdit* unc = Box(p::Text1(6), "Text1_6", page);
  uncLabel->setBuddy(unc);
  grid->addWidget(uncLabel, 1, 0);
  // Shown as a "±" sign.
  grid->addWidget(Caption(QString::fromUtf8("\u00b1"), page, "PlusMinusLabel_2"), 1, 1, Qt::AlignRight);
  grid->addWidget(unc, 1, 2);
  QLabel* uncUnit = Caption("", page, "LUnitTxt_10");
  // Added by hand, so `Refresh` writes the length unit here too.
  lengthUnitLabels_.push_back(uncUnit);
  grid->addWidget(uncUnit, 1, 3);

  grid->addWidget(BoldHeading("Allowable flow measurement uncertainty (95% uncertainty of a single measurement)",
                              page, "Label1_13"),
                  2, 0, 1, 5);
  struct Row {
    const char* caption;
    const char* label;
    int box;
    int pm;
  };
  const Row rows[] = {{"At Mi&nimum Flow", "Label1_16", 7, 0}, {"At Ma&ximum Flow", "Label1_17", 8, 1}};
  int r = 3;
  for (const Row& row : rows) {
    QLabel* l = Caption(row.caption, page, row.label);
    QLineEdit* e = Box(p::Text1(row.box), QString("Text1_%1").arg(row.box), page);
    l->setBuddy(e);
    grid->addWidget(l, r, 0);
    grid->addWidget(Caption(QString::fromUtf8("\u00b1"), page, QString("PlusMinusLabel_%1").arg(row.pm)), r, 1,
                    Qt::AlignRight);
    grid->addWidget(e, r, 2);
    grid->addWidget(Caption("%", page, QString("PercentLabel_%1").arg(row.pm)), r, 3);
    ++r;
  }

  grid->addWidget(BoldHeading("Totalizing or Averaging", page, "Label1_15"), r++, 0, 1, 5);
  // The position in this list is the unit index passed to the rules and set back by `Refresh`.
  const QStringList units = {"seconds", "minutes", "hours", "days"};
  struct Total {
    const char* caption;
    int box;
    const char* name;
    const char* combo;
  };
  const Total totals[] = {{"Measurement Interval", p::kInterval, "TextInterval", "ComboInterval"},
                          {"Duration", p::kDuration, "TextDuration", "ComboDuration"}};
  int index = 0;
  for (const Total& t : totals) {
    grid->addWidget(Caption(t.caption, page, QString("LabelTotalizing_%1").arg(index)), r, 0);
    grid->addWidget(Box(t.box, t.name, page), r, 2);
    auto* combo = new QComboBox(page);
    combo->setObjectName(t.combo);
    combo->addItems(units);
    grid->addWidget(combo, r, 3, 1, 2, Qt::AlignLeft);
    (index == 0 ? comboInterval_ : comboDuration_) = combo;
    // `index` is captured by value, so each list reports its own unit.
    connect(combo, &QComboBox::activated, this, [this, index](int unit) {
      if (index == 0) rules_.PickIntervalUnit(unit);
      else rules_.PickDurationUnit(unit);
      Refresh();
    });
    ++index;
    ++r;
  }
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(r, 1);
  return page;
}

QWidget* PropertiesForm::BuildFreeboardTab() {
  auto* page = new RoomPage;
  auto* layout = new QVBoxLayout(page);
  struct Frame {
    const char* title;
    const char* option;
    int box;
  };
  const Frame frames[] = {
      {"Absolute Distance", "Freeboard Requirement is Expressed as an &Absolute Distance", 9},
      {"Percentage of Upstream Head", "Required Freeboard is a &Percentage of the Upstream Head, h1", 10}};
  for (int k = 1; k <= 2; ++k) {
    const Frame& f = frames[k - 1];
    auto* frame = new QGroupBox(f.title, page);
    auto* g = new QGridLayout(frame);
    // The options stand in two frames, so they are made exclusive by hand.
    freeboardOpt_[k] = new QRadioButton(f.option, frame);
    freeboardOpt_[k]->setObjectName(QString("FreeboardLimitOpt_%1").arg(k));
    // Each button stands alone in its frame; `Refresh` checks the one that matches
    // `FreeboardCriterion` and clears the other.
    freeboardOpt_[k]->setAutoExclusive(false);
    connect(freeboardOpt_[k], &QRadioButton::clicked, this, [this, k] {
      rules_.PickFreeboard(k);
      Refresh();
    });
    requiredLbl_[k] = Caption("&Required Minimum Freeboard", frame, QString("RequiredLbl_%1").arg(k));
    QLineEdit* e = Box(p::Text1(f.box), QString("Text1_%1").arg(f.box), frame);
    requiredLbl_[k]->setBuddy(e);
    g->addWidget(freeboardOpt_[k], 0, 0, 1, 4);
    g->addWidget(requiredLbl_[k], 1, 0);
    g->addWidget(e, 1, 1);
    if (k == 1) {
      freeboardUnit_ = Caption("", frame, "LUnitTxt_11");
      lengthUnitLabels_.push_back(freeboardUnit_);
      g->addWidget(freeboardUnit_, 1, 2);
    } else {
      percentFreeboard_ = Caption("%", frame, "PercentLabel_2");
      g->addWidget(percentFreeboard_, 1, 2);
    }
    g->setColumnStretch(3, 1);
    layout->addWidget(frame);
  }
  layout->addStretch(1);
  return page;
}

void PropertiesForm::ManningItemClicked(QTreeWidgetItem* item) {
  // When the item yields no reference entry nothing is picked, but the dialog is still refreshed.
  if (const ManningListItem* picked = PickedManningItem(item)) rules_.PickManningItem(*picked);
  Refresh();
}

// ---- Showing and refreshing ----------------------------------------------

void PropertiesForm::ShowModal() {
  const bool wizard = App().WizardActive != 0;
  if (!loaded_) {
    loaded_ = true;
    // The dialog is placed at its design size only on its first showing.
    PlaceDialog(this, kDesignWidth, kDesignHeight, false, wizard);
  }
  // While the wizard keeps the dialog on one tab, only that tab's page claims
  // room, so the dialog can be made small enough to stand beside the wizard's
  // instructions on a small screen.
  const int only = wizard ? PropertiesRules::TabFromText(rules_.ActiveTab()) : -1;
  for (int i = 0; i < tabs_->count(); ++i) {
    // An `only` outside the tab range marks no page as ignored.
    const bool ignored = only >= 0 && only < tabs_->count() && i != only;
    tabs_->widget(i)->setSizePolicy(ignored ? QSizePolicy::Ignored : QSizePolicy::Preferred,
                                    ignored ? QSizePolicy::Ignored : QSizePolicy::Preferred);
  }
  // The Manning's n list wraps its items: beside the wizard it may be as
  // narrow as its words allow, so that the dialog still stands beside the
  // instructions when that method's page is shown; otherwise it keeps its
  // usual width.
  const int leastList = NValueListLeastWidth(nList_);
  // Beside the wizard the list may be as narrow as its widest word; otherwise it is at least 330
  // px. For example, a least width of 250 gives 250 or 330.
  nList_->setMinimumWidth(wizard ? leastList : std::max(leastList, kNListWidth));
  // Likewise the methods' pages: only the one in force claims room (the
  // dialog grows when a method with a larger page is picked).
  methodRoomCurrentOnly_ = only == 1;  // the discharge and tailwater tab
  ClaimMethodRoom();
  FillFlumePropertiesForm();
  // The highlight stays only on an item that stores the flume's current n.
  KeepNValueHighlightOf(nList_, Document().EditFlume.ManningN);
  // The fill writes the unit names and the values, which may need more room
  // than the empty labels did: the dialog takes it now, before it is placed,
  // rather than widening when a page of its tabs is first shown. (The
  // layouts of a page that is not shown keep their old measures until they
  // are asked afresh.)
  for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
  for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
  // The tab it opens on is set first: its page, shown, is what is measured.
  previousTab_ = tabs_->currentIndex();
  SetTab(PropertiesRules::TabFromText(rules_.ActiveTab()));
  // Sized before it is placed, so the placement uses the final size.
  TakeRoomNeeded();
  if (wizard) {
    PlaceBesideWizard(this);
  } else {
    CenterForm(this);
  }
  tabs_->setFocus();
  // Runs the dialog modally until it is accepted or rejected.
  RunModal(*this);
}

void PropertiesForm::ClaimMethodRoom() {
  for (int m = 0; m < methodPages_->count(); ++m) {
    // When the room flag is off, every method page claims room.
    const bool ignored = methodRoomCurrentOnly_ && m != methodPages_->currentIndex();
    const QSizePolicy::Policy policy = ignored ? QSizePolicy::Ignored : QSizePolicy::Preferred;
    methodPages_->widget(m)->setSizePolicy(policy, policy);
  }
}

void PropertiesForm::TakeRoomNeeded() {
  // The dialog is grown to its least size hint; it is never shrunk.
  resize(size().expandedTo(minimumSizeHint()));
  // The layouts give a wrapped note the height of its least size, which at
  // the width it gets may be a line short, and the method's page holding
  // such a note the height of its least size too, which leaves the list
  // under the note reaching out of the page: the dialog grows by what the
  // notes and the page lack (its width, and so their wrapping, stays).
  for (int pass = 0; pass < 3; ++pass) {
    layout()->activate();
    int lack = 0;
    for (const QLabel* l : findChildren<QLabel*>()) {
      if (l->wordWrap() && l->isVisibleTo(this) && !l->text().isEmpty())
        lack = std::max(lack, l->heightForWidth(l->width()) - l->height());
    }
    if (const QWidget* page = methodPages_->currentWidget();
        page != nullptr && page->isVisibleTo(this) && page->layout() != nullptr) {
      // (A page just brought to the front keeps the places of its last
      // showing until its layout runs.)
      page->layout()->invalidate();
      page->layout()->activate();
      const int bottom = page->height() - page->layout()->contentsMargins().bottom();
      for (const QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child reaching 10 px below the page's inner bottom adds a lack of 10.
        if (c->isVisibleTo(page)) lack = std::max(lack, c->geometry().bottom() + 1 - bottom);
      }
    }
    if (lack <= 0) break;
    // Only the height grows, so the wrapping found at this width still holds.
    resize(width(), height() + lack);
  }
}

void PropertiesForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The pages are laid out now: the notes' wrapping is known.
  TakeRoomNeeded();
}

// Takes effect at the next `ShowModal`, which opens on that tab.
void PropertiesForm::SetActiveTab(const std::string& tab) { rules_.SetActiveTab(tab); }

void PropertiesForm::FillFlumePropertiesForm() {
  // The table is refreshed before the rest, because `Refresh` may resize the dialog around it.
  rules_.Fill();
  RefreshGrid();
  Refresh();
}

void PropertiesForm::UpdateRevisionLabel() {
  rules_.UpdateRevisionLabel();
  Refresh();
}

void PropertiesForm::Refresh() {
  // A refresh that is caused by a refresh returns at once.
  if (refreshing_) return;
  refreshing_ = true;
  const PropertiesDisplay& d = rules_.Display();
  for (auto& [box, edit] : boxes_) {
    const QString text = Q(rules_.Text(box));
    // A box is written only when its text differs, so the cursor and selection of an unchanged box
    // are kept.
    if (edit->text() != text) edit->setText(text);
    edit->setEnabled(rules_.BoxEnabled(box));
  }
  revisionLabel_->setText(Q(d.Revision));
  for (int i = 0; i < 2; ++i) {
    tailwaterLabels_[i]->setText(Q(d.TailwaterLevels[i]));
    // A cleared style sheet puts the label back to its normal colour.
    tailwaterLabels_[i]->setStyleSheet(d.TailwaterRed[i] ? "color: rgb(255, 0, 0);" : "");
  }
  for (QLabel* l : lengthUnitLabels_) l->setText(Q(d.LengthUnitName));
  for (QLabel* l : dischargeUnitLabels_) l->setText(Q(d.DischargeUnitName));
  gradUnits_->setText(Q(d.GradUnits));
  crestOpt_[1]->setChecked(d.CrestType == StationaryCrest);
  crestOpt_[2]->setChecked(d.CrestType == MovableCrest);
  SetItems(materialList_, d.Materials);
  if (materialList_->currentText() != Q(d.MaterialText)) materialList_->setEditText(Q(d.MaterialText));
  // A method outside 0 to 4 clears the list's selection but leaves the last page shown.
  methodsList_->setCurrentIndex(d.Method >= 0 && d.Method <= 4 ? d.Method : -1);
  if (d.Method >= 0 && d.Method <= 4) methodPages_->setCurrentIndex(d.Method);
  detailLabel_->setText(Q(d.Detail));
  detailLabel_->setVisible(rules_.DetailVisible());
  // The sensor list, unit lists and freeboard widgets exist only in the full variant.
  if (rules_.IsFullDialog()) {
    SetItems(sensorList_, d.Sensors);
    if (sensorList_->currentText() != Q(d.SensorText)) sensorList_->setEditText(Q(d.SensorText));
    comboInterval_->setCurrentIndex(d.IntervalUnit);
    comboDuration_->setCurrentIndex(d.DurationUnit);
    for (int k : {1, 2}) {
      freeboardOpt_[k]->setChecked(d.FreeboardCriterion == k);
      requiredLbl_[k]->setEnabled(d.FreeboardCriterion == k);
    }
    freeboardUnit_->setEnabled(d.FreeboardCriterion == 1);
    percentFreeboard_->setEnabled(d.FreeboardCriterion == 2);
  }
  refreshing_ = false;
  // A page of another method, or the detail line shown, may need more room.
  if (isVisible()) TakeRoomNeeded();
}

void PropertiesForm::RefreshGrid() {
  const TailwaterTableEditor& lookup = rules_.Lookup();
  // Row 0 of the rules supplies the column headings; "\r\n" is turned into "\n" so a heading can
  // break onto a second line.
  grid_->setHorizontalHeaderLabels({Q(lookup.CellText(0, 0)).replace("\r\n", "\n"),
                                    Q(lookup.CellText(0, 1)).replace("\r\n", "\n")});
  // 1.7 rows plus 6 px, which leaves room for a heading of two lines: 24 px rows give 46 px.
  grid_->horizontalHeader()->setMinimumHeight(
      static_cast<int>(1.7 * grid_->verticalHeader()->defaultSectionSize()) + 6);
  for (int r = 1; r <= kLookupRows; ++r)
    for (int c = 0; c < 2; ++c) {
      QTableWidgetItem* item = grid_->item(r - 1, c);
      // Cells are created on the first refresh, centred.
      if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid_->setItem(r - 1, c, item);
      }
      item->setText(Q(lookup.CellText(r, c)));
    }
  // Sets the editor's cell without announcing it, so no move is sent back to the rules.
  cellEditor_->SetCurrentCellQuietly(lookup.CurrentRow() - 1, lookup.CurrentColumn());
  editBox_->setText(Q(lookup.BoxText()));
  PositionCellEditor(grid_, editBox_);
}

void PropertiesForm::SetTab(int tab) {
  // An invalid index falls back to the first tab.
  if (tab < 0 || tab >= tabs_->count()) tab = 0;
  if (tabs_->currentIndex() == tab) {
    // Setting the index a tab already has emits no change signal, so the rules are told directly.
    TabChanged(tab);
    return;
  }
  tabs_->setCurrentIndex(tab);
}

void PropertiesForm::TabChanged(int index) {
  if (tabRevertPending_) {
    tabRevertPending_ = false;
    return;
  }
  // The rules may refuse the tab. When they return another index, setting it emits a second
  // change, and the pending flag swallows that one.
  const int shown = rules_.ChangeTab(index, previousTab_);
  if (shown != index) {
    tabRevertPending_ = true;
    tabs_->setCurrentIndex(shown);
  }
  // Only the page shown is enabled; the other pages' widgets cannot take input.
  for (std::size_t i = 0; i < tabPics_.size(); ++i) tabPics_[i]->setEnabled(static_cast<int>(i) == shown);
  previousTab_ = shown;
  detailLabel_->setVisible(rules_.DetailVisible());
}

// ---- Commits ---------------------------------------------------------------

// A commit's message box takes the focus from the box being committed; that
// focus change must not commit it a second time.
void PropertiesForm::CommitBox(int box) {
  if (committing_) return;
  committing_ = true;
  rules_.Commit(box);
  committing_ = false;
  // Runs after the guard is lowered, so the widgets show the committed result.
  Refresh();
}

// Each handler commits the box that lost the focus, mapped to its property index.
void PropertiesForm::Gradtxt_LostFocus() { CommitBox(p::kGrad); }
void PropertiesForm::HText_LostFocus(int index) { CommitBox(p::HText(index)); }
void PropertiesForm::NValueTxt_LostFocus() { CommitBox(p::kNValue); }
void PropertiesForm::QText_LostFocus(int index) { CommitBox(p::QText(index)); }
void PropertiesForm::Text1_LostFocus(int index) { CommitBox(p::Text1(index)); }

void PropertiesForm::CommitLookupBox() {
  if (committing_) return;
  TailwaterTableEditor& lookup = rules_.Lookup();
  // The typed text is handed to the rules before the commit, since the rules commit from their own
  // copy of the text.
  lookup.SetBoxText(S(editBox_->text()));
  committing_ = true;
  lookup.Commit();
  committing_ = false;
  RefreshGrid();
  Refresh();
}

// A list typed into commits on leaving and on Enter, as a box does; its own
// pop-up taking the focus for a moment is no leaving.
void PropertiesForm::ListEntryBox(QComboBox* list, std::function<void()> leave) {
  trovalin::CommitBox::Attach(
      list,
      [this, leave = std::move(leave)] {
        // The list's leave action and the refresh both run inside `ResultOfAnswers`.
        return ResultOfAnswers([&] {
          leave();
          Refresh();
        });
      },
      EntryKeys{true, false, true});
}

// ---- Closing ---------------------------------------------------------------

void PropertiesForm::Finish(bool ok) {
  if (ok) {
    // Every text box is committed before the edited flume replaces the document's current flume.
    rules_.CommitAllText1();
    Document().CurrentFlume = Document().EditFlume;
  }
  // The tab is remembered whether the dialog is closed with OK or with Cancel.
  rules_.RememberTab();
  if (ok) accept();
  else reject();
  // Open views are updated after either way of closing.
  CallHook(DocWindows().UpdateAllViews);
}

void PropertiesForm::CmdCloseOK_Click() {
  // The box being edited commits as it loses the focus.
  cmdOK_->setFocus(Qt::OtherFocusReason);
  // Runs the pending focus-out, and with it the commit of the box being edited, before the dialog
  // closes.
  QApplication::processEvents();
  Finish(true);
}

void PropertiesForm::CmdCancel_Click() { Finish(false); }

void PropertiesForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // When the rules do not confirm, the dialog stays open. The key is consumed either way, so
    // QDialog never rejects on Escape by itself.
    if (rules_.ConfirmEscape()) CmdCancel_Click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PropertiesForm::closeEvent(QCloseEvent* event) {
  // The close box keeps the edits, as OK does; a close by the program goes ahead.
  if (event->spontaneous() && isVisible()) {
    event->ignore();
    CmdCloseOK_Click();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace trovalin
