#pragma once
// The program's help file: one HTML document in which every topic starts with
// a heading that carries the topic's context number as an anchor,
//
//   <h2><a name="10"></a>Upstream Channel</h2>
//   <p>First paragraph: also the topic's pop-up text.</p> ...
//
// A topic runs to the next such heading. Headings of level 1 group the topics
// of level 2 and 3 below them in the contents. Links between topics are
// written <a href="#12">. Parsing is tolerant: text that is not a well-formed
// topic heading is simply part of the topic before it, and a damaged file
// yields the topics that can be recognised, never a failure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UserInterface.h"

namespace trovalin {

struct HelpTopic {
  int32_t ContextNumber = 0;
  int Level = 1;             // 1..3, from the heading
  std::string Title;         // plain text
  std::string BodyHtml;      // everything after the heading, up to the next topic
  std::string Text;          // BodyHtml as plain text, for searching
  std::string PopupHtml;     // the first paragraph's inner HTML
};

class HelpFile {
 public:
  // Reads and parses a file; nothing when it cannot be read (error set to the
  // system's reason).
  static std::optional<HelpFile> Load(const std::string& path, std::string* error = nullptr);
  static HelpFile Parse(std::string_view html);

  const std::vector<HelpTopic>& Topics() const { return topics_; }
  // The first topic with that number, or null.
  const HelpTopic* FindTopic(int32_t contextNumber) const;
  // The document's <title>, empty when it has none.
  const std::string& DocumentTitle() const { return title_; }
  // The text of the document's <style> elements, for the viewer's style sheet.
  const std::string& StyleSheet() const { return style_; }

  // Topics holding every word of the query (in the title or the text, any
  // case), those with more of the words in their title first, then in
  // document order. An empty query lists every topic by title.
  std::vector<const HelpTopic*> Search(std::string_view query) const;

 private:
  std::vector<HelpTopic> topics_;
  std::string title_;
  std::string style_;
};

// HTML to plain text: tags dropped, entities decoded, runs of white space
// made one blank, paragraph and line breaks kept as line feeds.
std::string HtmlToPlainText(std::string_view html);

// --- Topics the program opens -------------------------------------------------
// Context numbers of the shipped help file. A control's what's-this number is
// its dynamic property "WhatsThisHelpID" (the window's own when the control
// has none); the main window's what's-this button shows that topic's pop-up.
namespace help {
inline constexpr int32_t kContents = 1;
inline constexpr int32_t kSiteSelectionTips = 10;  // + 0..5, the Design menu's tips
inline constexpr int32_t kTailwaterMethods = 20;   // "&Explain Methods" of the property dialogs
inline constexpr int32_t kToolbarButtons = 100;    // + the button's index 0..15
// The flume dimensions window and its controls.
inline constexpr int32_t kFlumeDimsForm = 41;      // the window's own (its background)
inline constexpr int32_t kPicProfile = 301;        // also Label1
inline constexpr int32_t kUnitsLabel = 302;
inline constexpr int32_t kSectionsTab = 303;
inline constexpr int32_t kViewsTab = 304;
inline constexpr int32_t kPicChannel = 310;        // + 0..5
inline constexpr int32_t kCmdEditSection = 320;    // + 0..2
inline constexpr int32_t kBPTxt = 330;             // + 0..9; Label2(i) shares BPTxt(i)'s
inline constexpr int32_t kRampStyleOption = 340;   // + 0..2; ExpStyleFrame shares option 0's
inline constexpr int32_t kShowWSPChk = 350;        // + 0..1
}  // namespace help

// --- Where the help file is found -------------------------------------------

inline constexpr const char* kHelpFileName = "Trovalin.Hlp";

// The path that the help commands hand to the help viewer. After a failed
// search it names the last place tried, so the viewer reports the missing file.
std::string& HelpFilePath();

// The places searched, in this order. Folders end in '/'. The data folders of
// the XDG base-directory rules stand in for the Windows and system folders;
// the further XDG data folders are searched last.
struct HelpFolders {
  std::string ProgramFolder;
  std::string CurrentFolder;
  std::string WindowsDirectory;
  std::string SystemDirectory;
  std::vector<std::string> ExtraFolders;
};

// "$XDG_DATA_HOME/Trovalin/" for the Windows folder, the first folder of
// $XDG_DATA_DIRS (with "Trovalin/") for the system folder and the rest as
// extra folders, with the defaults of the XDG rules when the variables are
// unset or empty.
HelpFolders DefaultHelpFolders(const std::string& programFolder, const std::string& currentFolder);

// Sets HelpFilePath(): keeps a path that names an existing file, otherwise
// takes the first folder that holds the file. When none does, the path stays
// at the last one tried and the user is told that help is not available; the
// program goes on. Returns whether a help file was found.
bool FindHelpFile(const HelpFolders& folders, UserInterface& ui);

// The information shown when no folder holds the help file.
std::string HelpFileMissingMessage(const HelpFolders& folders);
inline constexpr const char* kHelpFileErrorTitle = "Trovalin help file error";

// A folder with exactly one trailing '/' (empty stays empty).
std::string WithTrailingSlash(std::string folder);

}  // namespace trovalin
