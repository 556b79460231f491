#pragma once
// The help viewer: one window with the contents and a search page beside the
// topic shown, opened on a context number, on the contents or on the search
// page, and the context pop-ups (the first paragraph of a topic, shown where
// the user pointed). The file is read again whenever its path or its time
// stamp changes, so a corrected help file needs no restart.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/HelpFile.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace trovalin {

class HelpViewer : public QWidget {
  Q_OBJECT

 public:
  // The program keeps one viewer, as it keeps its other windows
  // (TheHelpViewer in ui/HelpCommands.h).
  explicit HelpViewer(QWidget* parent = nullptr);

  // Each reads the file at `path` when needed; when it cannot be read, a
  // message names the file and the reason, and false is returned.
  bool ShowTopic(const std::string& path, int32_t contextNumber);
  bool ShowContents(const std::string& path);
  bool ShowSearch(const std::string& path);
  bool ShowPopup(const std::string& path, int32_t contextNumber, QPoint globalPos, QWidget* over);
  // How to use this viewer; needs no help file.
  void ShowHelpOnHelp();

  // What is on screen, for callers that check it.
  int32_t CurrentTopicNumber() const { return currentNumber_; }
  QString CurrentTitle() const;
  QString LastPopupHtml() const { return lastPopupHtml_; }
  const HelpFile* File() const { return file_ ? &*file_ : nullptr; }

  static QString HelpOnHelpHtml();

 private:
  bool EnsureLoaded(const std::string& path);
  void FillContents();
  void FillSearchResults(const QString& query);
  void ShowTopicAt(int index, bool remember);
  void ShowHtml(const QString& title, const QString& bodyHtml);
  void GoBack();
  void LinkClicked(const class QUrl& url);
  void StandOverModalDialog();
  void Present();
  void PlaceOverMainWindow();

  QPushButton* contentsButton_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* backButton_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTreeWidget* contentsTree_ = nullptr;
  QLineEdit* searchText_ = nullptr;
  QListWidget* searchResults_ = nullptr;
  QTextBrowser* browser_ = nullptr;

  std::optional<HelpFile> file_;
  std::string loadedPath_;
  std::filesystem::file_time_type loadedTime_{};
  int32_t currentNumber_ = -1;
  int currentIndex_ = -1;  // into file_->Topics(); -1 for the help-on-help page
  std::vector<int> history_;
  QString lastPopupHtml_;
  bool placed_ = false;
  QPoint placedAt_;  // where the first showing put it, until the user moves it
};

}  // namespace trovalin
