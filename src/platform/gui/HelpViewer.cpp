/*
 * Shows the topics of a help file in a window: a contents tree and a search page on the left, and
 * the topic's HTML on the right, with a Back history. Each public Show call first runs
 * EnsureLoaded, which reloads only when the path or modification time changed, then resets history
 * and refills both lists. ShowTopicAt is the single path that displays a topic, records history
 * and syncs the tree. Present attaches the window to any running modal dialog and centres it on
 * the main window the first time it is shown.
 */
#include "platform/gui/HelpViewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWindow>
#include <algorithm>

namespace trovalin {

namespace {

// Item data role holding a topic's index into file_->Topics(); every tree and list item sets it,
// and every click handler reads it back into ShowTopicAt.
constexpr int kTopicRole = Qt::UserRole + 1;

// The callers show the hourglass while help loads; a message box needs the
// normal pointer.
class ArrowWhileAsking {
 public:
  // Overrides only when some override cursor is already active, so with none set the pointer is
  // left alone; the destructor pops just the arrow pushed here, bringing back the caller's cursor.
  ArrowWhileAsking() : active_(QApplication::overrideCursor() != nullptr) {
    if (active_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~ArrowWhileAsking() {
    if (active_) QApplication::restoreOverrideCursor();
  }
  ArrowWhileAsking(const ArrowWhileAsking&) = delete;
  ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

 private:
  bool active_;
};

// The window the program's work happens in: its main window, else the active one.
QWidget* OwnerWindow(const QWidget* viewer) {
  // Prefers the first visible QMainWindow other than the viewer; failing that, the active window's
  // top-level, and nullptr when the viewer itself is active or nothing is.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != viewer && w->isVisible() && qobject_cast<QMainWindow*>(w) != nullptr) return w;
  }
  QWidget* active = QApplication::activeWindow();
  return active != nullptr && active != viewer ? active->window() : nullptr;
}

}  // namespace

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpViewer");
  setWindowTitle("Trovalin Help");
  // Closing only hides the viewer, so the loaded file, history and placement survive between
  // showings.
  setAttribute(Qt::WA_DeleteOnClose, false);

  contentsButton_ = new QPushButton("&Contents", this);
  contentsButton_->setObjectName("HelpContentsBtn");
  searchButton_ = new QPushButton("&Search", this);
  searchButton_->setObjectName("HelpSearchBtn");
  backButton_ = new QPushButton("&Back", this);
  backButton_->setObjectName("HelpBackBtn");
  backButton_->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contentsButton_);
  buttons->addWidget(searchButton_);
  buttons->addWidget(backButton_);
  buttons->addStretch(1);

  contentsTree_ = new QTreeWidget;
  contentsTree_->setObjectName("ContentsTree");
  contentsTree_->setHeaderHidden(true);
  contentsTree_->setRootIsDecorated(true);
  // Long titles scroll rather than being cut short.
  contentsTree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  contentsTree_->header()->setStretchLastSection(false);

  auto* searchPage = new QWidget;
  auto* searchLabel = new QLabel("&Type the words to look for:");
  searchText_ = new QLineEdit;
  searchText_->setObjectName("SearchTxt");
  searchLabel->setBuddy(searchText_);
  searchResults_ = new QListWidget;
  searchResults_->setObjectName("SearchResults");
  auto* searchLayout = new QVBoxLayout(searchPage);
  searchLayout->addWidget(searchLabel);
  searchLayout->addWidget(searchText_);
  searchLayout->addWidget(searchResults_, 1);

  tabs_ = new QTabWidget;
  tabs_->setObjectName("HelpTabs");
  tabs_->addTab(contentsTree_, "Contents");
  tabs_->addTab(searchPage, "Search");

  browser_ = new QTextBrowser;
  browser_->setObjectName("TopicBrowser");
  // The browser follows no link itself; every click reaches LinkClicked through anchorClicked.
  browser_->setOpenLinks(false);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({280, 560});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  resize(860, 560);

