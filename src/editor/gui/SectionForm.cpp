#include "editor/gui/SectionForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <vector>

#include "editor/SectionSketch.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/UndoStack.h"
#include "ui/ErrorReporter.h"
#include "ui/CommitBox.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/EntryBoxes.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"

namespace trovalin {

namespace {

// Sections that show what each shape looks like in its little picture.
CrossSection SchematicSection(int shape) {
  CrossSection s;
  s.ShapeCode = static_cast<int16_t>(shape);
  s.BottomWidth = 0.6f;
  s.Z1 = 0.6f;
  s.DiameterOrFocus = 1;
  s.OuterWidth = 1.2f;
  s.Z2 = 2;
  s.Z3 = 0.5f;
  s.D1 = 0.25f;
  s.D2 = 0.25f;
  switch (shape) {
    case 2: s.BottomWidth = 1.2f; break;
    case 6: s.DiameterOrFocus = 0.35f; break;
    case 8: s.BottomWidth = 0.4f; s.Z1 = 0.4f; break;
    case 9: s.BottomWidth = 0.4f; s.Z1 = 0.4f; break;
    case 10: s.BottomWidth = 0.2f; s.Z1 = 0.4f; s.DiameterOrFocus = 0.35f; break;
    case 13: s.DiameterOrFocus = 0.35f; break;
    case 14: s.BottomWidth = 1.2f; s.Z1 = 1; s.D1 = 0.2f; break;
    default: break;
  }
  return s;
}

QPixmap SchematicPicture(int shape, const TextMeasurer* measurer) {
  SketchWindow w = MakeSectionEditorSketch(measurer, 96, 64, SketchControlSizes{});
  FlumeRecord f;
  f.ChannelDepth = 1;
  w.CurrentFlume = &f;
  const CrossSection s = SchematicSection(shape);
  const float Hw = shape > 6 ? 1 + s.D1 : 1;
  float width = 0, height = 0;
  SketchScene& sc = w.Scene(PicChannel0);
  f.Sections[1] = s;
  FitSectionPicture(f, s, 0, sc, 1.15f, 1.15f, width, height);
  DrawCrossSection(s, Hw, Hw, 0, w, 0, sc, width, height, false, SketchMode::EndView, f);
  QPixmap picture = QPixmap::fromImage(RenderSceneToImage(sc, QApplication::font()));
  return picture;
}

}  // namespace

SectionForm::SectionForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SectionForm");
  setWindowTitle("Cross Section Dimensions");
  setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~(Qt::WindowMinMaxButtonsHint));
  setModal(true);
  measurer_ = std::make_unique<QtTextMeasurer>(font());
  {
    QLineEdit probe;
    probe.setFont(font());
    sizes_.ValueBoxWidth = static_cast<float>(QFontMetrics(font()).horizontalAdvance("0000.00") + 8);
    sizes_.ValueBoxHeight = static_cast<float>(probe.sizeHint().height());
    float unit = 0;
    for (const std::string& abbrev : Tables().LengthUnitAbbrevs) unit = std::max(unit, static_cast<float>(QFontMetrics(font()).horizontalAdvance(Q(abbrev))));
    sizes_.UnitWidth = unit + 4;
    QPushButton button("Make Sill Span Channel Width");
    sizes_.ButtonWidth = static_cast<float>(button.sizeHint().width());
    sizes_.ButtonHeight = static_cast<float>(button.sizeHint().height());
  }
  sketch_ = MakeSectionEditorSketch(measurer_.get(), 600, 340, sizes_);
  sketch_.CurrentFlume = &Document().CurrentFlume;
  // The retained scenes repaint on their own. Letting events run inside a
  // redraw (which a box's commit starts as the focus leaves it) would run Qt's
  // deferred delete of the box's own context menu while Qt still hands the
  // focus back from it.
  sketch_.ProcessEvents = nullptr;
  editor_ = std::make_unique<SectionEditor>(sketch_);
  editor_->SetBoxTextSource([this](int i) { return S(boxes_[i]->text()); });
  BuildControls();
  resize(TwipsToPixels(0, 0, 9210, 6630).size());
}

