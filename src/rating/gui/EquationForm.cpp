#include "rating/gui/EquationForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <ctime>

#include "hydraulics/Conditions.h"
#include "model/Document.h"
#include "platform/UserInterface.h"
#include "platform/gui/GraphWidget.h"
#include "printing/ReportText.h"
#include "printing/gui/PrintServices.h"
#include "rating/gui/RatingOutputs.h"
#include "ui/ErrorReporter.h"
#include "ui/FormHelpers.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"

namespace trovalin {

namespace {

QString Lines(const std::string& s) {
  QString t = Q(s);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

}  // namespace

EquationForm::EquationForm(QWidget* parent) : RatingWindow(parent, "EquationForm", "Equation") {
  rules_ = std::make_unique<EquationFormRules>(Document().CurrentFlume, MakeEngineContext());
  auto* layout = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName("SSTab1");
  const char* captions[] = {"&Options", "&Equation Report", "&Graph"};
  for (int i = 0; i < 3; ++i) {
    Picture1[static_cast<std::size_t>(i)] = new QWidget(SSTab1);
    Picture1[static_cast<std::size_t>(i)]->setObjectName(QString("Picture1_%1").arg(i));
    SSTab1->addTab(Picture1[static_cast<std::size_t>(i)], captions[i]);
  }
  layout->addWidget(SSTab1, 1);

  // Options.
  auto* ol = new QVBoxLayout(Picture1[0]);
  auto* frame = new QGroupBox("Range for Fitting Rating Equation", Picture1[0]);
  auto* fl = new QGridLayout(frame);
  const char* opts[] = {"Curve-Fit Over a Range of Upstream Heads ( &H )", "Curve-Fit Over a Range of Discharges ( &Q )"};
  for (int k = 0; k < 2; ++k) {
    auto* o = new QRadioButton(opts[k], frame);
    o->setObjectName(QString("RangeTypeOption_%1").arg(k));
    RangeTypeOption[static_cast<std::size_t>(k)] = o;
    fl->addWidget(o, k, 0, 1, 3);
    connect(o, &QRadioButton::clicked, this, [this, k] {
      rules_->RangeTypeClick(static_cast<int16_t>(k));
      ShowBoxes();
    });
  }
  const char* labels[] = {"Mi&nimum", "Ma&ximum", "&Increment"};
  for (int j = 0; j < 3; ++j) {
    auto* label = new QLabel(labels[j], frame);
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString("EqRangeTxt_%1").arg(j));
    box->setAlignment(Qt::AlignRight);
    label->setBuddy(box);
    EqRangeTxt[static_cast<std::size_t>(j)] = box;
    UnitsTxt[static_cast<std::size_t>(j)] = new QLabel(frame);
    UnitsTxt[static_cast<std::size_t>(j)]->setObjectName(QString("UnitsTxt_%1").arg(j));
    fl->addWidget(label, j + 2, 0);
    fl->addWidget(box, j + 2, 1);
    fl->addWidget(UnitsTxt[static_cast<std::size_t>(j)], j + 2, 2);
    MakeEntryBox(
        box,
        [this, j, box] {
          if (!rules_) return;
          rules_->CommitBox(j, S(box->text()));
          ShowBoxes();
        },
        true);
  }
  cmdSmartRange = new QPushButton("S&mart Range", frame);
  cmdSmartRange->setObjectName("cmdSmartRange");
  fl->addWidget(cmdSmartRange, 5, 1);
  connect(cmdSmartRange, &QPushButton::clicked, this, [this] {
    rules_->ApplySmartEquationRange(true);
    ShowBoxes();
  });
  fl->setColumnStretch(3, 1);
  ol->addWidget(frame);
  auto* k2Row = new QHBoxLayout;
  K2ZeroCheck = new QCheckBox("&Do not compute head offset (hold K2 = 0)", Picture1[0]);
  K2ZeroCheck->setObjectName("K2ZeroCheck");
  k2Row->addWidget(K2ZeroCheck);
  const char* pictures[] = {"<span style='font-size:14pt'>Q = K<sub>1</sub> h<sub>1</sub><sup>u</sup></span>",
                            "<span style='font-size:14pt'>Q = K<sub>1</sub> (h<sub>1</sub> + K<sub>2</sub>)<sup>u</sup></span>"};
  for (int i = 0; i < 2; ++i) {
    EquationImage[static_cast<std::size_t>(i)] = new QLabel(pictures[i], Picture1[0]);
    EquationImage[static_cast<std::size_t>(i)]->setObjectName(QString("EquationImage_%1").arg(i));
    EquationImage[static_cast<std::size_t>(i)]->setTextFormat(Qt::RichText);
    k2Row->addWidget(EquationImage[static_cast<std::size_t>(i)]);
  }
  k2Row->addStretch(1);
  ol->addLayout(k2Row);
  connect(K2ZeroCheck, &QCheckBox::clicked, this, [this](bool on) {
    rules_->HoldK2Click(on);
    EquationImage[0]->setVisible(on);
    EquationImage[1]->setVisible(!on);
  });
  auto* commentLabel = new QLabel("Commen&t", Picture1[0]);
  EquationComment = new QPlainTextEdit(Picture1[0]);
  EquationComment->setObjectName("EquationComment");
  commentLabel->setBuddy(EquationComment);
  ol->addWidget(commentLabel);
  ol->addWidget(EquationComment, 1);
  connect(EquationComment, &QPlainTextEdit::textChanged, this, [this] { rules_->CommentChanged(); });