  connect(contentsButton_, &QPushButton::clicked, this, [this] {
    tabs_->setCurrentIndex(0);
    contentsTree_->setFocus();
  });
  connect(searchButton_, &QPushButton::clicked, this, [this] {
    tabs_->setCurrentIndex(1);
    searchText_->setFocus();
    searchText_->selectAll();
  });
  connect(backButton_, &QPushButton::clicked, this, [this] { GoBack(); });
  connect(contentsTree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    // Clicking the topic already shown redraws it without adding to the history, since ShowTopicAt
    // records only a change of index.
    ShowTopicAt(item->data(0, kTopicRole).toInt(), true);
  });
  connect(contentsTree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
    ShowTopicAt(item->data(0, kTopicRole).toInt(), true);
  });
  connect(searchText_, &QLineEdit::textChanged, this, [this](const QString& q) { FillSearchResults(q); });
  connect(searchText_, &QLineEdit::returnPressed, this, [this] {
    // Enter opens the first result, the first topic Search returned.
    if (searchResults_->count() > 0) ShowTopicAt(searchResults_->item(0)->data(kTopicRole).toInt(), true);
  });
  connect(searchResults_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowTopicAt(item->data(kTopicRole).toInt(), true); });
  connect(searchResults_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowTopicAt(item->data(kTopicRole).toInt(), true); });
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { LinkClicked(url); });
}

bool HelpViewer::EnsureLoaded(const std::string& path) {
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(path, ec);
  // A cached file is reused only when the path matches and its modification time is readable and
  // unchanged; a file whose time cannot be read is loaded afresh on every call.
  if (file_ && path == loadedPath_ && !ec && stamp == loadedTime_) return true;

  std::string error;
  std::optional<HelpFile> loaded = HelpFile::Load(path, &error);
  if (!loaded) {
    QWidget* parent = QApplication::activeWindow();
    // On failure any file loaded before stays loaded and shown; an empty path is named in the
    // message by kHelpFileName.
    QMessageBox box(QMessageBox::Warning, "Trovalin Help",
                    QString("The help file %1 cannot be opened:\n\n%2")
                        .arg(QString::fromStdString(path.empty() ? kHelpFileName : path), QString::fromStdString(error)),
                    QMessageBox::Ok, parent);
    box.setObjectName("HelpFileMessage");
    ArrowWhileAsking arrow;
    box.exec();
    return false;
  }
  file_ = std::move(loaded);
  loadedPath_ = path;
  // An unreadable time is stored as the default value, though the check above refuses reuse anyway
  // while ec is set.
  loadedTime_ = ec ? std::filesystem::file_time_type{} : stamp;
  // History holds indices into the old file's topics, which need not match the new list, so it and
  // the current topic are reset.
  history_.clear();
  backButton_->setEnabled(false);
  currentIndex_ = -1;
  currentNumber_ = -1;
  if (!file_->DocumentTitle().empty()) setWindowTitle(QString::fromStdString(file_->DocumentTitle()));
  browser_->document()->setDefaultStyleSheet(QString::fromStdString(file_->StyleSheet()));
  FillContents();
  // Reruns the query already typed so the result rows point into the new file.
  FillSearchResults(searchText_->text());
  return true;
}

void HelpViewer::FillContents() {
  contentsTree_->clear();
  // The last item of each heading level; a topic goes under the nearest
  // heading of a higher level before it.
  QTreeWidgetItem* parents[4] = {nullptr, nullptr, nullptr, nullptr};
  const auto& topics = file_->Topics();
  for (int i = 0; i < static_cast<int>(topics.size()); ++i) {
    // Levels are clamped to 1..3 so they index parents[]; slot 0 stays null and ends the parent
    // search. Example: levels 1, 2, 3, 2 put the second level-2 topic under the level-1 topic and
    // clear the level-3 slot; a level 3 straight after a level 1 skips the empty level-2 slot and
    // goes under the level 1.
    const int level = std::clamp(topics[static_cast<std::size_t>(i)].Level, 1, 3);
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(topics[static_cast<std::size_t>(i)].Title));
    item->setData(0, kTopicRole, i);
    QTreeWidgetItem* parent = nullptr;
    for (int l = level - 1; l >= 1 && parent == nullptr; --l) parent = parents[l];
    if (parent == nullptr) {
      contentsTree_->addTopLevelItem(item);
    } else {
      parent->addChild(item);
    }
    parents[level] = item;
    // Deeper slots are cleared so a later deeper topic cannot attach to a heading of an earlier
    // chapter.
    for (int l = level + 1; l <= 3; ++l) parents[l] = nullptr;
  }
  // Chapters open, the notes on single controls folded away.
  contentsTree_->expandToDepth(0);
}

