/*
 * The modal window in which alternative flume designs are searched, reviewed and applied. The
 * first tab sets the search increment, its unit and the control-section adjustment method on a
 * working copy of the document's current flume. Opening the second tab runs the search
 * synchronously through SearchHost: progress goes to the floating status button, whose click
 * cancels, and an application-wide event filter holds back all other input to the window.
 * Selecting a grid row shows that candidate's review. Apply writes an acceptable candidate into
 * the document, Close writes only the settings changed here, and Cancel drops everything.
 * ShowModal reuses one instance and calls Activate on every opening.
 */
#include "design/gui/DesignsForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <ctime>
#include <memory>
#include <utility>

#include "design/DesignAlternativesReport.h"
#include "model/AppState.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/Stopwatch.h"
#include "platform/UserInterface.h"
#include "printing/PrinterFonts.h"
#include "printing/ReportText.h"
#include "printing/gui/PrintJob.h"
#include "printing/gui/PrintServices.h"
#include "printing/gui/TextPrinter.h"
#include "ui/ErrorReporter.h"
#include "ui/CommitBox.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/EntryBoxes.h"
#include "ui/BusyPointer.h"
#include "ui/WindowInstance.h"
#include "ui/QtText.h"
#include "ui/TextBoxWidth.h"
#include "ui/ResultGrid.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

// WriteHeadings indexes the headings 0..14 and the grid reads 15 cells per row, so
// AlternativesGridHeadings must return at least this many entries.
constexpr int kColumns = 15;
// Shares of the grid's width, column by column.
constexpr double kColumnShares[kColumns] = {0.18, 0.08, 0.08, 0.081, 0.095, 0.086, 0.086, 0.086,
                                            0.086, 0.1,  0.11, 0.11,  0.11,  0.14,  0.15};

// One clock is shared by every SearchHost's pacer; SetClock can swap its time source.
ReplaceableClock& Clock() {
  static ReplaceableClock clock;
  return clock;
}

}  // namespace

// Replaces the function the progress pacer reads the time from; it affects only how often
// per-candidate captions are painted.
void DesignsForm::SetClock(std::function<double()> clock) { Clock().Set(std::move(clock)); }

// The search's progress on the status button; its Cancel ends the search.
// Painting a caption costs more than reviewing a candidate, so the run of
// per-candidate captions is painted only every 40 ms; the window's events
// still run before every candidate, so a Cancel is seen at once.
class DesignsForm::SearchHost : public DesignSearchHost {
 public:
  explicit SearchHost(DesignsForm& form) : form_(form) {}
  // A non-step caption always paints and restarts the pacer's interval. A step caption is dropped
  // unless the pacer says an interval has passed since the last one painted.
  void ShowProgress(std::string_view caption, bool step) override {
    if (step && !pacer_.Due(Clock()())) return;
    if (!step) pacer_.Restart();
    ShowStatusButton(form_.StatusButton, Q(caption));
  }
  void HideProgress() override { HideStatusButton(form_.StatusButton); }
  void ShowMessage(std::string_view text, MessageIcon icon) override { Host().Message(text, "", icon); }
  bool ConfirmRetry(std::string_view text) override {
    return Host().Message(text, "", MessageIcon::None, MessageButtons::OkCancel) == MessageAnswer::Ok;
  }
  // Events are processed here, before each candidate, so that a click on the status button can set
  // cancelRequested_. The event filter installed by SSTab1_Click swallows every other input to the
  // window meanwhile.
  bool CancelRequested() override {
    QCoreApplication::processEvents();
    return form_.cancelRequested_;
  }
  // The search may change the increment. lastIncrementText_ is updated along with the box, so
  // CommitIncrement does not mistake the new text for an edit by the user.
  void IncrementChanged(float increment) override {
    form_.lastIncrementText_ = Q(IncrementText(increment, form_.state_.SearchIncrementUnit));
    form_.DesignIncTxt->setText(form_.lastIncrementText_);
  }
  void ShowCandidates() override { form_.FillAlternativesGrid(); }