  // Equation report.
  auto* rl = new QVBoxLayout(Picture1[1]);
  EquationGrid = new QTableWidget(Picture1[1]);
  EquationGrid->setObjectName("EquationGrid");
  EquationGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  EquationGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(EquationGrid, &QTableWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { mnuPopupGrid->popup(EquationGrid->viewport()->mapToGlobal(p)); });
  connect(EquationGrid, &QTableWidget::currentCellChanged, this, [this] { ShowRowWarnings(); });
  rl->addWidget(EquationGrid, 3);
  EqResultsTxt = new QPlainTextEdit(Picture1[1]);
  EqResultsTxt->setObjectName("EqResultsTxt");
  EqResultsTxt->setReadOnly(true);
  QFont mono("Courier New");
  mono.setPointSizeF(10.5);
  EqResultsTxt->setFont(mono);
  rl->addWidget(EqResultsTxt, 2);
  ErrDescriptionTxt[0] = AddWarnings(rl, Picture1[1], "ErrDescriptionTxt_0", "E&rrors", "ErrorMsgs_0", ErrorMsgs[0]);
  Label1 = ErrDescriptionTxt[0];

  // Graph.
  auto* gl = new QVBoxLayout(Picture1[2]);
  EquationGraph = new GraphWidget(Picture1[2]);
  EquationGraph->setObjectName("EquationGraph");
  EquationGraph->setMinimumSize(300, 200);
  EquationGraph->SetDrawingMember([this](bool forced, bool printing) { GraphEquation(forced, printing); });
  connect(EquationGraph, &GraphWidget::MouseUp, this, [this](int button, QPoint at) {
    if (button == 2) mnuPopupGraph->popup(EquationGraph->mapToGlobal(at));
  });
  gl->addWidget(EquationGraph, 1);
  ErrDescriptionTxt[1] = AddWarnings(gl, Picture1[2], "ErrDescriptionTxt_1", "Errors", "ErrorMsgs_1", ErrorMsgs[1]);