void HelpViewer::FillSearchResults(const QString& query) {
  searchResults_->clear();
  // With no file loaded the list is simply left empty.
  if (!file_) return;
  const auto& topics = file_->Topics();
  for (const HelpTopic* t : file_->Search(query.toStdString())) {
    auto* item = new QListWidgetItem(QString::fromStdString(t->Title));
    // The row's index is the pointer's offset in Topics(), which holds only because Search returns
    // pointers into that same vector.
    item->setData(kTopicRole, static_cast<int>(t - topics.data()));
    searchResults_->addItem(item);
  }
}

void HelpViewer::ShowHtml(const QString& title, const QString& bodyHtml) {
  // The title is escaped; the body goes in as HTML unchanged.
  browser_->setHtml("<h2>" + title.toHtmlEscaped() + "</h2>\n" + bodyHtml);
}

void HelpViewer::ShowTopicAt(int index, bool remember) {
  // Out-of-range indices, including the -2 of the help-on-help page and 0 for a file with no
  // topics, change nothing.
  if (!file_ || index < 0 || index >= static_cast<int>(file_->Topics().size())) return;
  // Only a real previous topic is pushed: not when nothing was shown yet (-1), the help-on-help
  // page (-2), or the same topic again; GoBack passes false so going back pushes nothing.
  if (remember && currentIndex_ >= 0 && currentIndex_ != index) {
    history_.push_back(currentIndex_);
    backButton_->setEnabled(true);
  }
  const HelpTopic& t = file_->Topics()[static_cast<std::size_t>(index)];
  currentIndex_ = index;
  currentNumber_ = t.ContextNumber;
  ShowHtml(QString::fromStdString(t.Title), QString::fromStdString(t.BodyHtml));
  // Keep the contents in step with the topic shown.
  const QList<QTreeWidgetItem*> all = contentsTree_->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive);
  for (QTreeWidgetItem* item : all) {
    if (item->data(0, kTopicRole).toInt() == index) {
      // Opens every ancestor so the selected item is visible even under a folded chapter.
      for (QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
      contentsTree_->setCurrentItem(item);
      contentsTree_->scrollToItem(item);
      break;
    }
  }
}

void HelpViewer::GoBack() {
  if (history_.empty()) return;
  const int index = history_.back();
  history_.pop_back();
  // The button stays enabled exactly while more history remains.
  backButton_->setEnabled(!history_.empty());
  ShowTopicAt(index, false);
}

