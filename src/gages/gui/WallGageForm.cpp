/*
 * Runs the Wall Gages dialog, which has three tabs: the ranges, gage reference and slope of the
 * fixed-head and fixed-discharge gages; two read-only tables of gage rows with their warnings; and
 * a preview and label controls for each gage. Each entry or click goes to WallGageController c_,
 * which updates its View and State; ShowView then copies View back into the widgets while showing_
 * is set, so that writing the widgets does not start further commits. The Flag16 fields in State
 * (table valid, grid filled, preview valid) decide what is computed again on tab changes, resizes
 * and printer or screen calibration. Printing, writing to disk and copying all require a saved
 * flume.
 */
#include "gages/gui/WallGageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "gages/GageTables.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/EntryBoxes.h"
#include "ui/BusyPointer.h"
#include "ui/WindowInstance.h"
#include "ui/ErrorReporter.h"
#include "gages/gui/GagePrinting.h"
#include "hydraulics/Conditions.h"
#include "model/ChangeDetection.h"
#include "platform/CheckedMath.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "printing/PrinterFonts.h"
#include "printing/ReportFiles.h"
#include "printing/ReportText.h"
#include "printing/gui/PrintJob.h"
#include "printing/gui/PrintServices.h"
#include "printing/gui/TextPrinter.h"
#include "ui/CommitBox.h"
#include "ui/QtText.h"
#include "ui/TextBoxWidth.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

// Design size given to SizeToDesign on the first showing.
constexpr int kDesignWidth = 9492;
constexpr int kDesignHeight = 6500;

// What a text box of the window is, for its commit and its keys.
enum BoxKind { kHeadBox = 0, kDischargeBox = 1, kSlopeBox = 2, kDecimalsBox = 3, kLabelSizeBox = 4 };

// The two properties are read back by CommitBox and eventFilter; index is the row 0 to 2 for range
// boxes, the gage for decimals and label size, and 0 for the slope.
QLineEdit* Box(const QString& name, BoxKind kind, int index) {
  auto* box = new QLineEdit;
  box->setObjectName(name);
  box->setProperty("gageBoxKind", static_cast<int>(kind));
  box->setProperty("gageBoxIndex", index);
  // Room for the longest text of its kind (a range end of a Smart Range in
  // feet has seven decimals), and for whatever longer text it is given.
  const char* sample = kind == kDecimalsBox ? "00" : kind == kLabelSizeBox ? "00.00" : kind == kSlopeBox ? "000.000"
                                                                                                         : "0000.0000000";
  FitTextBoxWidth(box, QString::fromLatin1(sample));
  // Focus selects the whole text, so typing replaces the value.
  SelectAllTextOnFocus(box);
  return box;
}

// With the buddy set, the caption's & mnemonic moves focus to the box.
QLabel* Caption(const char* text, QWidget* buddy) {
  auto* l = new QLabel(QString::fromUtf8(text));
  l->setBuddy(buddy);
  return l;
}

// A pair of small up and down buttons, named name_Up and name_Down.
QWidget* Spin(const QString& name, QObject* owner, const std::function<void(int)>& step) {
  auto* w = new QWidget;
  w->setObjectName(name);
  w->setProperty("trovalinKind", QStringLiteral("SpinButton"));
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int direction : {+1, -1}) {
    auto* b = new QToolButton;
    b->setObjectName(name + (direction > 0 ? QStringLiteral("_Up") : QStringLiteral("_Down")));
    b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setFixedSize(18, 11);
    b->setFocusPolicy(Qt::NoFocus);
    // step is copied into each lambda, so it lives as long as the buttons.
    QObject::connect(b, &QToolButton::clicked, owner, [step, direction] { step(direction); });
    layout->addWidget(b);
  }
  return w;
}

// Texts on the screen, in pixels of the picture they are drawn on.
class ScreenTextMeasure : public GageTextMeasure {
 public:
  explicit ScreenTextMeasure(QWidget* w) : w_(w) {}
  double TextWidth(std::string_view text, std::string_view font, double points) const override {
    return QFontMetricsF(GageFont(font, points), w_).horizontalAdvance(Q(text));
  }
  double TextHeight(std::string_view, std::string_view font, double points) const override {
    // The height depends only on the font and its size, not on the text.
    return QFontMetricsF(GageFont(font, points), w_).height();
  }

 private:
  QWidget* w_;
};

}  // namespace

GagePreviewPicture::GagePreviewPicture(QWidget* parent) : QWidget(parent) {
  // The picture fills its background white before painting.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void GagePreviewPicture::Show(const GagePreview& preview) {
  preview_ = preview;
  // The picture covers its whole slot, so labels that stand left of the fitted
  // box stay readable; the drawing is mapped into the fitted box.
  if (parentWidget() != nullptr) setGeometry(parentWidget()->rect());
  update();
}

// The box, in widget pixels, into which paintEvent maps the drawing.
QRectF GagePreviewPicture::FittedBox() const {
  return QRectF(preview_.Left, preview_.Top, preview_.Width, preview_.Height);
}

void GagePreviewPicture::paintEvent(QPaintEvent*) {
  const GagePreview& p = preview_;
  const double span = p.ViewTop - p.ViewBottom;
  // Written as !(x > 0) so that NaN fails as well as zero or a negative value; this keeps the
  // divisions below from dividing by zero.
  if (!(p.ViewWidth > 0) || !(span > 0) || !(p.Width > 0) || !(p.Height > 0)) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(p.Left, p.Top);
  // The view's y rises upward while the screen's falls: with ViewTop 10, ViewBottom 0 and Height
  // 200, sy is 20, and a box at Y 2 with height 1 gets its top at (10 - 2 - 1) * 20 = 140 pixels
  // below Top.
  const double sx = p.Width / p.ViewWidth, sy = p.Height / span;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const GageBox& b : p.Page.Boxes) {
    painter.drawRect(QRectF(b.X * sx, (p.ViewTop - b.Y - b.Height) * sy, b.Width * sx, b.Height * sy));
  }
  painter.setPen(Qt::black);
  for (const GageText& t : p.Page.Texts) {
    // Fonts are never drawn smaller than one point.
    const QFont font = GageFont(t.Font, std::max(1.0, t.Points));
    painter.setFont(font);
    const QFontMetricsF fm(font, this);
    // drawText takes a baseline, so the ascent is added to place the text's top at t.Top.
    painter.drawText(QPointF(t.X * sx, (p.ViewTop - t.Top) * sy + fm.ascent()), Q(t.Text));
  }
}