 private:
  DesignsForm& form_;
  ProgressPacer pacer_;
};

// Builds both tabs, the button row, the floating status button and the grid's popup menu, then
// connects them all. The review controls stay hidden until a search has listed candidates.
DesignsForm::DesignsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DesignsForm"));
  setWindowTitle(QStringLiteral("Flume Design"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  outer->addWidget(SSTab1, 1);

  // Tab 0: the increment and the method.
  auto* page0 = new QWidget;
  page0->setObjectName(QStringLiteral("Picture1_0"));
  auto* v0 = new QVBoxLayout(page0);
  auto* evaluation = new QGroupBox(QStringLiteral("Design Evaluation"), page0);
  QFont bold = evaluation->font();
  bold.setBold(true);
  evaluation->setFont(bold);
  auto* ve = new QVBoxLayout(evaluation);
  TipLabel = new QLabel(evaluation);
  TipLabel->setObjectName(QStringLiteral("TipLabel"));
  TipLabel->setWordWrap(true);
  QFont tip(QStringLiteral("Arial"), 9);
  tip.setBold(false);
  TipLabel->setFont(tip);
  TipLabel->setText(QStringLiteral(
      "Designs will be evaluated at user-specified increments of control section dimensions (e.g., sill height or "
      "bottom width), between the lower and upper bounds of the range of acceptable designs.  It is suggested that "
      "you choose an increment that will produce convenient construction dimensions.  Please choose the desired "
      "evaluation increment using the controls below."));
  ve->addWidget(TipLabel);
  auto* row = new QHBoxLayout;
  // The frames' titles are bold; what they hold is not.
  QFont normal = font();
  normal.setBold(false);
  Label1 = new QLabel(QStringLiteral("Design E&valuation Increment"), evaluation);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(normal);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  DesignIncTxt = new QLineEdit(evaluation);
  DesignIncTxt->setObjectName(QStringLiteral("DesignIncTxt"));
  DesignIncTxt->setFont(normal);
  // An increment of up to ten figures, at whatever size the window's font is scaled to.
  FitTextBoxWidth(DesignIncTxt, QStringLiteral("00000.00000"));
  Label1->setBuddy(DesignIncTxt);
  UnitsList = new QComboBox(evaluation);
  UnitsList->setObjectName(QStringLiteral("UnitsList"));
  UnitsList->setFont(normal);
  // Five unit names, at indexes 0..4. This is the range UnitsList_Click accepts and the range
  // stored in SearchIncrementUnit.
  for (int i = 0; i <= 4; ++i) UnitsList->addItem(Q(IncrementUnitNames()[i]));
  row->addWidget(Label1, 1);
  row->addWidget(DesignIncTxt);
  row->addWidget(UnitsList);
  row->addStretch(1);
  ve->addLayout(row);
  v0->addWidget(evaluation);

  auto* method = new QGroupBox(QStringLiteral("Method of Control Section Adjustment"), page0);
  method->setFont(bold);
  auto* vm = new QVBoxLayout(method);
  const char* captions[] = {"", "Raise or Lower Height of &Sill", "Raise or Lower &Entire Section",
                            "Raise or Lower &Inner Section", "Vary Side &Contraction"};
  // Slot 0 stays empty, so the options are indexed by their ContractionMethod value, 1..4. The
  // method selected in Activate must lie in that range.
  SillAdjustOpt[0] = nullptr;
  for (int i = 1; i <= 4; ++i) {
    SillAdjustOpt[i] = new QRadioButton(QString::fromUtf8(captions[i]), method);
    SillAdjustOpt[i]->setObjectName(QStringLiteral("SillAdjustOpt_%1").arg(i));
    SillAdjustOpt[i]->setFont(normal);
    auto* indent = new QHBoxLayout;
    indent->addSpacing(90);
    indent->addWidget(SillAdjustOpt[i]);
    indent->addStretch(1);
    vm->addLayout(indent);
    // A click only records the method and marks the alternatives stale, so the next visit to the
    // review tab searches again.
    connect(SillAdjustOpt[i], &QRadioButton::clicked, this, [this, i] { SillAdjustOpt_Click(i); });
  }
  SillAdjustOpt[1]->setChecked(true);
  v0->addWidget(method);
  v0->addStretch(1);
  SSTab1->addTab(page0, QStringLiteral("Design &Options"));

  // Tab 1: the alternatives and the review of the selected one.
  auto* page1 = new QWidget;
  page1->setObjectName(QStringLiteral("Picture1_1"));
  auto* v1 = new QVBoxLayout(page1);
  ReviewGrid = new ResultGridView(page1);
  // The model gets 15 empty headings now so that it has its columns before WriteHeadings fills
  // them in Activate.
  ReviewGrid->Model()->SetHeads(QStringList(kColumns, QString()));
  ReviewGrid->setObjectName(QStringLiteral("ReviewGrid"));
  ReviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ReviewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ReviewGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ReviewGrid->verticalHeader()->hide();
  ReviewGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  ReviewGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // The shape and the two dimensions stay in view beside the criteria.
  ReviewGrid->SetFrozenColumns(3);
  v1->addWidget(ReviewGrid, 3);
  auto* applyRow = new QHBoxLayout;
  applyRow->addStretch(1);
  CmdApply = new QPushButton(QStringLiteral("&Make Highlighted Design the New Current Design and Close Form"), page1);
  CmdApply->setObjectName(QStringLiteral("CmdApply"));
  applyRow->addWidget(CmdApply);
  v1->addLayout(applyRow);
  ReviewLbl = new QLabel(QStringLiteral("Review of &Selected Design"), page1);
  ReviewLbl->setObjectName(QStringLiteral("ReviewLbl"));
  ReviewLbl->setFont(bold);
  v1->addWidget(ReviewLbl);
  ReviewMsg = new QPlainTextEdit(page1);
  ReviewMsg->setObjectName(QStringLiteral("ReviewMsg"));
  ReviewMsg->setReadOnly(true);
  ReviewMsg->setLineWrapMode(QPlainTextEdit::NoWrap);
  ReviewMsg->setFont(QFont(QStringLiteral("Courier New"), 9));
  ReviewLbl->setBuddy(ReviewMsg);
  v1->addWidget(ReviewMsg, 2);
  SSTab1->addTab(page1, QStringLiteral("&Review Possible Designs"));

  auto* buttons = new QHBoxLayout;
  auto button = [&](QPushButton*& b, const char* name, const char* caption) {
    b = CommandButton(name, caption, this);
    buttons->addWidget(b);
  };
  button(CmdCancel, "CmdCancel", "C&ancel");
  button(CmdPrintSetup, "CmdPrintSetup", "Printer &Setup");
  button(CmdClipboard, "CmdClipboard", "&Copy to Clipboard");
  button(CmdPrintToDisk, "CmdPrintToDisk", "Print to &Disk");
  button(CmdPrint, "CmdPrint", "&Print");
  buttons->addStretch(1);
  button(CmdClose, "CmdClose", "&Keep Current Design and Close");
  outer->addLayout(buttons);
  // Apply does not become the default button when it takes focus; Enter is also swallowed in
  // keyPressEvent.
  CmdApply->setAutoDefault(false);

  StatusButton = new QPushButton(this);
  StatusButton->setObjectName(QStringLiteral("StatusButton"));
  StatusButton->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
  // The status button sits outside any layout at a fixed place over the window. It stays hidden
  // until a search or an output job shows it.
  StatusButton->setGeometry(TwipsToPixels(1920, 1320, 5412, 852));
  StatusButton->hide();

  mnuPopupGrid = new QMenu(this);
  mnuPopupGrid->setObjectName(QStringLiteral("mnuPopupGrid"));
  mnuPopupGrid->addAction(QStringLiteral("&Print Design Evaluation Table"), this, [this] { CmdPrint_Click(); })
      ->setObjectName(QStringLiteral("mnuPrintGrid"));
  mnuPopupGrid->addAction(QStringLiteral("&Copy to Clipboard"), this, [this] { CmdClipboard_Click(); })
      ->setObjectName(QStringLiteral("mnuClip"));
  mnuPopupGrid->addAction(QStringLiteral("Print to &Disk"), this, [this] { CmdPrintToDisk_Click(); })
      ->setObjectName(QStringLiteral("mnuPrintToDisk"));

  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
  // The window's own filter, which holds input back while a search runs, comes first.
  CommitBox::Attach(DesignIncTxt, [this] { return ResultOfAnswers([this] { CommitIncrement(); }); });
  connect(UnitsList, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { UnitsList_Click(i); });
  connect(ReviewGrid, &ResultGridView::currentCellChanged, this, [this](int r, int, int, int) { ShowReviewOfRow(r); });
  connect(ReviewGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { mnuPopupGrid->popup(ReviewGrid->viewport()->mapToGlobal(at)); });
  connect(CmdApply, &QPushButton::clicked, this, [this] { CmdApply_Click(); });
  connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
  connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
  connect(CmdPrintSetup, &QPushButton::clicked, this, [] { CallHook(Commands().mnuPrintSetup_Click); });
  connect(CmdClipboard, &QPushButton::clicked, this, [this] { CmdClipboard_Click(); });
  connect(CmdPrintToDisk, &QPushButton::clicked, this, [this] { CmdPrintToDisk_Click(); });
  connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
  // The only path by which a running search learns of a cancel: CancelRequested reads this flag.
  connect(StatusButton, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
  // The filter watches mouse presses on Cancel: a mouse click abandons the changes without a
  // question, unlike Escape.
  CmdCancel->installEventFilter(this);
  DesignIncTxt->installEventFilter(this);
  SelectAllTextOnFocus(DesignIncTxt);

  // The design size gives the starting size; the layouts place the controls.
  SizeToDesign(this, 9600, 7200);
  // Nothing has been searched yet, so the grid, the review and Apply start hidden.
  ShowReviewControls(false);
  // The first page was added before currentChanged was connected. Its button state, with the print
  // buttons hidden, is therefore set here by hand.
  SSTab1_Click(0);
}

// Keeps the application flag false once the window is gone, whatever visibility events did or did
// not arrive.
DesignsForm::~DesignsForm() { App().DesignsWindowVisible = false; }

void DesignsForm::showEvent(QShowEvent* event) {
  App().DesignsWindowVisible = true;
  QDialog::showEvent(event);
}

void DesignsForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Read after the base hide, so the flag follows the window's actual visibility.
  App().DesignsWindowVisible = isVisible();
}

// The single instance lives in WindowInstance. It is created or reused, reloaded by Activate and
// run modally. If the window asked to be unloaded, as closeEvent does after a close by the user,
// it is deleted and the slot is cleared, so the next opening builds it afresh.
void DesignsForm::ShowModal(QWidget* parent) {
  QPointer<DesignsForm>& form = WindowInstance<DesignsForm>();
  LoadedInstance<DesignsForm>(parent)->Activate();
  RunModal(*form);
  if (form && form->UnloadRequested()) {
    delete form.data();
    form = nullptr;
  }
  // Gone by a key, the window leaves the keyboard to no one (the window
  // manager moves the focus on before the main window may take it): the
  // window it was opened over takes it back.
  if (parent != nullptr && parent->isVisible() && QApplication::activeModalWidget() == nullptr)
    parent->activateWindow();
}

// Restores the question before Cancel and enables only the methods MethodsFor allows for the
// current flume. The option MethodsFor selects must have its button enabled in the window.
void DesignsForm::Activate() {
  askBeforeCancel_ = true;
  const FlumeRecord& current = Document().CurrentFlume;
  const MethodChoice m = MethodsFor(current);
  for (int i = 1; i <= 4; ++i) SillAdjustOpt[i]->setEnabled(m.Enabled[i]);
  SillAdjustOpt[m.Selected]->setChecked(true);

  // The increment and the method the window starts from go into its own
  // copy only: a flume without them, or with a method its shape does not
  // offer, is not changed by being looked at.
  state_.WorkingFlume = current;
  TakeSearchIncrement(state_.WorkingFlume, Units().LengthUnit, state_);
  UnitsList->setCurrentIndex(state_.SearchIncrementUnit);
  lastIncrementText_ = Q(IncrementText(state_.SearchIncrement, state_.SearchIncrementUnit));
  DesignIncTxt->setText(lastIncrementText_);
  state_.WorkingFlume.ContractionMethod = m.Selected;
  // The snapshot is taken after the working copy's increment and method have been filled in. A
  // default increment or a substituted method therefore does not count as a change in
  // ChangedInWindow or CmdClose_Click.
  openedAs_ = state_.WorkingFlume;
  // Units and the crest can have changed since the last visit.
  WriteHeadings();
}

// QLines turns each heading's joined lines into the multi-line text of a grid heading.
void DesignsForm::WriteHeadings() {
  const std::vector<std::string> headings = AlternativesGridHeadings(state_.WorkingFlume);
  QStringList heads;
  for (int c = 0; c < kColumns; ++c) heads << QLines(headings[static_cast<std::size_t>(c)]);
  ReviewGrid->Model()->SetHeads(heads);
}

// The print, clipboard and disk buttons are shown only on the review tab. A review visit with
// valid alternatives just shows the existing results. Otherwise the search runs to completion
// inside this call, with the application-wide filter installed.
void DesignsForm::SSTab1_Click(int tab) {
  const bool review = tab == 1;
  for (QPushButton* b : {CmdPrintSetup, CmdClipboard, CmdPrintToDisk, CmdPrint}) b->setVisible(review);
  HideStatusButton(StatusButton);
  if (!review || state_.AlternativesValid) {
    if (review) ShowReviewControls(!state_.Candidates.empty());
    return;
  }
  ShowReviewControls(false);
  ReviewMsg->clear();
  // searching_ is set before the filter goes in. eventFilter, keyPressEvent and closeEvent all
  // consult it to refuse input and closing.
  searching_ = true;
  cancelRequested_ = false;
  qApp->installEventFilter(this);
  SearchHost host(*this);
  const DesignSearchOutcome outcome = BuildAlternativeDesigns(state_, host);
  // Removed for every outcome, cancelled or not, so the window takes input again.
  qApp->removeEventFilter(this);
  searching_ = false;
  // The search filled the grid before its closing message, if it listed any.
  if (outcome == DesignSearchOutcome::Found || outcome == DesignSearchOutcome::NoneFound) ReviewGrid->setFocus();
  SetBusyPointer(false);
}

// Returns at once when the text still equals the text last shown. A box left without an edit is
// then neither parsed again nor followed by a repeated message.
void DesignsForm::CommitIncrement() {
  if (DesignIncTxt->text() == lastIncrementText_) return;
  std::string message;
  trovalin::CommitIncrement(state_, S(DesignIncTxt->text()), message);
  // The box is rewritten from the stored increment, so it always shows the value actually kept, in
  // the window's own format.
  lastIncrementText_ = Q(IncrementText(state_.SearchIncrement, state_.SearchIncrementUnit));
  DesignIncTxt->setText(lastIncrementText_);
  if (!message.empty()) Host().Message(message, "", MessageIcon::Exclamation);
}

void DesignsForm::UnitsList_Click(int index) {
  // The combo only offers 0..4; activated can also carry -1, which is ignored here.
  if (index < 0 || index > 4) return;
  state_.SearchIncrementUnit = static_cast<int16_t>(index);
  state_.WorkingFlume.EvaluationIncrementUnit = state_.SearchIncrementUnit;
  // The same stored increment is shown again, formatted for the newly chosen unit.
  lastIncrementText_ = Q(IncrementText(state_.SearchIncrement, state_.SearchIncrementUnit));
  DesignIncTxt->setText(lastIncrementText_);
}

void DesignsForm::SillAdjustOpt_Click(int index) {
  state_.WorkingFlume.ContractionMethod = static_cast<int16_t>(index);
  // The alternatives are marked stale, so a new method triggers a new search on the next visit to
  // the review tab.
  state_.AlternativesValid = false;
}

void DesignsForm::ShowReviewControls(bool visible) {
  for (QWidget* w :
       {static_cast<QWidget*>(ReviewGrid), static_cast<QWidget*>(ReviewMsg), static_cast<QWidget*>(ReviewLbl)})
    w->setVisible(visible);
  // Apply offers only a design that passes the acceptance criteria.
  CmdApply->setVisible(visible && HighlightedAcceptable());
}

// currentRow is -1 when nothing is selected. It is checked against the candidate list as well as
// against the grid.
bool DesignsForm::HighlightedAcceptable() const {
  const int row = ReviewGrid->currentRow();
  return row >= 0 && row < static_cast<int>(state_.Candidates.size()) &&
         IsAcceptable(state_.Candidates[static_cast<std::size_t>(row)].Flags);
}

// filling_ silences ShowReviewOfRow while the model is reset and the cell moves, since
// currentCellChanged fires during both.
void DesignsForm::FillAlternativesGrid() {
  filling_ = true;
  ApplyEndComments(state_.Candidates);
  const int n = static_cast<int>(state_.Candidates.size());
  // The grid reads its rows from a copy, so it shows the designs it was
  // filled with until it is filled again.
  auto shown = std::make_shared<const std::pair<std::vector<DesignAlternative>, FlumeRecord>>(state_.Candidates,
                                                                                               state_.WorkingFlume);
  ResultGridLook look;
  look.leadingColumns = 3;
  look.leadingAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  look.otherAlignment = Qt::AlignCenter;
  // The model asks for rows from 1, hence r - 1. Each row is the candidate's cells joined by tabs.
  ReviewGrid->Model()->Reset(ReviewGrid->Model()->Heads(), n,
                             [shown](int r) {
                               const std::vector<std::string> cells =
                                   AlternativesGridRow(shown->first[static_cast<std::size_t>(r - 1)], shown->second);
                               std::string row;
                               for (std::size_t c = 0; c < cells.size(); ++c) row += (c == 0 ? "" : "\t") + cells[c];
                               return row;
                             },
                             look);
  // A viewport of 200 pixels or less is taken as not yet laid out, and a width of 900 is used
  // instead. With a width of 1000, the first column gets 180 pixels and the second 80.
  const int width = ReviewGrid->viewport()->width() > 200 ? ReviewGrid->viewport()->width() : 900;
  for (int c = 0; c < kColumns; ++c)
    ReviewGrid->setColumnWidth(c, static_cast<int>(std::lround(kColumnShares[c] * width)));
  // The header gets room for about three lines of heading text, measured by the label's height.
  ReviewGrid->horizontalHeader()->setMinimumHeight(static_cast<int>(std::lround(3.1 * ReviewLbl->sizeHint().height())));
  ReviewGrid->resizeColumnsToContents();
  filling_ = false;
  ShowReviewControls(true);
  // The cursor goes to column 3, the first column after the three frozen ones. The review of row 0
  // is then shown by hand, because the signal was ignored while filling. With no candidates, the
  // text is left as is and Apply stays hidden.
  if (n > 0) ReviewGrid->setCurrentCell(0, 3);
  ShowReviewOfRow(0);
}

void DesignsForm::ShowReviewOfRow(int row) {
  if (filling_) return;
  if (row >= 0 && row < static_cast<int>(state_.Candidates.size()))
    ReviewMsg->setPlainText(QLines(state_.Candidates[static_cast<std::size_t>(row)].Review));
  // Apply follows the highlighted row only while the grid is shown. ShowReviewControls handles the
  // hidden case.
  if (!ReviewGrid->isHidden()) CmdApply->setVisible(HighlightedAcceptable());
}

// The revisions are forced equal and the same measured points are passed on both sides. Only the
// flume's own fields then decide the result.
bool DesignsForm::ChangedInWindow() const {
  // Only what was changed in the window counts: not what it started from,
  // nor that the flume was never saved.
  FlumeRecord working = state_.WorkingFlume;
  FlumeRecord opened = openedAs_;
  working.Revision = 1;
  opened.Revision = 1;
  const MeasuredPointList& points = Document().MeasuredData;
  return CheckFlumeChanged(working, opened, points, points);
}

// Marking the alternatives stale makes the next opening search again. filling_ is held across the
// tab switch back to the first tab.
void DesignsForm::HideAndReset(int result) {
  state_.AlternativesValid = false;
  filling_ = true;
  SSTab1->setCurrentIndex(0);
  filling_ = false;
  done(result);
}

// The check is repeated because Apply may be triggered while the highlighted row fails the
// criteria. The document's current flume is replaced wholesale by the candidate.
void DesignsForm::CmdApply_Click() {
  if (!HighlightedAcceptable()) return;
  const int row = ReviewGrid->currentRow();
  FlumeRecord chosen = state_.Candidates[static_cast<std::size_t>(row)].Flume;
  // The design applied carries the search's own settings.
  chosen.ContractionMethod = state_.WorkingFlume.ContractionMethod;
  chosen.EvaluationIncrement = state_.WorkingFlume.EvaluationIncrement;
  chosen.EvaluationIncrementUnit = state_.WorkingFlume.EvaluationIncrementUnit;
  state_.WorkingFlume = chosen;
  Document().CurrentFlume = chosen;
  HideAndReset(QDialog::Accepted);
}

// Each setting is copied only when it differs from its value at opening. A default filled in by
// TakeSearchIncrement, but left untouched, never reaches the document.
void DesignsForm::CmdClose_Click() {
  // The current design stays as the flume has it now; only the settings
  // changed in the window go into it, the increment with its unit.
  FlumeRecord& current = Document().CurrentFlume;
  const FlumeRecord& working = state_.WorkingFlume;
  if (working.ContractionMethod != openedAs_.ContractionMethod) current.ContractionMethod = working.ContractionMethod;
  if (working.EvaluationIncrement != openedAs_.EvaluationIncrement ||
      working.EvaluationIncrementUnit != openedAs_.EvaluationIncrementUnit) {
    current.EvaluationIncrement = working.EvaluationIncrement;
    current.EvaluationIncrementUnit = working.EvaluationIncrementUnit;
  }
  HideAndReset(QDialog::Accepted);
}

void DesignsForm::CmdCancel_Click() {
  // askBeforeCancel_ is false after a mouse press on Cancel, or after the user answered No in
  // closeEvent. In those cases the changes are dropped without asking.
  if (askBeforeCancel_ && ChangedInWindow()) {
    const MessageAnswer a = Host().Message("Are you sure you wish to abandon the changes you made?", "",
                                           MessageIcon::Question, MessageButtons::YesNo, 2);
    if (a != MessageAnswer::Yes) return;
  }
  HideAndReset(QDialog::Rejected);
}

void DesignsForm::keyPressEvent(QKeyEvent* event) {
  // All keys are ignored during a search, including Escape.
  if (searching_) return;
  if (event->key() == Qt::Key_Escape) {
    // Escape always asks first when something was changed, even after an earlier mouse press on
    // Cancel.
    askBeforeCancel_ = true;
    CmdCancel_Click();
    return;
  }
  // Enter presses no button: the increment box takes it itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void DesignsForm::closeEvent(QCloseEvent* event) {
  if (searching_) {
    event->ignore();
    return;
  }
  // A hidden window, as after HideAndReset, closes without questions.
  if (!isVisible()) {
    event->accept();
    return;
  }
  // Cancel keeps the window open. No drops the changes without a second question. Yes, or no
  // change at all, keeps the settings as Close does.
  if (ChangedInWindow()) {
    const MessageAnswer a =
        Host().Message("Do you want to keep your changes?", "Trovalin", MessageIcon::Question, MessageButtons::YesNoCancel);
    if (a == MessageAnswer::Cancel) {
      event->ignore();
      return;
    }
    if (a == MessageAnswer::No) {
      askBeforeCancel_ = false;
      CmdCancel_Click();
    } else {
      CmdClose_Click();
    }
  } else {
    CmdClose_Click();
  }
  // The flag tells ShowModal to delete the window after the modal run ends.
  unload_ = true;
  event->accept();
}

// While a search runs, this filter is installed on the whole application. It swallows mouse, key,
// wheel and shortcut events aimed at widgets of this window, except the status button. Other
// windows are untouched.
bool DesignsForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (searching_) {
    // Only the status button's Cancel reaches the window while the search runs.
    const bool input = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                       t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress || t == QEvent::KeyRelease ||
                       t == QEvent::Wheel || t == QEvent::Shortcut || t == QEvent::ShortcutOverride;
    auto* w = qobject_cast<QWidget*>(watched);
    if (input && w != nullptr && w->window() == this && w != StatusButton) return true;
    return false;
  }
  // Reached only while no search runs, since the branch above always returns during one.
  if (watched == CmdCancel && t == QEvent::MouseButtonPress) askBeforeCancel_ = false;
  return QDialog::eventFilter(watched, event);
}