SectionForm::~SectionForm() {
  // The view and its boxes refer to the sketch and the editor, which go before
  // the dialog's children would: they go first, without committing anything.
  for (QLineEdit* box : boxes_) box->blockSignals(true);
  delete view_;
  view_ = nullptr;
}

void SectionForm::BuildControls() {
  auto* top = new QHBoxLayout;
  static const char* kSectionCaptions[] = {"&Approach", "Co&ntrol", "&Tailwater"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(kSectionCaptions[i]);
    b->setObjectName(QString("SectionButton_%1").arg(i));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { SwitchTo(i); });
    sectionButtons_[i] = b;
    top->addWidget(b);
  }
  top->addStretch();
  matchSection_ = new QPushButton("Make This Section Identical To...");
  matchSection_->setObjectName("CmdMatchSection");
  matchSection_->setAutoDefault(false);
  copyMenu_ = new QMenu(this);
  copyMenu_->setObjectName("mnuPopupCopySection");
  static const char* kCopyCaptions[] = {"&Approach Section", "&Control Section", "&Tailwater Section"};
  for (int j = 0; j < 3; ++j) {
    QAction* a = copyMenu_->addAction(kCopyCaptions[j]);
    a->setObjectName(QString("mnuCopySection_%1").arg(j));
    connect(a, &QAction::triggered, this, [this, j] {
      HideHint();
      editor_->CopySectionFrom(j);
      Refresh();
    });
    copyActions_[j] = a;
  }
  connect(matchSection_, &QPushButton::clicked, this,
          [this] { copyMenu_->popup(matchSection_->mapToGlobal(QPoint(0, matchSection_->height()))); });
  top->addWidget(matchSection_);

  channelList_ = new QComboBox;
  channelList_->setObjectName("ChannelList");
  channelList_->setEditable(false);
  connect(channelList_, qOverload<int>(&QComboBox::activated), this, [this](int position) {
    editor_->ShapeChosen(position);
    Refresh();
  });
  auto* shapeRow = new QHBoxLayout;
  shapeRow->addWidget(channelList_, 1);
  shapeRow->addStretch();

  view_ = new SketchView(&Scene());
  view_->setObjectName("PicChannel_0");
  view_->setMinimumSize(480, 300);
  view_->setMouseTracking(true);
  view_->installEventFilter(this);
  for (int i = 0; i < 8; ++i) {
    auto* box = new QLineEdit;
    box->setObjectName(QString("SecDimTxt_%1").arg(i));
    box->installEventFilter(this);
    SelectAllTextOnFocus(box);
    // Enter reads the value without the rest of a leaving (below).
    trovalin::CommitBox::Attach(
        box, [this, i] { return ResultOfAnswers([this, i] { CommitBox(i); }); }, EntryKeys{false, true, true});
    connect(box, &QLineEdit::textChanged, this,
            [this, i](const QString& text) { Scene().SetCaption({Part::DimValLbl, i}, S(text)); });
    boxes_[i] = box;
    view_->Attach({Part::SecDimTxt, i}, box);
    auto* caption = new QLabel;
    caption->setObjectName(QString("SecDimLbl_%1").arg(i));
    caption->setBuddy(box);
    caption->installEventFilter(this);
    captions_[i] = caption;
    view_->Attach({Part::SecDimLbl, i}, caption);
  }
  matchWidth_ = new QPushButton("Make Sill Span Channel Width");
  matchWidth_->setObjectName("CmdMatchWidth");
  matchWidth_->setAutoDefault(false);
  connect(matchWidth_, &QPushButton::clicked, this, [this] {
    editor_->MatchWidth();
    boxes_[0]->setFocus();
  });
  view_->Attach({Part::CmdMatchWidth, 0}, matchWidth_);
  for (int shape = 1; shape <= 14; ++shape) {
    auto* pic = new QLabel(view_);
    pic->setObjectName(QString("SchematicPic_%1").arg(shape));
    pic->setPixmap(SchematicPicture(shape, measurer_.get()));
    pic->setFrameShape(QFrame::Box);
    pic->adjustSize();
    pic->hide();
    schematics_[shape] = pic;
  }
  // The pictures are all of one size; their place in the scene keeps the
  // sketch's boxes off the one shown.
  Scene().SetFixedSize({Part::SchematicPic, 0}, static_cast<float>(schematics_[1]->width()),
                       static_cast<float>(schematics_[1]->height()));
  Scene().SetVisible({Part::SchematicPic, 0}, true);
  PlaceEditorEntryColumn(Scene(), sizes_);
  connect(view_, &SketchView::SurfaceResized, this, [this] {
    PlaceEditorEntryColumn(Scene(), sizes_);
    if (activated_) editor_->FitAndDraw();
    PlaceSchematic();
    // The tip stays beside its box when the sketch is laid out afresh.
    if (hint_->isVisible()) PlaceHint();
  });
  hint_ = new QLabel(view_);
  hint_->setObjectName("DimensionTipTxt2");
  hint_->setAutoFillBackground(true);
  QPalette palette = hint_->palette();
  palette.setColor(QPalette::Window, Qt::white);
  hint_->setPalette(palette);
  hint_->setFrameShape(QFrame::Box);
  hint_->hide();

  ok_ = new QPushButton("&OK");
  ok_->setObjectName("CmdOK");
  ok_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, [this] { Accept(); });
  cancel_ = new QPushButton("&Cancel");
  cancel_->setObjectName("cmdCancel");
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    QCoreApplication::processEvents();
    reject();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(shapeRow);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
}