WallGageForm::WallGageForm(QWidget* parent)
    : QDialog(parent), c_(std::make_unique<WallGageController>(Document().CurrentFlume)) {
  SetUpModalDialog(this, "WallGageForm", "Wall Gages");
  // Lets the controller ask for a gage preview to be drawn again.
  c_->RefreshGagePreview = [this](int g) { RefreshGagePreview(g); };

  tabs_ = new QTabWidget;
  tabs_->setObjectName("SSTab1");
  tabs_->addTab(BuildOptionsPage(), "&Options");
  tabs_->addTab(BuildDataPage(), "&Wall Gage Data");
  tabs_->addTab(BuildPlotsPage(), "Wall Ga&ge Plots");
  // Each tab change runs SSTab1_Click, which computes what the new tab needs.
  connect(tabs_, &QTabWidget::currentChanged, this, &WallGageForm::SSTab1_Click);

  cmdPrintSetup_ = CommandButton("CmdPrintSetup", "Prin&ter Setup");
  cmdCalibratePrinter_ = CommandButton("CmdCalibratePrinter", "Cal&ibrate Printer");
  cmdCalibrateScreen_ = CommandButton("CmdCalibrateScreen", "Cali&brate On-Screen Text Size");
  cmdClipboard_ = CommandButton("CmdClipboard", "C&opy to Clipboard");
  cmdPrintToDisk_ = CommandButton("CmdPrintToDisk", "Print to &Disk");
  cmdPrint_ = CommandButton("CmdPrint", "&Print");
  QPushButton* close = CommandButton("CmdClose", "&Close");
  statusButton_ = CommandButton("StatusButton", "Printing...");
  statusButton_->hide();
  connect(cmdPrintSetup_, &QPushButton::clicked, this, &WallGageForm::CmdPrintSetup_Click);
  connect(cmdCalibratePrinter_, &QPushButton::clicked, this, &WallGageForm::CmdCalibratePrinter_Click);
  connect(cmdCalibrateScreen_, &QPushButton::clicked, this, &WallGageForm::CmdCalibrateScreen_Click);
  connect(cmdClipboard_, &QPushButton::clicked, this, &WallGageForm::CmdClipboard_Click);
  connect(cmdPrintToDisk_, &QPushButton::clicked, this, &WallGageForm::CmdPrintToDisk_Click);
  connect(cmdPrint_, &QPushButton::clicked, this, &WallGageForm::CmdPrint_Click);
  connect(close, &QPushButton::clicked, this, &WallGageForm::CmdClose_Click);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdPrintSetup_, cmdCalibratePrinter_, cmdCalibrateScreen_, cmdClipboard_, cmdPrintToDisk_,
                         cmdPrint_, statusButton_}) {
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addWidget(tabs_, 1);
  all->addLayout(buttons);
  // The dialog opens on the Options tab, which shows none of the output buttons.
  ShowButtonsForTab(0);

  // One menu serves both grids; their context-menu requests pop it up.
  popup_ = new QMenu(this);
  popup_->setObjectName("mnuPopupGrids");
  popup_->addAction("&Print Wall Gage Tables", this, &WallGageForm::CmdPrint_Click)->setObjectName("mnuPrintGrid");
  popup_->addAction("&Copy to Clipboard", this, &WallGageForm::CmdClipboard_Click)->setObjectName("cmdClip");
  popup_->addAction("Print to &Disk", this, &WallGageForm::CmdPrintToDisk_Click)->setObjectName("mnuPrintToDisk");
}

WallGageForm::~WallGageForm() = default;

QWidget* WallGageForm::BuildOptionsPage() {
  auto* page = new QWidget;
  page->setObjectName("Picture1_0");
  const char* checks[2] = {"Fixed-&Head Intervals", "Fixed-&Discharge Intervals"};
  const char* captions[2][3] = {{"Minim&um", "M&aximum", "Inc&rement"}, {"Mi&nimum", "Ma&ximum", "&Increment"}};
  const char* smart[2] = {"S&mart Range", "Smart Rang&e"};
  auto* gages = new QHBoxLayout;
  for (int g = 0; g < 2; ++g) {
    auto* frame = new QGroupBox;
    frame->setObjectName(g == 0 ? "FixedHFrame" : "FixedQFrame");
    auto* check = new QCheckBox(QString::fromUtf8(checks[g]));
    check->setObjectName(g == 0 ? "FixedHCheck" : "FixedQCheck");
    // In this file these boxes are set only here and by the user's clicks; ShowView leaves them
    // alone.
    check->setChecked(true);
    gageCheck_[static_cast<std::size_t>(g)] = check;
    // Unlike the other controls, this click does not call ShowView afterwards.
    connect(check, &QCheckBox::clicked, this, [this, g](bool on) { c_->ClickGageCheck(g, on); });
    auto* grid = new QGridLayout(frame);
    grid->addWidget(check, 0, 0, 1, 3);
    for (int i = 0; i < 3; ++i) {
      // Names HTxt_0 to HTxt_2 and QTxt_0 to QTxt_2; index i is the minimum, maximum or increment,
      // as the captions order them.
      QLineEdit* box = Box(QStringLiteral("%1_%2").arg(g == 0 ? "HTxt" : "QTxt").arg(i), g == 0 ? kHeadBox : kDischargeBox, i);
      GageEntryBox(box);
      rangeBox_[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)] = box;
      auto* unit = new QLabel;
      unit->setObjectName(QStringLiteral("%1_%2").arg(g == 0 ? "HUnitsTxt" : "QUnitsTxt").arg(i));
      unitLabel_[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)] = unit;
      grid->addWidget(Caption(captions[g][i], box), i + 1, 0);
      grid->addWidget(box, i + 1, 1);
      grid->addWidget(unit, i + 1, 2);
    }
    auto* smartButton = new QPushButton(QString::fromUtf8(smart[g]));
    smartButton->setObjectName(QStringLiteral("cmdSmartRange_%1").arg(g));
    smartButton->setAutoDefault(false);
    connect(smartButton, &QPushButton::clicked, this, [this, g] {
      // The controller applies the Smart Range to gage g, and ShowView then writes the new range
      // texts into the boxes.
      c_->ApplyGageSmartRange(g, true);
      ShowView();
    });
    grid->addWidget(smartButton, 4, 1, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    gages->addWidget(frame);
  }

  auto* referenceFrame = new QGroupBox("Gage Reference");
  referenceFrame->setObjectName("ReferenceFrame");
  auto* referenceLayout = new QVBoxLayout(referenceFrame);
  const char* refs[2] = {"&Sill-Referenced", "Upstream Channel &Bottom"};
  for (int k = 0; k < 2; ++k) {
    auto* o = new QRadioButton(QString::fromUtf8(refs[k]));
    o->setObjectName(QStringLiteral("ReferenceOption_%1").arg(k));
    reference_[static_cast<std::size_t>(k)] = o;
    connect(o, &QRadioButton::clicked, this, [this, k] {
      // Clicks that come while ShowView is writing the widgets are ignored.
      if (showing_) return;
      c_->ClickReference(k);
      ShowView();
    });
    referenceLayout->addWidget(o);
  }
  slopeBox_ = Box(QStringLiteral("GageZTxt"), kSlopeBox, 0);
  GageEntryBox(slopeBox_);
  auto* slopeRow = new QHBoxLayout;
  slopeRow->addWidget(Caption("Gage &Slope (Z horizontal : 1 vertical)       &Z =", slopeBox_));
  slopeRow->addWidget(slopeBox_);
  slopeRow->addStretch(1);

  auto* lower = new QHBoxLayout;
  lower->addWidget(referenceFrame);
  lower->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(gages);
  layout->addLayout(lower);
  layout->addLayout(slopeRow);
  layout->addStretch(1);
  return page;
}