void HelpViewer::LinkClicked(const QUrl& url) {
  // A link with no scheme and a fragment, such as #120, names a topic by context number; an
  // unknown or non-numeric number does nothing.
  if (url.scheme().isEmpty() && !url.fragment().isEmpty()) {
    bool ok = false;
    const int number = url.fragment().toInt(&ok);
    if (ok && file_) {
      const auto& topics = file_->Topics();
      for (int i = 0; i < static_cast<int>(topics.size()); ++i) {
        if (topics[static_cast<std::size_t>(i)].ContextNumber == number) {
          ShowTopicAt(i, true);
          return;
        }
      }
    }
    return;
  }
  // Only web and mail links leave the program, to the desktop's handler; any other scheme is
  // ignored.
  if (url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto") QDesktopServices::openUrl(url);
}

void HelpViewer::StandOverModalDialog() {
  // A modal dialog holds back the input of every window of the program but
  // its own. Called from one (its help button), the viewer belongs to that
  // dialog while it runs: the window system keeps it over the dialog and it
  // takes input; once the dialog has gone it stands on its own again.
  QWidget* modal = QApplication::activeModalWidget();
  // When the viewer itself is the modal widget there is nothing to attach it to.
  if (modal == this) return;
  QWindow* owner = modal != nullptr ? modal->windowHandle() : nullptr;
  // create() makes the native window so windowHandle() is not null before the first showing.
  create();
  QWindow* own = windowHandle();
  // Nothing to do when the owner is unchanged, which includes no modal dialog and no owner set
  // yet.
  if (own == nullptr || own->transientParent() == owner) return;
  // The window system learns of the owner as the window is shown.
  const bool shown = isVisible();
  // Geometry is saved so that hiding and showing again neither moves nor resizes the window.
  const QRect at = geometry();
  if (shown) hide();
  own->setTransientParent(owner);
  if (shown) {
    setGeometry(at);
    show();
  }
}

void HelpViewer::Present() {
  StandOverModalDialog();
  // Placement runs only on the first showing; later showings keep wherever the user left it.
  const bool first = !placed_;
  if (first) {
    PlaceOverMainWindow();
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
  if (first) {
    placedAt_ = pos();
    // A window manager frames the window only once it is shown, and that
    // frame counts in its size: centred again on the frame it then has,
    // unless the user has moved it meanwhile.
    QTimer::singleShot(0, this, [this] {
      // Runs after the event loop has handled the showing; a move by the user in between changes
      // pos() and cancels the re-centring.
      if (isVisible() && pos() == placedAt_) {
        PlaceOverMainWindow();
        placedAt_ = pos();
      }
    });
  }
}

void HelpViewer::PlaceOverMainWindow() {
  // The first showing stands centred on the main window, where the user is
  // looking, no larger than the screen and wholly on it; later showings keep
  // the place and size the user gave it.
  QWidget* owner = OwnerWindow(this);
  // Falls back from the owner's screen to the viewer's, then the primary screen, then a fixed
  // 640x480 area.
  QScreen* onScreen = owner != nullptr ? owner->screen() : screen();
  if (onScreen == nullptr) onScreen = QGuiApplication::primaryScreen();
  const QRect screen = onScreen != nullptr ? onScreen->availableGeometry() : QRect(0, 0, 640, 480);
  // The size it will have when shown: never below what its layout needs (the
  // showing would otherwise grow it to the right and down, off the centre).
  ensurePolished();
  const QSize frame = frameGeometry().size() - geometry().size();  // none before the first showing
  // Example: on a 1920x1080 available area with no frame yet, the cap is 1728x972, so the default
  // 860x560 is kept unless the layout needs more.
  const QSize size = this->size()
                         .expandedTo(minimumSizeHint())
                         .boundedTo(QSize(screen.width() * 9 / 10, screen.height() * 9 / 10) - frame);
  resize(size);
  // A window's place is that of its frame.
  const QSize outer = size + frame;
  const QPoint centre = owner != nullptr ? owner->frameGeometry().center() : screen.center();
  QPoint topLeft = centre - QPoint(outer.width() / 2, outer.height() / 2);
  // std::max keeps the upper bound no lower than the lower one, as std::clamp requires, when the
  // window is wider or taller than the screen. Example: owner centre (960, 540) and outer 860x560
  // give top-left (530, 260), within bounds, so it stays.
  topLeft.setX(std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width())));
  topLeft.setY(std::clamp(topLeft.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height())));
  move(topLeft);
}