bool SectionForm::Activate() {
  activated_ = false;
  if (!editor_->Activate(Document().CurrentFlume)) return false;
  activated_ = true;
  Refresh();
  return true;
}

void SectionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Activate();
}

void SectionForm::Refresh() {
  setWindowTitle(Q(editor_->WindowCaption()));
  for (int j = 0; j < 3; ++j) {
    QFont f = sectionButtons_[j]->font();
    f.setBold(j == editor_->SectionId());
    sectionButtons_[j]->setFont(f);
    copyActions_[j]->setEnabled(editor_->CopyEnabled(j));
  }
  channelList_->clear();
  for (int16_t shape : editor_->ListShapes()) channelList_->addItem(Q(Tables().ShapeNames[shape]));
  channelList_->setCurrentIndex(editor_->ListIndex());
  for (int i = 0; i < 8; ++i) captions_[i]->setText(Q(Scene().Caption({Part::SecDimLbl, i})));
  // The section's title stands centred across the sketch with the schematic at
  // its right: the sketch is never narrower than both need side by side.
  const Primitive& title = Scene().Get({Part::SectionLabel, 0});
  const int titleWidth = static_cast<int>(measurer_->Measure(title.Caption, title.Style).Width);
  const QLabel* pic = schematics_[std::clamp<int>(editor_->Edited().ShapeCode, 1, 14)];
  view_->setMinimumWidth(std::max(480, titleWidth + 2 * (pic->width() + 8)));
  PlaceSchematic();
  view_->Sync();
  const int first = editor_->FirstFocusBox();
  if (first >= 0 && isVisible()) {
    HideHint();
    boxes_[first]->setFocus();
    boxes_[first]->selectAll();
    ShowHint(first);
    tipPinned_ = true;
  }
}

void SectionForm::SwitchTo(int section) {
  HideHint();
  editor_->SwitchToSection(section);
  Refresh();
}

void SectionForm::CommitBox(int index) {
  tipPinned_ = false;
  try {
    editor_->ReadSectionDimension(index, S(boxes_[index]->text()));
    for (int i = 0; i < 8; ++i) captions_[i]->setText(Q(Scene().Caption({Part::SecDimLbl, i})));
    PlaceSchematic();
    // The redraw may have moved the hint's box: the hint goes with it.
    if (hint_->isVisible()) PlaceHint();
  } catch (const std::exception& e) {
    ReportTrappedError("SectionDims_LF_Error_Trap", e);
  }
}

void SectionForm::ShowHint(int box) {
  if (tipPinned_ || box < 0 || box > 7) return;
  if (tipBox_ == box && hint_->isVisible()) return;
  tipBox_ = box;
  hint_->setText(Q(SectionHintText(box, editor_->Edited().ShapeCode)));
  hint_->adjustSize();
  PlaceHint();
  boxes_[box]->raise();
  hint_->raise();
  hint_->show();
}