QWidget* WallGageForm::BuildDataPage() {
  auto* page = new QWidget;
  page->setObjectName("Picture1_1");
  auto* grids = new QHBoxLayout;
  const char* labels[2] = {"Fixed-Head Intervals", "Fixed-Discharge Intervals"};
  for (int g = 0; g < 2; ++g) {
    auto* column = new QVBoxLayout;
    auto* label = new QLabel(QString::fromUtf8(labels[g]));
    label->setObjectName(g == 0 ? "FixedHLabel" : "FixedQLabel");
    auto* grid = new QTableWidget;
    grid->setObjectName(g == 0 ? "HGageGrid" : "QGageGrid");
    // The grids are display only; no cell can be edited.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fixed-pitch cells keep the decimal points of a column in line.
    // Headings in a smaller face, so two grids of three columns stand side by
    // side on an 800-pixel screen.
    QFont headerFont = grid->font();
    // The heading font is made 85 percent of the grid's default font before the cells switch to
    // the fixed-pitch system font.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 0.85);
    grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->horizontalHeader()->setFont(headerFont);
    connect(grid, &QTableWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { popup_->popup(grid->viewport()->mapToGlobal(at)); });
    // Moving the current cell shows the warnings of the row it moves to.
    connect(grid, &QTableWidget::currentCellChanged, this, [this, g] { ShowRowWarnings(g); });
    // Watched for FocusIn, which also shows the warnings of the current row.
    grid->installEventFilter(this);
    grid_[static_cast<std::size_t>(g)] = grid;
    gridLabel_[static_cast<std::size_t>(g)] = label;
    column->addWidget(label);
    column->addWidget(grid, 1);
    grids->addLayout(column);
  }
  errDescription_ = new QLabel("All warning messages for this table");
  errDescription_->setObjectName("ErrDescriptionTxt");
  errorMsgs_ = new QPlainTextEdit;
  errorMsgs_->setObjectName("ErrorMsgs");
  errorMsgs_->setReadOnly(true);
  errorMsgs_->setMaximumHeight(90);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grids, 1);
  layout->addWidget(errDescription_);
  layout->addWidget(errorMsgs_);
  return page;
}

