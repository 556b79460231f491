/*
 * Builds and runs one dialog that serves as both the start-up splash and the about box, switched
 * by the global AboutMode. The constructor places every control from a layout in twips, scaled to
 * the screen. It fills the texts and pictures from the installation config and the app state, and
 * records the load time on a replaceable clock. In splash mode any key, click, Esc or close
 * request ends it, but each close waits until the splash has been up kMinimumSeconds. The
 * dismissing paths move the load time back so that wait ends at once. In about mode the dialog
 * runs modal and ends through OK or Esc.
 */
#include "shell/SplashForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <exception>
#include <limits>

#include "model/AppState.h"
#include "model/Installation.h"
#include "model/ShellMessages.h"
#include "platform/Stopwatch.h"
#include "ui/ErrorReporter.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/EntryBoxes.h"
#include "ui/WindowHooks.h"
#include "ui/WindowInstance.h"
#include "shell/ShellPictures.h"
#include "ui/QtText.h"

namespace trovalin {

// False while the dialog is the start-up splash, true while it is the about box. ApplyMode shows
// the buttons or the hint to match.
bool AboutMode = false;

namespace {

// The window was laid out on a screen of 12 twips per pixel, 8808 x 5580 twips.
constexpr double kDesignTwipsPerPixel = 12;
constexpr double kDesignWidth = 8808;
constexpr double kDesignHeight = 5580;
constexpr double kMinimumSeconds = 3;
const QColor kLinkBlue(0, 0, 255);  // &HFF0000 in the blue-green-red order

// A function-local static, so the default that hands the address to the desktop exists on first
// use. SetUrlOpener replaces it for every later click.
std::function<void(const QUrl&)>& UrlOpener() {
  static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return opener;
}

ReplaceableClock& Clock() {
  static ReplaceableClock clock;
  return clock;
}

}  // namespace

void SplashForm::SetUrlOpener(std::function<void(const QUrl&)> opener) { UrlOpener() = std::move(opener); }

// Replacing the clock also affects a splash already loaded, through its load time.
void SplashForm::SetClock(std::function<double()> clock) {
  Clock().Set(std::move(clock));
  // The load time was read from the clock just replaced and means nothing on
  // this one (a test's clock may stand far ahead of a machine just started):
  // it becomes long ago on any clock, so no close waits on it.
  if (SplashForm* form = ExistingInstance<SplashForm>()) form->SplashLoadTime = std::numeric_limits<double>::lowest();
}

SplashForm* SplashForm::Instance() {
  return LoadedInstance<SplashForm>([] { return new SplashForm; });
}

SplashForm::SplashForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("SplashForm");
  setWindowTitle("About Trovalin");
  setMouseTracking(true);