void SectionForm::PlaceHint() {
  const int box = tipBox_;
  if (box < 0 || box > 7) return;
  // From where the box is shown: a redraw that moved it has not yet moved
  // its widget.
  view_->Sync();
  const QRect b = boxes_[box]->geometry();
  const QSize h = hint_->size();
  const int gap = std::max(1, h.height() / 10);
  const QPoint below(b.left(), b.top() + b.height() + b.height() / 10);
  const QPoint above(b.left(), b.top() - h.height() - gap);
  QPoint at;
  if (box == 7) {
    at = above;
  } else if (box == 0) {
    // To the left of the box and of its caption, which stands left of it here.
    const int left = std::min(b.left(), captions_[0]->isVisible() ? captions_[0]->geometry().left() : b.left());
    at = QPoint(std::max(0, left - h.width() - view_->width() / 200), b.top());
  } else {
    at = below;
  }
  if (box >= 1 && at.x() + h.width() > view_->width()) at.setX(b.right() - h.width());
  // Where that place would cover a caption, another box or the shape's
  // picture, or reach out of the sketch, the hint stands below, above, left
  // or right of its box (left of its caption, for a box in the entry column)
  // instead: at the first place that is clear, else where it covers least.
  const QRect inside = view_->rect();
  std::vector<QRect> taken;
  for (QWidget* w : view_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w != hint_ && w->isVisible()) taken.push_back(w->geometry());
  }
  // The captions the sketch paints itself.
  std::vector<PrimitiveKey> painted = {{Part::SectionLabel, 0}, {Part::UnitsAbbrevLabel, 0}};
  for (int i = 0; i < 8; ++i) painted.push_back({Part::DimValLbl, i});
  for (int j = 0; j < 3; ++j) painted.push_back({Part::SlopeText1, j});
  for (PrimitiveKey k : painted) {
    if (Scene().Visible(k)) taken.push_back(view_->PlaceOf(k));
  }
  auto areaOf = [](const QRect& r) { return r.isEmpty() ? 0LL : static_cast<long long>(r.width()) * r.height(); };
  // What the hint at p covers, and what of it lies outside the picture.
  auto covered = [&](QPoint p) {
    const QRect r(p, h);
    long long area = areaOf(r) - areaOf(r.intersected(inside));
    for (const QRect& t : taken) area += areaOf(r.intersected(t));
    return area;
  };
  const int captionLeft = captions_[box]->isVisible() ? std::min(b.left(), captions_[box]->x()) : b.left();
  const int leftOfCaption = captionLeft - h.width() - gap;
  std::vector<QPoint> candidates = {at,
                                    below,
                                    above,
                                    QPoint(b.right() + 1 - h.width(), below.y()),
                                    QPoint(b.right() + 1 - h.width(), above.y()),
                                    QPoint(leftOfCaption, b.top()),
                                    QPoint(leftOfCaption, below.y()),
                                    QPoint(leftOfCaption, above.y()),
                                    QPoint(b.right() + 1 + gap, b.top())};
  // Failing those, the clear place nearest the box anywhere in the picture.
  const int stepX = std::max(4, h.height()), stepY = std::max(2, h.height() / 2);
  for (int y = 0; y + h.height() <= inside.height(); y += stepY)
    for (int x = 0; x + h.width() <= inside.width(); x += stepX) candidates.emplace_back(x, y);
  auto distance = [&](QPoint p) {
    const QRect r(p, h);
    const int dx = std::max({0, b.left() - r.right(), r.left() - b.right()});
    const int dy = std::max({0, b.top() - r.bottom(), r.top() - b.bottom()});
    return dx * dx + dy * dy;
  };
  long long least = -1;
  int nearest = -1;
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    const QPoint p = candidates[c];
    const long long area = covered(p);
    if (area == 0) {
      // The named places in their order; a grid place only if it is nearer.
      if (c < 9) {
        at = p;
        least = 0;
        break;
      }
      if (nearest < 0 || distance(p) < nearest) {
        nearest = distance(p);
        at = p;
        least = 0;
      }
    } else if (nearest < 0 && (least < 0 || area < least)) {
      least = area;
      at = p;
    }
  }
  at.setX(std::clamp(at.x(), 0, std::max(0, view_->width() - h.width())));
  at.setY(std::clamp(at.y(), 0, std::max(0, view_->height() - h.height())));
  hint_->move(at);
}