QWidget* WallGageForm::BuildPlotFrame(int g) {
  const auto G = static_cast<std::size_t>(g);
  auto* frame = new QGroupBox(g == 0 ? "Fixed-Head Intervals Gage" : "Fixed-Discharge Intervals Gage");
  frame->setObjectName(g == 0 ? "FixedHPlotFrame" : "FixedQPlotFrame");
  plotFrame_[G] = frame;
  // slopeOption_ index is 2g + m: m 0 is the gage on the slope and m 1 the vertical gage, so gage
  // 1 uses indexes 2 and 3, matching ShowView's 2g + MountingSelected.
  const char* slopeCaptions[4] = {"&Gage on Slope", "&Vertical Gage", "Gage on &Slope", "Vertic&al Gage"};
  auto* controls = new QGridLayout;
  int row = 0;
  for (int m = 0; m < 2; ++m) {
    const int i = 2 * g + m;
    auto* o = new QRadioButton(QString::fromUtf8(slopeCaptions[i]));
    o->setObjectName(QStringLiteral("SlopeOption_%1").arg(i));
    slopeOption_[static_cast<std::size_t>(i)] = o;
    connect(o, &QRadioButton::clicked, this, [this, i] {
      if (showing_) return;
      c_->ClickMounting(i);
      ShowView();
    });
    controls->addWidget(o, row++, 0, 1, 3);
  }
  // Only the fixed-head gage offers the choice between head labels and flow labels.
  if (g == 0) {
    const char* kinds[2] = {"&Head Labels", "Flo&w Labels"};
    auto* kindRow = new QHBoxLayout;
    for (int k = 0; k < 2; ++k) {
      auto* o = new QRadioButton(QString::fromUtf8(kinds[k]));
      o->setObjectName(QStringLiteral("HGageLabelOption_%1").arg(k));
      labelKind_[static_cast<std::size_t>(k)] = o;
      connect(o, &QRadioButton::clicked, this, [this, k] {
        if (showing_) return;
        c_->ClickLabelKind(k);
        ShowView();
      });
      kindRow->addWidget(o);
    }
    // The label kind options of gage 0 form a group of their own.
    auto* kindBox = new QWidget;
    kindBox->setLayout(kindRow);
    kindRow->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(kindBox, row++, 0, 1, 3);
  }
  labelSize_[G] = Box(QStringLiteral("LabelSizeTxt_%1").arg(g), kLabelSizeBox, g);
  GageEntryBox(labelSize_[G]);
  controls->addWidget(Caption(g == 0 ? "L&abel Size Factor" : "Label Si&ze Factor", labelSize_[G]), row, 0);
  controls->addWidget(labelSize_[G], row, 1);
  controls->addWidget(Spin(QStringLiteral("LblSizeSpin_%1").arg(g), this,
                           [this, g, G](int d) {
                             // The box's text goes into View before the step, so an edit not yet
                             // committed is the value that gets stepped.
                             c_->View.LabelSizeTxt[G] = S(labelSize_[G]->text());
                             c_->LabelSizeSpin(g, d);
                             ShowView();
                           }),
                      row++, 2);
  interval_[G] = new QComboBox;
  interval_[G]->setObjectName(QStringLiteral("TickIntervalList_%1").arg(g));
  for (const char* caption : kTickIntervalCaptions) interval_[G]->addItem(QString::fromUtf8(caption));
  // activated fires only on a user's choice, so ShowView's setCurrentIndex does not call back
  // here.
  connect(interval_[G], qOverload<int>(&QComboBox::activated), this, [this, g](int k) {
    c_->ClickTickInterval(g, k);
    ShowView();
  });
  intervalLabel_[G] = Caption(g == 0 ? "&Labeled Tick Interval" : "Lab&eled Tick Interval", interval_[G]);
  intervalLabel_[G]->setObjectName(QStringLiteral("LabeledTickLbl_%1").arg(g));
  controls->addWidget(intervalLabel_[G], row++, 0, 1, 3);
  controls->addWidget(interval_[G], row++, 0, 1, 3);
  decimals_[G] = Box(QStringLiteral("DecimalsTxt_%1").arg(g), kDecimalsBox, g);
  GageEntryBox(decimals_[G]);
  controls->addWidget(Caption(g == 0 ? "&Decimals To Show" : "Deci&mals To Show", decimals_[G]), row, 0);
  controls->addWidget(decimals_[G], row, 1);
  controls->addWidget(Spin(QStringLiteral("DecSpin_%1").arg(g), this,
                           [this, g, G](int d) {
                             c_->View.DecimalsTxt[G] = S(decimals_[G]->text());
                             c_->DecimalsSpin(g, d);
                             ShowView();
                           }),
                      row++, 2);
  firstSpin_[G] = Spin(QStringLiteral("FirstLabelSpin_%1").arg(g), this, [this, g](int d) {
    c_->FirstLabelSpin(g, d);
    ShowView();
  });
  // The caption's buddy is the spin's first tool button, the Up button.
  firstLabel_[G] = Caption(g == 0 ? "&First Labeled Tick  " : "First Labeled Tic&k  ",
                           firstSpin_[G]->findChild<QToolButton*>());
  firstLabel_[G]->setObjectName(QStringLiteral("FirstLabeledLbl_%1").arg(g));
  controls->addWidget(firstLabel_[G], row, 0, 1, 2);
  controls->addWidget(firstSpin_[G], row++, 2);
  auto* print = new QPushButton(g == 0 ? "&Print Gage" : "Pri&nt Gage");
  print->setObjectName(QStringLiteral("CmdGagePlot_%1").arg(g));
  print->setAutoDefault(false);
  connect(print, &QPushButton::clicked, this, [this, g] { CmdGagePlot_Click(g); });
  // The stretching row pushes the Print Gage button to the bottom of the controls.
  controls->setRowStretch(row++, 1);
  controls->addWidget(print, row, 0, 1, 3);

  auto* slot = new QWidget;
  slot->setObjectName(g == 0 ? "HGageSlot" : "QGageSlot");
  // Small enough that both gages' frames fit an 800-pixel screen.
  slot->setMinimumSize(110, 220);
  slot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Watched for resizes and font changes, which move the warning and redraw the preview.
  slot->installEventFilter(this);
  previewSlot_[G] = slot;
  // The picture is a child of the slot without a layout; Show sets its geometry to the slot's
  // rectangle.
  preview_[G] = new GagePreviewPicture(slot);
  preview_[G]->setObjectName(g == 0 ? "HGagePic" : "QGagePic");
  preview_[G]->hide();
  previewWarning_[G] = new QLabel(QString::fromUtf8(kGageFatalMessage), slot);
  previewWarning_[G]->setObjectName(g == 0 ? "HGageWarningLbl" : "QGageWarningLbl");
  previewWarning_[G]->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  // The slot can be narrower than the line: the warning wraps within it.
  previewWarning_[G]->setWordWrap(true);
  previewWarning_[G]->hide();
  // Gives the warning a first geometry now; eventFilter places it again whenever the slot changes.
  PlacePreviewWarning(g);

  auto* layout = new QHBoxLayout(frame);
  layout->addLayout(controls);
  layout->addWidget(slot, 1);
  return frame;
}

QWidget* WallGageForm::BuildPlotsPage() {
  auto* page = new QWidget;
  page->setObjectName("Picture1_2");
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(BuildPlotFrame(0));
  layout->addWidget(BuildPlotFrame(1));
  return page;
}

void WallGageForm::ShowModal(QWidget* parent) { RunModal(*LoadedInstance<WallGageForm>(parent)); }

void WallGageForm::Unload() { UnloadInstance<WallGageForm>(); }