  // On a screen of another pixel size every place (and every size but the
  // pictures') follows the ratio of the pixel sizes.
  const double twipsPerPixel = 1440.0 / std::max(1, logicalDpiX());
  const double a = twipsPerPixel / kDesignTwipsPerPixel;
  // With keepSize only the position is applied and wd and h are ignored, so a picture keeps the
  // size of its pixmap.
  const auto place = [&](QWidget* w, double l, double t, double wd, double h, bool keepSize = false) {
    const auto px = [&](double twips) { return static_cast<int>(std::lround(twips * a / twipsPerPixel)); };
    if (keepSize) {
      w->move(px(l), px(t));
    } else {
      w->setGeometry(px(l), px(t), px(wd), px(h));
    }
  };
  const auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setMouseTracking(true);
    return l;
  };
  const InstallationConfig& config = Installation();

  // The credits stand on a dark band so their yellow reads well.
  auto* band = new QFrame(this);
  band->setObjectName("CreditsBand");
  band->setAutoFillBackground(true);
  QPalette bandPalette = band->palette();
  bandPalette.setColor(QPalette::Window, QColor(0, 40, 90));
  band->setPalette(bandPalette);
  place(band, 0, 4176, kDesignWidth, 888);

  TitleLabel = label("TitleLabel", "");
  QFont title;
  title.setFamilies({"Times New Roman", "Liberation Serif"});
  title.setPointSizeF(19.5);
  title.setBold(true);
  title.setItalic(true);
  title.setUnderline(true);
  TitleLabel->setFont(title);
  QPalette titlePalette = TitleLabel->palette();
  titlePalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
  TitleLabel->setPalette(titlePalette);
  place(TitleLabel, 240, 120, 4200, 552);

  VersionLabel = label("VersionLabel", "");
  place(VersionLabel, 264, 696, 4200, 240);

  ExplanationLabel[0] = label(
      "ExplanationLabel_0",
      "Software for the design and calibration of long-throated flumes and broad-crested weirs");
  ExplanationLabel[0]->setWordWrap(true);
  ExplanationLabel[0]->setAttribute(Qt::WA_TranslucentBackground);
  place(ExplanationLabel[0], 264, 984, 4080, 480);

  HowToBeginLbl = label("HowToBeginLbl", "Select a command from the File menu or the toolbar to begin.");
  HowToBeginLbl->setWordWrap(true);
  QFont hint = HowToBeginLbl->font();
  hint.setBold(true);
  HowToBeginLbl->setFont(hint);
  place(HowToBeginLbl, 264, 1560, 4080, 480);

  FlumeImage = label("FlumeImage", "");
  FlumeImage->setPixmap(FlumePicture(344, 150));
  FlumeImage->setFrameShape(QFrame::Box);
  place(FlumeImage, 4464, 144, 0, 0, true);
  // Resizing to the size hint fits the label to the 344 x 150 pixmap plus its box frame.
  FlumeImage->resize(FlumeImage->sizeHint());

  WebLbl[0] = nullptr;
  // Each link is a read-only, frameless, centred line edit whose base takes the window colour, so
  // it reads as underlined text. Its text comes from config.Links[i], and the dialog filters its
  // events for hover and click.
  const auto linkBox = [&](int i) {
    auto* box = new QLineEdit(Q(config.Links[i].Text), this);
    box->setObjectName(QString("WebLbl_%1").arg(i));
    box->setReadOnly(true);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setCursor(Qt::PointingHandCursor);
    QFont f = box->font();
    f.setUnderline(true);
    box->setFont(f);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    box->setPalette(pal);
    box->setMouseTracking(true);
    box->installEventFilter(this);
    WebLbl[i] = box;
  };
  // Four link boxes. Box 0 goes under the picture on the right; boxes 1 to 3 are placed under the
  // three sponsor columns below.
  for (int i = 0; i <= 3; ++i) linkBox(i);
  place(WebLbl[0], 4464, 2040, 4128, 264);

  // One row per sponsor ties together the members to fill, their object names, the emblem drawn
  // and the config captions, so one loop builds all three columns alike.
  const struct {
    QLabel** image;
    RangeArray<QLabel*, 0, 1>* caption;
    const char* imageName;
    const char* captionName;
    Sponsor sponsor;
    const RangeArray<std::string, 0, 1>* text;
  } sponsors[] = {
      {&VeskImage, &VeskLabel, "VeskImage", "VeskLabel", Sponsor::Vesk, &config.VeskCaption},
      {&QirImage, &QirLabel, "QirImage", "QirLabel", Sponsor::Qir, &config.QirCaption},
      {&YeltImage, &YeltLabel, "YeltImage", "YeltLabel", Sponsor::Yelt, &config.YeltCaption},
  };
  for (int k = 0; k < 3; ++k) {
    // Columns start at 240, 3096 and 5952 twips. The emblem's left of left + 1308 - 432 centres
    // it: 1308 is half the 2616-wide column, and 432 twips is half of 72 pixels at the design's 12
    // twips per pixel.
    const double left = 240 + k * 2856;
    for (int line = 0; line <= 1; ++line) {
      // The temporary byte array from toLatin1 lasts until the end of this full statement, so the
      // name pointer stays valid through the label's setObjectName.
      QLabel* c = label(QString("%1_%2").arg(sponsors[k].captionName).arg(line).toLatin1().constData(),
                        Q((*sponsors[k].text)[line]));
      c->setAlignment(Qt::AlignCenter);
      place(c, left, 2424 + line * 216, 2616, 216);
      (*sponsors[k].caption)[line] = c;
    }
    QLabel* img = label(sponsors[k].imageName, "");
    img->setPixmap(SponsorEmblem(72, sponsors[k].sponsor));
    place(img, left + 1308 - 432, 2904, 0, 0, true);
    img->resize(72, 72);
    *sponsors[k].image = img;
    place(WebLbl[k + 1], left, 3816, 2616, 264);
  }

  for (int i = 0; i <= 3; ++i) {
    AuthorsLabel[i] = label(QString("AuthorsLabel_%1").arg(i).toLatin1().constData(), Q(config.Credits[i]));
    QPalette pal = AuthorsLabel[i]->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 0));
    AuthorsLabel[i]->setPalette(pal);
    // Made bold at load, whatever the layout said.
    QFont f = AuthorsLabel[i]->font();
    f.setBold(true);
    AuthorsLabel[i]->setFont(f);
    AuthorsLabel[i]->setAlignment(Qt::AlignCenter);
    // A 2 x 2 grid on the band: i % 2 picks the column (240 or 4416 twips), i / 2 the row (4272 or
    // 4632).
    place(AuthorsLabel[i], 240 + (i % 2) * 4176, 4272 + (i / 2) * 360, 4152, 312);
  }

  DetailsButton = new QPushButton("&Details", this);
  DetailsButton->setObjectName("DetailsButton");
  // Turning off auto-default keeps Enter on "&OK", the default button.
  DetailsButton->setAutoDefault(false);
  place(DetailsButton, 5904, 5148, 1272, 360);
  CmdOK = new QPushButton("&OK", this);
  CmdOK->setObjectName("CmdOK");
  CmdOK->setDefault(true);
  place(CmdOK, 7296, 5148, 1272, 360);
  connect(CmdOK, &QPushButton::clicked, this, &SplashForm::CmdOK_Click);
  connect(DetailsButton, &QPushButton::clicked, this, &SplashForm::DetailsButton_Click);

  // The window sees key presses and mouse moves before its controls.
  for (QWidget* w : findChildren<QWidget*>()) {
    w->installEventFilter(this);
    w->setMouseTracking(true);
  }

  // The window itself takes the whole design size, 734 x 465 pixels at 96 dpi from the example
  // above, and is fixed at that size.
  place(this, 0, 0, kDesignWidth, kDesignHeight);
  setFixedSize(size());
  CenterForm(this);
  // The minimum showing time counts from here, the end of construction.
  SplashLoadTime = Clock()();
  VersionLabel->setText(Q(App().VersionCaption));
  TitleLabel->setText("Trovalin");
  ApplyMode();
}