void SectionForm::HideHint() { hint_->hide(); }

void SectionForm::PlaceSchematic() {
  const int shape = editor_->Edited().ShapeCode;
  for (int s = 1; s <= 14; ++s) schematics_[s]->setVisible(s == shape);
  if (shape < 1 || shape > 14) return;
  schematics_[shape]->move(view_->PlaceOf({Part::SchematicPic, 0}).topLeft());
}

void SectionForm::Accept() {
  ok_->setFocus();
  QCoreApplication::processEvents();
  try {
    if (!editor_->Ok(Document().CurrentFlume)) return;
  } catch (const std::exception& e) {
    ReportTrappedError("CmdOK_Click", e);
    return;
  }
  accept();
}

// The dialog closes itself by accept() and reject(), which raise no close
// event: a close event is the user's close box.
void SectionForm::closeEvent(QCloseEvent* event) {
  for (int i = 0; i < 8; ++i) editor_->ReadSectionDimension(i, S(boxes_[i]->text()));
  switch (editor_->CloseRequest(Document().CurrentFlume, Document().MeasuredData)) {
    case SectionEditor::CloseResult::Accepted:
      // accept() hides the dialog with its result; QDialog's own close
      // handling would reject it, and the caller would see no OK.
      accept();
      event->accept();
      return;
    case SectionEditor::CloseResult::Closed:
      event->accept();
      QDialog::closeEvent(event);
      return;
    case SectionEditor::CloseResult::Refused:
      event->ignore();
      return;
  }
}

bool SectionForm::eventFilter(QObject* watched, QEvent* event) {
  if (view_ == nullptr) return false;
  for (int i = 0; i < 8; ++i) {
    if (watched == boxes_[i]) {
      if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          editor_->ReadSectionDimension(i, S(boxes_[i]->text()));
          if (hint_->isVisible()) PlaceHint();
          return true;
        }
      } else if (event->type() == QEvent::FocusIn) {
        tipPinned_ = false;
        ShowHint(i);
        tipPinned_ = true;
        boxes_[i]->raise();
      } else if (event->type() == QEvent::Enter) {
        ShowHint(i);
      }
      return false;
    }
    if (watched == captions_[i] && event->type() == QEvent::MouseButtonPress) {
      boxes_[i]->setFocus();
      return true;
    }
  }
  if (watched == view_ && event->type() == QEvent::MouseMove && !tipPinned_) HideHint();
  if (watched == view_ && event->type() == QEvent::MouseButtonPress) {
    // A click on a mirror label puts the focus in its box.
    const QPointF at = static_cast<QMouseEvent*>(event)->position();
    for (int i = 0; i < 8; ++i) {
      const Primitive& mirror = Scene().Get({Part::DimValLbl, i});
      if (mirror.Visible && QRectF(mirror.Left, mirror.Top, mirror.Width, mirror.Height).contains(at)) {
        boxes_[i]->setFocus();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool EditFlumeSection(int index, QWidget* parent) {
  FlumeDocument& doc = Document();
  const FlumeRecord before = doc.CurrentFlume;
  SectionForm form(parent != nullptr ? parent : MainWindowWidget());
  form.Editor().SetSectionToOpen(std::to_string(index));
  const bool accepted = RunModal(form) == QDialog::Accepted;
  // The editor may have changed any of the three sections (switching and
  // copying), so the whole record decides whether an undo level is due.
  if (doc.CurrentFlume != before && index >= 0 && index <= 2)
    PushUndo(before, SectionGeometryUndoCaption(Tables().SectionNames[index]));
  QCoreApplication::processEvents();
  CallHook(DocWindows().UpdateAllViews);
  return accepted;
}

}  // namespace trovalin