void WallGageForm::showEvent(QShowEvent* e) {
  if (!loaded_) {
    loaded_ = true;
    // The controller loads only on the first showing; later showings call Activate through
    // Form_Activate.
    c_->Load();
    const double gridPoints = grid_[0]->font().pointSizeF();
    SizeToDesign(this, kDesignWidth, kDesignHeight);
    // The headings' smaller face is scaled to the screen as the cells' is,
    // and reads on every screen.
    const double scale = gridPoints > 0 ? grid_[0]->font().pointSizeF() / gridPoints : 1;
    for (QTableWidget* grid : grid_) {
      QHeaderView* header = grid->horizontalHeader();
      if (scale > 1) {
        QFont f = header->font();
        f.setPointSizeF(f.pointSizeF() * scale);
        header->setFont(f);
      }
      KeepTextReadable(header);
    }
  }
  QDialog::showEvent(e);
  // Every showing, the first one included, activates the controller and refreshes the widgets.
  Form_Activate();
}

void WallGageForm::Form_Activate() {
  // A status left over from an earlier output is hidden.
  statusButton_->hide();
  c_->Activate();
  ShowView();
  KeepWholeOnScreen();
  // The activation can change what a preview shows (the decimals follow the
  // range boxes): a stale preview on the shown tab is drawn again at once.
  RefreshStalePreviews();
}

void WallGageForm::RefreshStalePreviews() {
  // Previews are drawn only while the Plots tab is in view.
  if (tabs_->currentIndex() != 2 || !isVisible()) return;
  const WallGageState& s = c_->State;
  for (int g = 0; g < 2; ++g) {
    const auto G = static_cast<std::size_t>(g);
    // Gages that are not ticked are never drawn.
    if (s.GageTicked[G] && s.GagePreviewValid[G] != kTrue) RefreshGagePreview(g);
  }
}

void WallGageForm::ShowView() {
  showing_ = true;
  const WallGageView& v = c_->View;
  // Writing only changed texts spares a box its cursor and undo history, which setText would
  // clear.
  const auto set = [](QLineEdit* box, const std::string& text) {
    if (box->text() != Q(text)) box->setText(Q(text));
  };
  for (std::size_t i = 0; i < 3; ++i) {
    set(rangeBox_[0][i], v.HTxt[i]);
    set(rangeBox_[1][i], v.QTxt[i]);
    unitLabel_[0][i]->setText(Q(v.HUnits));
    unitLabel_[1][i]->setText(Q(v.QUnits));
  }
  set(slopeBox_, v.GageZTxt);
  for (std::size_t g = 0; g < 2; ++g) {
    set(decimals_[g], v.DecimalsTxt[g]);
    set(labelSize_[g], v.LabelSizeTxt[g]);
    // Only the on-slope option's caption and enabled state vary; the vertical option stays as
    // built.
    slopeOption_[2 * g]->setText(Q(v.SlopeOnCaption[g]));
    slopeOption_[2 * g]->setEnabled(v.SlopeOptionEnabled[g]);
    // MountingSelected, 0 or 1, picks option 2g or 2g + 1.
    slopeOption_[2 * g + static_cast<std::size_t>(v.MountingSelected[g])]->setChecked(true);
    interval_[g]->setCurrentIndex(v.TickIntervalIndex[g]);
    firstLabel_[g]->setEnabled(v.FirstLabelEnabled[g]);
    firstSpin_[g]->setEnabled(v.FirstLabelEnabled[g]);
  }
  interval_[0]->setEnabled(v.TickIntervalEnabled0);
  intervalLabel_[0]->setEnabled(v.TickIntervalEnabled0);
  labelKind_[static_cast<std::size_t>(v.LabelKindSelected)]->setChecked(true);
  reference_[static_cast<std::size_t>(v.ReferenceSelected)]->setChecked(true);
  // The bottom reference can be disabled while it is shown as selected in the row above.
  reference_[1]->setEnabled(v.ReferenceBottomEnabled);
  showing_ = false;
}

void WallGageForm::GageEntryBox(QLineEdit* box) {
  const int kind = box->property("gageBoxKind").toInt();
  // The decimals and label-size boxes take no minus sign.
  trovalin::CommitBox::Attach(
      box, [this, box] { return ResultOfAnswers([&] { CommitBox(box); }); },
      EntryKeys{true, true, kind != kDecimalsBox && kind != kLabelSizeBox});
  // Entering a box commits it too.
  box->installEventFilter(this);
}

void WallGageForm::CommitBox(QLineEdit* box) {
  // Texts written by ShowView are never committed back.
  if (showing_) return;
  const int kind = box->property("gageBoxKind").toInt();
  const int index = box->property("gageBoxIndex").toInt();
  const std::string text = S(box->text());
  switch (kind) {
    case kHeadBox: c_->CommitHeadBox(index, text); break;
    case kDischargeBox: c_->CommitDischargeBox(index, text); break;
    case kSlopeBox: c_->CommitSlopeBox(text); break;
    case kDecimalsBox: c_->CommitDecimalsBox(index, text); break;
    case kLabelSizeBox: c_->CommitLabelSizeBox(index, text); break;
    // A box of unknown kind commits nothing and leaves the widgets as they are.
    default: return;
  }
  ShowView();
}

bool WallGageForm::eventFilter(QObject* watched, QEvent* event) {
  if (auto* box = qobject_cast<QLineEdit*>(watched); box != nullptr && box->property("gageBoxKind").isValid()) {
    // Entering any box except the slope box commits that box.
    if (FocusEntersBox(event) && box->property("gageBoxKind").toInt() != kSlopeBox) {
      if (auto* entry = trovalin::CommitBox::Of(box)) entry->Commit();
    }
  } else if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
    for (int g = 0; g < 2; ++g) {
      if (watched == previewSlot_[static_cast<std::size_t>(g)]) PlacePreviewWarning(g);
      // Off the Plots tab, or while hidden, a resize only moves the warning; on the tab the
      // preview is marked invalid and drawn again at the new size.
      if (watched == previewSlot_[static_cast<std::size_t>(g)] && event->type() == QEvent::Resize &&
          tabs_->currentIndex() == 2 && isVisible()) {
        c_->State.GagePreviewValid[g] = kFalse;
        RefreshGagePreview(g);
      }
    }
  } else if (event->type() == QEvent::FocusIn) {
    for (int g = 0; g < 2; ++g) {
      if (watched == grid_[static_cast<std::size_t>(g)]) ShowRowWarnings(g);
    }
  }
  // The base class still gets the event, so the boxes, slots and grids receive it as usual.
  return QDialog::eventFilter(watched, event);
}