// VersionLabel is refreshed on each call, so a caption changed in the app state after construction
// appears at the next showing or activation.
void SplashForm::ApplyMode() {
  DetailsButton->setVisible(AboutMode);
  CmdOK->setVisible(AboutMode);
  HowToBeginLbl->setVisible(!AboutMode);
  VersionLabel->setText(Q(App().VersionCaption));
}

void SplashForm::ShowSplash() {
  AboutMode = false;
  ApplyMode();
  // It stands above the main window until it closes, without belonging to
  // it, and has the focus, so that the user's first key closes it.
  if (QWidget* main = MainWindowWidget()) {
    // winId creates the native window, without which windowHandle is null and no transient parent
    // can be set.
    winId();
    if (main->windowHandle() != nullptr) windowHandle()->setTransientParent(main->windowHandle());
  }
  show();
  raise();
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  // Lets the splash paint before start-up continues with its own work.
  QCoreApplication::processEvents();
}

void SplashForm::CloseSplash() {
  // Does nothing while the dialog is the about box or hidden, so start-up's close request cannot
  // end an about box.
  if (isVisible() && !AboutMode) close();
}

void SplashForm::ShowAbout() {
  try {
    AboutMode = true;
    // The start-up splash may still be up without being modal: it becomes the
    // modal about box.
    if (isVisible()) hide();
    ApplyMode();
    RunModal(*this);
  } catch (const std::exception& e) {
    // An error anywhere in the about box's showing is reported under the Help menu handler's name
    // instead of leaving this function.
    ReportTrappedError("mnuHelpAbout_Click", e);
  }
}