bool HelpViewer::ShowTopic(const std::string& path, int32_t contextNumber) {
  // Loading failures have already been reported to the user; false tells the caller nothing was
  // shown.
  if (!EnsureLoaded(path)) return false;
  const auto& topics = file_->Topics();
  for (int i = 0; i < static_cast<int>(topics.size()); ++i) {
    if (topics[static_cast<std::size_t>(i)].ContextNumber == contextNumber) {
      // Switches to the Contents page so the tree's selection of the topic can be seen.
      tabs_->setCurrentIndex(0);
      ShowTopicAt(i, true);
      Present();
      return true;
    }
  }
  // An unknown number leaves the viewer unshown and reports it in an information box, with the
  // arrow pointer while it waits.
  QMessageBox box(QMessageBox::Information, "Trovalin Help",
                  QString("The help file has no topic number %1.").arg(contextNumber), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setObjectName("HelpFileMessage");
  ArrowWhileAsking arrow;
  box.exec();
  return false;
}

bool HelpViewer::ShowContents(const std::string& path) {
  if (!EnsureLoaded(path)) return false;
  tabs_->setCurrentIndex(0);
  // When no topic is current (-1 after loading, or -2 on the help-on-help page), the first topic
  // is shown in place of that state.
  if (currentIndex_ < 0) ShowTopicAt(0, false);
  Present();
  contentsTree_->setFocus();
  return true;
}

bool HelpViewer::ShowSearch(const std::string& path) {
  if (!EnsureLoaded(path)) return false;
  tabs_->setCurrentIndex(1);
  if (currentIndex_ < 0) ShowTopicAt(0, false);
  Present();
  searchText_->setFocus();
  searchText_->selectAll();
  return true;
}

bool HelpViewer::ShowPopup(const std::string& path, int32_t contextNumber, QPoint globalPos, QWidget* over) {
  if (!EnsureLoaded(path)) return false;
  const HelpTopic* t = file_->FindTopic(contextNumber);
  // The note is stored in lastPopupHtml_ and shown even for an unknown number; the return says
  // only whether a topic was found.
  lastPopupHtml_ = t != nullptr ? QString::fromStdString(t->PopupHtml) : QString("No help is available for this item.");
  QWhatsThis::showText(globalPos, lastPopupHtml_, over);
  return t != nullptr;
}

QString HelpViewer::CurrentTitle() const {
  // -2 marks the help-on-help page, which has a fixed title; -1 or no file gives an empty title.
  if (currentIndex_ < 0 || !file_) return currentIndex_ == -2 ? QString("How to Use Help") : QString();
  return QString::fromStdString(file_->Topics()[static_cast<std::size_t>(currentIndex_)].Title);
}

QString HelpViewer::HelpOnHelpHtml() {
  return "<p>The help window shows one topic at a time on the right. On the left, the "
         "<b>Contents</b> page lists every topic under the heading of its chapter: click a "
         "topic to read it.</p>"
         "<p>The <b>Search</b> page finds topics by their words. Type one or more words (or the "
         "first letters of them); the list shows every topic that contains all of them, those "
         "with the words in their title first. Click a topic in the list, or press Enter to read "
         "the first one.</p>"
         "<p>Underlined words in a topic lead to related topics. <b>Back</b> returns to the topic "
         "you read before.</p>"
         "<p>Help on one part of a window: click the toolbar's question-mark button and then click "
         "the button or control you want to know about (or drag the question mark onto it). A "
         "short note about that control appears; click anywhere to close it.</p>"
         "<p>The commands of the Help menu open this window on its contents (<b>Contents</b>) or "
         "on its search page (<b>Search for Help on...</b>). Many dialogs have their own help "
         "buttons, which open the topic that belongs to them.</p>";
}

void HelpViewer::ShowHelpOnHelp() {
  // The topic being read goes on the history so Back returns to it from this page.
  if (currentIndex_ >= 0) {
    history_.push_back(currentIndex_);
    backButton_->setEnabled(true);
  }
  // -2 is the marker that CurrentTitle reads and that ShowContents and ShowSearch replace with the
  // first topic.
  currentIndex_ = -2;
  currentNumber_ = -1;
  ShowHtml("How to Use Help", HelpOnHelpHtml());
  Present();
}

}  // namespace trovalin