void WallGageForm::KeepWholeOnScreen() {
  // The activation and the tabs write captions and numbers, and show buttons,
  // that the window was sized without: it takes the room they need, and
  // stays inside the screen.
  if (layout() != nullptr) layout()->activate();
  // The window grows to its minimum size hint but no further than RoomInsideFrame allows, and
  // never shrinks here.
  const QSize needed = size().expandedTo(minimumSizeHint()).boundedTo(RoomInsideFrame(this));
  if (needed != size()) resize(needed);
  KeepInsideScreen(this);
}

void WallGageForm::PlacePreviewWarning(int g) {
  QLabel* warning = previewWarning_[static_cast<std::size_t>(g)];
  const QWidget* slot = previewSlot_[static_cast<std::size_t>(g)];
  if (warning == nullptr || slot == nullptr) return;
  constexpr int kInset = 8;
  // A 120-pixel slot gives the warning 120 - 16 = 104 pixels of width; a very narrow slot still
  // gets 1.
  const int width = std::max(1, slot->width() - 2 * kInset);
  warning->setGeometry(kInset, kInset, width, warning->heightForWidth(width));
}

void WallGageForm::ShowButtonsForTab(int tab) {
  // Tab 0 shows none of these; tab 1 shows print, disk, clipboard and printer setup; tab 2 shows
  // printer setup and both calibrations.
  const std::pair<QPushButton*, bool> buttons[] = {
      {cmdPrint_, tab == 1},           {cmdPrintToDisk_, tab == 1},      {cmdClipboard_, tab == 1},
      {cmdPrintSetup_, tab != 0},      {cmdCalibratePrinter_, tab == 2}, {cmdCalibrateScreen_, tab == 2}};
  // The buttons of the tab left go first: with both tabs' buttons in the row
  // at once the window would widen for them, off a small screen.
  for (const auto& [button, shown] : buttons) {
    if (!shown) button->setVisible(false);
  }
  for (const auto& [button, shown] : buttons) {
    if (shown) button->setVisible(true);
  }
}

void WallGageForm::SSTab1_Click(int tab) {
  // Only the current tab's page is enabled.
  for (int i = 0; i < tabs_->count(); ++i) tabs_->widget(i)->setEnabled(i == tab);
  ShowButtonsForTab(tab);
  // Not run from the constructor's ShowButtonsForTab call, only once the window is visible.
  if (isVisible()) KeepWholeOnScreen();
  // The Options tab needs nothing computed.
  if (tab == 0) return;
  // Lets the new tab paint before the work that may take some time.
  QApplication::processEvents();
  try {
    if (tab == 1) {
      SetBusyPointer(true);
      ComputeGageTables();
      // ComputeGageTables may have switched back to the Options tab, and the grids are filled only
      // if the Data tab is still current.
      if (tabs_->currentIndex() == 1) FillGageGrids();
      SetBusyPointer(false);
      return;
    }
    WallGageState& s = c_->State;
    // Frames of gages that are not ticked are hidden.
    for (std::size_t g = 0; g < 2; ++g) plotFrame_[g]->setVisible(s.GageTicked[g]);
    c_->EnterPlotsTab();
    ShowView();
    KeepWholeOnScreen();
    QApplication::processEvents();
    SetBusyPointer(true);
    ComputeGageTables();
    // Previews are redrawn only when some gage is ticked and at least one preview is not valid;
    // RefreshGagePreview skips those that are.
    if (tabs_->currentIndex() == 2 && (s.GageTicked[0] || s.GageTicked[1]) &&
        (s.GagePreviewValid[0] != kTrue || s.GagePreviewValid[1] != kTrue)) {
      const StatusButtonShown status(statusButton_, QStringLiteral("Updating gages..."));
      for (int g = 0; g < 2; ++g) {
        if (s.GageTicked[static_cast<std::size_t>(g)]) RefreshGagePreview(g);
      }
    }
    SetBusyPointer(false);
  } catch (const PlatformError&) {
    SetBusyPointer(false);
    Host().Message(
        "Trovalin is unable to produce wall gage previews.  Please verify that you have installed at least one "
        "Windows printer driver.",
        "", MessageIcon::Exclamation, MessageButtons::Ok, 1);
  } catch (const std::exception& e) {
    SetBusyPointer(false);
    Host().TrappedError("GageTabsErrorTrap", ErrorNumberOf(e), e.what());
  }
}

void WallGageForm::ComputeGageTables() {
  WallGageState& s = c_->State;
  // When a table is invalid, both grids and their labels are hidden so that old rows are not shown
  // during the computation; FillGageGrids shows them again.
  if (s.HeadTableValid != kTrue || s.DischargeTableValid != kTrue) {
    for (std::size_t g = 0; g < 2; ++g) {
      grid_[g]->hide();
      gridLabel_[g]->hide();
    }
  }
  FlumeDocument& d = Document();
  if (!trovalin::ComputeGageTables(s, d.CurrentFlume, d.SavedFlume, d.MeasuredData, c_->Context())) {
    // When the tables cannot be computed, the Options tab is shown, and its own currentChanged
    // call of SSTab1_Click follows.
    tabs_->setCurrentIndex(0);
  }
}