void DesignsForm::CmdClipboard_Click() {
  try {
    // Nothing happens when there are no candidates or when FlumeSavedForOutput refuses. The report
    // is built from the document's current flume together with the search state.
    if (state_.Candidates.empty() || !FlumeSavedForOutput()) return;
    // The status button stays up for the object's lifetime, so it goes away even if an exception
    // leaves the block.
    const StatusButtonShown status(StatusButton, QStringLiteral("Copying..."));
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(QLines(BuildAlternativesReport(Document().CurrentFlume, state_, std::time(nullptr))));
  } catch (const std::exception& e) {
    ReportTrappedError("CmdClipboard_Click", e);
  }
}

void DesignsForm::CmdPrintToDisk_Click() {
  try {
    if (state_.Candidates.empty() || !FlumeSavedForOutput()) return;
    TextReportFile file;
    if (!OpenTextReportFile(file)) return;
    const StatusButtonShown status(StatusButton, QStringLiteral("Printing to disk..."));
    file.WriteLine(BuildAlternativesReport(Document().CurrentFlume, state_, std::time(nullptr)));
    file.Close();
  } catch (const std::exception& e) {
    ReportTrappedError("CmdPrintToDisk_Click", e);
  }
}

void DesignsForm::CmdPrint_Click() {
  try {
    if (state_.Candidates.empty() || !FlumeSavedForOutput()) return;
    // More than 300 candidates ask for confirmation before printing.
    if (state_.Candidates.size() > 300 && !ConfirmLongPrintout()) return;
    if (!PreparePrintout("Design Alternatives")) return;
    const StatusButtonShown status(StatusButton, QStringLiteral("Printing..."));
    // The page builder is called with the lines per page. It rebuilds and paginates the whole
    // report from the current time on every call.
    PrintReportPages(
        [this](int linesPerPage, bool) {
          return PaginateAlternativesReport(Document().CurrentFlume, state_, std::time(nullptr), linesPerPage);
        },
        GetAlternativesTableHeader().Rule, false, ReportAsTrappedError("CmdPrint_Click"));
  } catch (const std::exception& e) {
    ReportTrappedError("CmdPrint_Click", e);
  }
}

}  // namespace trovalin