  // Buttons.
  AddOutputButtons(layout);
  connect(CmdPrintSetup, &QPushButton::clicked, this, [this] {
    CallHook(Commands().mnuPrintSetup_Click);
    Activate();
  });
  connect(CmdSaveGraph, &QPushButton::clicked, this, [this] { OutputGraph(kSaveGraph, EquationGraph, StatusButton); });
  connect(CmdClipboard, &QPushButton::clicked, this, [this] { CmdClipboard_Click(); });
  connect(CmdPrintToDisk, &QPushButton::clicked, this, [this] { CmdPrintToDisk_Click(); });
  connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });

  mnuPopupGrid = new QMenu("PopupGrid", this);
  mnuPopupGrid->setObjectName("mnuPopupGrid");
  mnuPopupGrid->addAction("&Print Equation Table", this, [this] { CmdPrint_Click(); })->setObjectName("mnuPrintGrid");
  mnuPopupGrid->addAction("&Copy to Clipboard", this, [this] { CmdClipboard_Click(); })->setObjectName("mnuClip");
  mnuPopupGrid->addAction("Print to &Disk", this, [this] { CmdPrintToDisk_Click(); })->setObjectName("mnuPrintToDisk");
  mnuPopupGraph = new QMenu("PopupGraph", this);
  mnuPopupGraph->setObjectName("mnuPopupGraph");
  mnuPopupGraph->addAction("&Print Graph", this, [this] { CmdPrint_Click(); })->setObjectName("mnuPrintGraph");
  mnuPopupGraph->addAction("&Save Graph", this, [this] { OutputGraph(kSaveGraph, EquationGraph, StatusButton); })
      ->setObjectName("mnuSaveGraph");
  mnuPopupGraph->addAction("&Copy to Clipboard", this, [this] { CmdClipboard_Click(); })->setObjectName("mnuClipboard");

  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { TabClick(tab); });
  resize(TwipsToPixels(0, 0, 9156, 6720).size());
  FitFormToScreen(this, 0, 9600, 7200, 9156, 6720, true, true);
  CenterForm(this);
}

EquationForm::~EquationForm() = default;

std::string EquationForm::Comment() const { return S(EquationComment->toPlainText()); }

void EquationForm::Activate() {
  try {
    rules_->Activate();
    RangeTypeOption[static_cast<std::size_t>(rules_->FitRangeType)]->setChecked(true);
    K2ZeroCheck->setChecked(rules_->HoldK2Zero);
    EquationImage[0]->setVisible(rules_->HoldK2Zero);
    EquationImage[1]->setVisible(!rules_->HoldK2Zero);
    ShowBoxes();
  } catch (const std::exception& e) {
    ReportTrappedError("EquationForm_Activate", e);
  }
}

void EquationForm::ShowBoxes() {
  for (int j = 0; j < 3; ++j) {
    QLineEdit* box = EqRangeTxt[static_cast<std::size_t>(j)];
    const QString text = Q(rules_->BoxText(j));
    if (box->text() != text) {
      const bool focused = box->hasFocus();
      box->setText(text);
      if (focused) box->selectAll();
    }
    UnitsTxt[static_cast<std::size_t>(j)]->setText(Q(rules_->UnitName()));
  }
}

void EquationForm::ShowTab(int tab) {
  if (SSTab1->currentIndex() == tab) {
    TabClick(tab);
  } else {
    SSTab1->setCurrentIndex(tab);
  }
}

void EquationForm::TabClick(int tab) {
  try {
    for (int i = 0; i < 3; ++i) Picture1[static_cast<std::size_t>(i)]->setEnabled(i == tab);
    QApplication::processEvents();
    ShowOutputButtons(tab != 0, tab == 1, tab == 2);
    if (tab == 0) return;
    SetBusyPointer(true);
    ShowStatusButton(StatusButton, "Computing...");
    if (!rules_->ComputeEquationTable()) {
      EquationGrid->setVisible(false);
      SetBusyPointer(false);
      SSTab1->setCurrentIndex(0);
    }
    rules_->FitEquation(Host());
    HideStatusButton(StatusButton);
    if (tab == 1 && SSTab1->currentIndex() == 1) ShowEquationResults();
    if (tab == 2 && SSTab1->currentIndex() == 2) GraphEquation(false, false);
  } catch (const std::exception& e) {
    ReportTrappedError("EquationTabsErrorTrap", e);
  }
  HideStatusButton(StatusButton);
  SetBusyPointer(false);
}