void WallGageForm::FillGageGrids() {
  WallGageState& s = c_->State;
  const FlumeRecord& flume = Document().CurrentFlume;
  std::array<bool, 2> fitColumns{false, false};
  for (int g = 0; g < 2; ++g) {
    const auto G = static_cast<std::size_t>(g);
    QTableWidget* grid = grid_[G];
    // A grid is rebuilt only while its filled flag is not kTrue.
    Flag16& filled = g == 0 ? s.HeadGridFilled : s.DischargeGridFilled;
    if (!s.GageTicked[G]) {
      grid->hide();
      gridLabel_[G]->hide();
      continue;
    }
    if (filled != kTrue) {
      try {
        const RatingRowList& rows = s.Rows(g);
        grid->clear();
        grid->setColumnCount(3);
        grid->setRowCount(rows.Count());
        // The header comes as one line of tab-separated headings.
        const QStringList header = QLines(g == 0 ? BuildHeadGridHeader(s) : BuildDischargeGridHeader(s))
                                       .split(QLatin1Char('\t'));
        grid->setHorizontalHeaderLabels(header);
        // Rating rows count from 1 and grid rows from 0.
        for (int i = 1; i <= rows.Count(); ++i) {
          const QStringList cells =
              Q(g == 0 ? FormatHeadGageRow(s, flume, kGageGridRow, i) : FormatDischargeGageRow(s, flume, kGageGridRow, i))
                  .split(QLatin1Char('\t'));
          // At most three cells are used; a row with fewer leaves the rest empty.
          for (int c = 0; c < 3 && c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(i - 1, c, item);
          }
        }
      } catch (const std::exception&) {
        // A failed fill ends quietly with the grid as far as it was built.
      }
      grid->show();
      gridLabel_[G]->show();
      // Only grids filled by this call have their columns fitted below.
      fitColumns[G] = true;
      grid->setFocus();
      // Making the first cell current fires currentCellChanged and shows that row's warnings.
      if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
      filled = kTrue;
    }
    grid->show();
    gridLabel_[G]->show();
  }
  // The columns share the grid's width once both grids stand in their places;
  // a heading never gets less than it needs.
  QApplication::processEvents();
  const double share[2][3] = {{0.30, 0.40, 0.25}, {0.25, 0.30, 0.40}};
  // What the grids may take of the screen's width beside the window's other parts.
  const int screenWidth = screen() != nullptr
                              ? RoomInsideFrame(this).width()
                              : std::numeric_limits<int>::max() / 2;
  int shownGrids = 0, gridsWidth = 0;
  for (std::size_t g = 0; g < 2; ++g) {
    if (!s.GageTicked[g]) continue;
    ++shownGrids;
    gridsWidth += grid_[g]->width();
  }
  // Width left for each shown grid: with a 1000-pixel room, a 900-pixel window and two 300-pixel
  // grids, the other parts take 300 and each grid gets (1000 - 300) / 2 = 350.
  const int gridRoom = (screenWidth - (width() - gridsWidth)) / std::max(1, shownGrids);
  for (std::size_t g = 0; g < 2; ++g) {
    if (!fitColumns[g]) continue;
    QTableWidget* grid = grid_[g];
    const auto needed = [grid] {
      int total = 0;
      for (int c = 0; c < 3; ++c) total += grid->horizontalHeader()->sectionSizeHint(c);
      return total + grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth() + 4;
    };
    // Room for every heading and the scroll bar: the window grows if it must,
    // but never past the screen (the grid then scrolls sideways).
    grid->setMinimumWidth(std::min(needed(), std::max(gridRoom, 0)));
    layout()->invalidate();
    layout()->activate();
    // The window widens to the minimum its layout needs, but never past the screen.
    const int wanted = std::min(std::max(minimumSizeHint().width(), layout()->totalMinimumSize().width()), screenWidth);
    if (width() < wanted) resize(wanted, height());
    QApplication::processEvents();
    // For a 400-pixel viewport, w is 396, and gage 0's columns get 119, 158 and 99 pixels unless a
    // heading needs more.
    const double w = 0.99 * grid->viewport()->width();
    for (int c = 0; c < 3; ++c) {
      const int needed = grid->horizontalHeader()->sectionSizeHint(c);
      grid->setColumnWidth(c, std::max(needed, static_cast<int>(std::lround(share[g][static_cast<std::size_t>(c)] * w))));
    }
  }
}

void WallGageForm::ShowRowWarnings(int g) {
  QTableWidget* grid = grid_[static_cast<std::size_t>(g)];
  // With no current row, currentRow gives -1, so r is 0 and the call returns.
  const int r = grid->currentRow() + 1;
  const WallGageState& s = c_->State;
  // Out of range, the warning box keeps its last text.
  if (r <= 0 || r > s.Rows(g).Count()) return;
  std::string text, heading;
  int16_t count = 0;
  BuildWarningText(static_cast<int16_t>(r), s.Rows(g), s.Warnings(g), text, heading, count);
  errDescription_->setText(Q(heading));
  errorMsgs_->setPlainText(QLines(text));
}

void WallGageForm::RefreshGagePreview(int g) {
  WallGageState& s = c_->State;
  const auto G = static_cast<std::size_t>(g);
  // Nothing is drawn while the preview is valid or the gage's table is not.
  if (s.GagePreviewValid[G] == kTrue || s.TableValid(g) != kTrue) return;
  const FlumeRecord& flume = Document().CurrentFlume;
  SetBusyPointer(true);
  // A preview needs at least two rows and no fatal error; with fewer rows and no fatal error, the
  // slot is left blank.
  if (HasFatalErrors(s.Warnings(g)) || s.Rows(g).Count() < 2) {
    preview_[G]->hide();
    PlacePreviewWarning(g);
    previewWarning_[G]->setVisible(HasFatalErrors(s.Warnings(g)));
    SetBusyPointer(false);
    return;
  }
  previewWarning_[G]->hide();
  const GlobalTables& t = Tables();
  const DisplayUnits& u = Units();
  GagePreviewInput in;
  in.Marks.Gage = g;
  in.Marks.Reference = s.GageReference;
  in.Marks.Z = c_->SlopeForGage(g);
  in.Marks.Decimals = flume.WallGageDecimals[G];
  in.Marks.HeadLabelKind = flume.WallGageHeadLabelKind;
  in.Marks.SillHeight = flume.SillHeight;
  in.Marks.LengthFactor = u.LengthFactor;
  in.Marks.DischargeFactor = u.DischargeFactor;
  in.TicksPerLabel = s.TicksPerLabel[G];
  in.FirstLabelTick = flume.WallGageFirstLabelTick[G];
  in.LabelSizeFactor = flume.WallGageLabelSizeFactor[G];
  in.LabelsFont = Settings().GageLabelsFont;
  // Gage 1 always takes flow labels; gage 0 takes them when the head label kind is 1.
  const bool flow = g == 1 || flume.WallGageHeadLabelKind == 1;
  // A unit with no abbreviation in the tables gets an empty one.
  in.UnitAbbrev = flow ? (t.DischargeUnitAbbrevs.Contains(u.DischargeUnit) ? t.DischargeUnitAbbrevs[u.DischargeUnit] : "")
                       : (t.LengthUnitAbbrevs.Contains(u.LengthUnit) ? t.LengthUnitAbbrevs[u.LengthUnit] : "");
  in.TextSizeFactor = Settings().WallGageTextSizeFactor;
  // Least readable point size of the labels' font, measured on the preview widget.
  in.LeastLabelPoints = LeastReadablePointSize(GageFont(in.LabelsFont, 10), preview_[G]);
  in.PrintableWidth = PrinterPrintableWidth();
  // 768 stands in for the screen height when the window has no screen.
  in.ScreenHeight = screen() != nullptr ? screen()->geometry().height() : 768;
  // The preview is fitted into the slot's own rectangle.
  const QRect box = previewSlot_[G]->rect();
  in.BoxLeft = box.left();
  in.BoxTop = box.top();
  in.BoxWidth = box.width();
  in.BoxHeight = box.height();
  ScreenTextMeasure measure(preview_[G]);
  preview_[G]->Show(BuildGagePreview(s.Rows(g), in, measure));
  preview_[G]->show();
  // Valid until a resize on the Plots tab, a printer setup or a change of screen calibration marks
  // it stale again.
  s.GagePreviewValid[G] = kTrue;
  SetBusyPointer(false);
}