void SplashForm::ResetWebLinkColors() {
  // Sets the text of all four link boxes back to the window's text colour, undoing the hover blue.
  for (QLineEdit* box : WebLbl) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    box->setPalette(pal);
  }
}

void SplashForm::WaitForMinimumTime() {
  // The clock is monotonic, so neither midnight nor a change of the system
  // time can make this wait longer than the three seconds.
  while (Clock()() <= SplashLoadTime + kMinimumSeconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

void SplashForm::closeEvent(QCloseEvent* event) {
  // The wait processes events, so a second close can arrive inside the first. The closing_ flag
  // turns that one away, leaving the first to finish.
  if (closing_) {  // a second close while the first one waits
    event->ignore();
    return;
  }
  closing_ = true;
  WaitForMinimumTime();
  closing_ = false;
  event->accept();
  done(QDialog::Accepted);  // ends an about box's modal showing
}

void SplashForm::reject() {
  // Esc reaches "&OK", the cancel button of the about box.
  if (AboutMode) {
    CmdOK_Click();
  } else {
    // Moving the load time back by the minimum ends the wait as soon as the clock passes the
    // original load time. A splash shown a second ago closes without delay.
    SplashLoadTime -= kMinimumSeconds;
    close();
  }
}

void SplashForm::CmdOK_Click() {
  // Now minus the minimum means the wait ends as soon as the clock moves on. Clearing AboutMode
  // leaves the dialog in splash mode until ShowAbout sets it again.
  SplashLoadTime = Clock()() - kMinimumSeconds;
  AboutMode = false;
  close();
}

void SplashForm::DetailsButton_Click() {
  QMessageBox::information(this, "About Trovalin", Q(AboutDetailsMessage()));
}

void SplashForm::WebLbl_Click(int index) {
  SelectAllText(WebLbl[index]);
  const std::string& address = Installation().Links[index].Address;
  // An empty address only selects the text and opens nothing.
  if (!address.empty()) UrlOpener()(QUrl(Q(address)));
}

bool SplashForm::eventFilter(QObject* watched, QEvent* event) {
  // In splash mode a key pressed in any control ends the splash and is consumed. In about mode
  // keys pass on, so Esc and Enter reach the buttons.
  if (event->type() == QEvent::KeyPress && !AboutMode) {
    SplashLoadTime -= kMinimumSeconds;
    close();
    return true;
  }
  for (int i = 0; i <= 3; ++i) {
    if (watched != WebLbl[i]) continue;
    // Hovering turns the box blue; a mouse release opens its link and is consumed. Every other
    // event on a link box goes on to the box unchanged.
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
      QPalette pal = WebLbl[i]->palette();
      pal.setColor(QPalette::Text, kLinkBlue);
      WebLbl[i]->setPalette(pal);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      WebLbl_Click(i);
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
    if (watched == FlumeImage || watched == VeskImage || watched == QirImage || watched == YeltImage ||
        watched == VersionLabel || watched == ExplanationLabel[0]) {
      ResetWebLinkColors();
    }
  }
  return QDialog::eventFilter(watched, event);
}

// A click on the dialog's own background closes it in either mode. The load time is moved back
// first, so the close does not wait.
void SplashForm::mousePressEvent(QMouseEvent* event) {
  event->accept();
  SplashLoadTime -= kMinimumSeconds;
  close();
}

void SplashForm::mouseMoveEvent(QMouseEvent* event) {
  ResetWebLinkColors();
  QDialog::mouseMoveEvent(event);
}

void SplashForm::keyPressEvent(QKeyEvent* event) {
  if (!AboutMode) {
    SplashLoadTime -= kMinimumSeconds;
    close();
    return;
  }
  // In about mode Esc goes on to reject, which calls CmdOK_Click, and Enter to the default "&OK".
  QDialog::keyPressEvent(event);
}

void SplashForm::showEvent(QShowEvent* event) {
  ApplyMode();
  QDialog::showEvent(event);
}

void SplashForm::changeEvent(QEvent* event) {
  // Reapplied on showing and on activation, so the visible controls follow an AboutMode changed
  // while the dialog was hidden or inactive.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ApplyMode();
  QDialog::changeEvent(event);
}

}  // namespace trovalin