void EquationForm::ShowEquationResults() {
  EquationFormRules& r = *rules_;
  if (!r.EquationTableComputed) return;
  if (!r.EquationGridFilled) {
    EquationGrid->setVisible(false);
    r.EquationDischargeFormat = BuildDischargeFormat(r.EquationRows);
    const EquationView view = r.View(Comment());
    std::vector<std::string> rows;
    for (int i = 1; i <= r.EquationRows.Count(); ++i) rows.push_back(FormatEquationRow(view, 0, i));
    const int headerHeight = std::max(static_cast<int>(std::lround(4 * LabelHeight(Label1))),
                                      5 * QFontMetrics(EquationGrid->horizontalHeader()->font()).lineSpacing() + 8);
    FillResultGrid(EquationGrid, BuildEquationGridHeader(), rows, 0,
                   static_cast<int>(std::lround(0.95 * EquationGrid->viewport()->width() / 6)), headerHeight);
    EquationGrid->setVisible(true);
    EqResultsTxt->setPlainText(Lines(BuildEquationResultsText(view)));
    r.EquationGridFilled = true;
  }
  EquationGrid->setFocus();
  if (EquationGrid->rowCount() > 0) EquationGrid->setCurrentCell(0, 1);
  ShowRowWarnings();
}

void EquationForm::ShowRowWarnings() {
  const EquationFormRules& r = *rules_;
  const int row = EquationGrid->currentRow() + 1;
  if (row <= 0 || !r.EquationTableComputed) return;
  std::string text, heading;
  int16_t count = 0;
  BuildWarningText(static_cast<int16_t>(row > 32767 ? 0 : row), r.EquationRows, r.EquationTableConditions, text,
                   heading, count);
  ShowWarnings(ErrDescriptionTxt[0], ErrorMsgs[0], heading, text);
}

void EquationForm::GraphEquation(bool forced, bool printing) {
  EquationFormRules& r = *rules_;
  if (r.EquationGraphDrawn && !forced) return;
  EquationGraph->SetDrawingDone(0);
  BuildEquationGraph(EquationGraph->View(), r.Flume(), r.View(Comment()), printing);
  EquationGraph->SetDrawingDone(1);
  std::string text, heading;
  int16_t count = 0;
  BuildWarningText(0, r.EquationRows, r.EquationTableConditions, text, heading, count);
  ShowWarnings(ErrDescriptionTxt[1], ErrorMsgs[1], heading, text);
  r.EquationGraphDrawn = true;
}

void EquationForm::CmdPrint_Click() {
  if (!FlumeSavedForOutput()) return;
  const int tab = SSTab1->currentIndex();
  if (tab == 2) {
    OutputGraph(kPrintGraph, EquationGraph, StatusButton);
    return;
  }
  if (tab != 1 || !rules_->EquationTableComputed) return;
  if (rules_->EquationRows.Count() > 300 && !ConfirmLongPrintout()) return;
  ShowStatusButton(StatusButton, "Printing...");
  const EquationView view = rules_->View(Comment());
  const std::time_t now = std::time(nullptr);
  PrintReportPages([&](int lpp, bool) { return PaginateEquationReport(view, rules_->Flume(), lpp, now); },
                   std::string(78, '-'), false, "PrintEquationTable");
  HideStatusButton(StatusButton);
}

void EquationForm::CmdClipboard_Click() {
  if (!FlumeSavedForOutput()) return;
  const int tab = SSTab1->currentIndex();
  if (tab == 2) {
    OutputGraph(kCopyGraph, EquationGraph, StatusButton);
  } else if (tab == 1 && rules_->EquationTableComputed) {
    ShowStatusButton(StatusButton, "Copying...");
    CopyTextToClipboard(BuildEquationReport(rules_->View(Comment()), rules_->Flume(), std::time(nullptr)));
    HideStatusButton(StatusButton);
  }
}

void EquationForm::CmdPrintToDisk_Click() {
  if (!FlumeSavedForOutput() || !rules_->EquationTableComputed) return;
  const std::string text = BuildEquationReport(rules_->View(Comment()), rules_->Flume(), std::time(nullptr));
  ShowStatusButton(StatusButton, "Printing to disk...");
  WriteReportToDisk(text, "PrintEquationToDisk");
  HideStatusButton(StatusButton);
}

void EquationForm::reject() {
  ShowTab(0);
  rules_->Close();
  QDialog::reject();
}

}  // namespace trovalin