bool WallGageForm::OutputAllowed() { return FlumeSavedForOutput(); }

void WallGageForm::CmdGagePlot_Click(int g) {
  if (!OutputAllowed()) return;
  QApplication::processEvents();
  FlumeDocument& d = Document();
  // The change check runs before the tables' validity is tested.
  CheckFlumeChanged(d.CurrentFlume, d.SavedFlume, d.MeasuredData, d.MeasuredData);
  WallGageState& s = c_->State;
  if (s.TableValid(g) != kTrue) ComputeGageTables();
  // If the tables still cannot be computed, nothing is printed and no message is shown.
  if (s.TableValid(g) != kTrue) return;
  if (!PreparePrintout("Wall Gage")) return;
  const auto G = static_cast<std::size_t>(g);
  StatusButtonShown status(statusButton_, QStringLiteral("Printing..."));
  try {
    PrintWallGage(g, s.GageReference, c_->SlopeForGage(g), d.CurrentFlume.WallGageDecimals[G], s.Rows(g),
                  s.TicksPerLabel[G], d.CurrentFlume.WallGageFirstLabelTick[G], s.Warnings(g),
                  [&status](const std::string& caption) { status.Show(Q(caption)); });
  } catch (const std::exception& e) {
    ReportPrinterError(e);
  }
}

void WallGageForm::CmdPrint_Click() {
  if (!OutputAllowed()) return;
  const WallGageState& s = c_->State;
  // Long table printouts must be confirmed first.
  if (GageTablesNeedConfirmation(s) && !ConfirmLongPrintout()) return;
  if (!PreparePrintout("Wall Gage Data")) return;
  const StatusButtonShown status(statusButton_, QStringLiteral("Printing..."));
  PrintReportPages(
      [&s](int lines, bool) { return BuildGageReportPages(s, Document().CurrentFlume, lines, std::time(nullptr)); },
      GageSeparatorLine(BuildHeadTableHeadings(s)), true, ReportPrinterError);
}

void WallGageForm::CmdPrintToDisk_Click() {
  if (!OutputAllowed()) return;
  StatusButtonShown status(statusButton_);
  try {
    TextReportFile file;
    if (!OpenTextReportFile(file)) return;
    status.Show(QStringLiteral("Printing..."));
    file.WriteLine(BuildGageTablesText(c_->State, Document().CurrentFlume));
    file.Close();
  } catch (const std::exception& e) {
    ReportTrappedError("CmdPrintToDisk_Click", e);
  }
}

void WallGageForm::CmdClipboard_Click() {
  if (!OutputAllowed()) return;
  const StatusButtonShown status(statusButton_, QStringLiteral("Copying..."));
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(Q(BuildGageTablesText(c_->State, Document().CurrentFlume)));
}

void WallGageForm::CmdPrintSetup_Click() {
  CallHook(Commands().mnuPrintSetup_Click);
  // The previews take the printer's page width and the labels' font.
  c_->State.GagePreviewValid = {kFalse, kFalse};
  Form_Activate();
  for (int g = 0; g < 2; ++g) RefreshGagePreview(g);
}

void WallGageForm::CmdCalibratePrinter_Click() {
  CallHook(Openers().PrnCalForm);
  Form_Activate();
}

void WallGageForm::CmdCalibrateScreen_Click() {
  const int16_t before = Settings().WallGageTextSizeFactor;
  CallHook(Openers().CalibrateForm);
  Form_Activate();
  // The previews are redrawn only when the calibration changed the text size factor.
  if (Settings().WallGageTextSizeFactor != before) {
    QApplication::processEvents();
    c_->State.GagePreviewValid = {kFalse, kFalse};
    for (int g = 0; g < 2; ++g) RefreshGagePreview(g);
  }
}

void WallGageForm::CmdClose_Click() {
  // Switching to tab 0 runs SSTab1_Click(0) before the window hides, so the next showing opens on
  // Options.
  if (tabs_->currentIndex() != 0) tabs_->setCurrentIndex(0);
  c_->Close();
  done(QDialog::Rejected);
}

void WallGageForm::reject() { CmdClose_Click(); }

void WallGageForm::closeEvent(QCloseEvent* e) {
  // The close box hides the window as "&Close" does; it stays loaded.
  if (QCoreApplication::closingDown()) {
    e->accept();
    return;
  }
  // Otherwise the close is refused and replaced by CmdClose_Click, so the instance stays loaded,
  // unlike the report window.
  e->ignore();
  CmdClose_Click();
}

}  // namespace trovalin
