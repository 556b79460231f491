#pragma once
// The standard file, font and printer dialogs that the program uses, one
// service with each component's title and filter. Cancel is a quiet outcome
// (an empty result), never an error.
//
//   auto path = ComDialogForm::ShowFileDialog(FileDialogComponent::CMDialogFLMFileOpen, 0x281004,
//                                             App().LastFolder, "");
//   if (!path) return;  // cancelled
#include <cstdint>
#include <optional>
#include <string>

#include <QFont>

class QPrinter;
class QWidget;

namespace trovalin {

enum class FileDialogComponent {
  CMDialogFLMFileOpen,  // "Open Flume"
  CMDialogFileSave,     // "Save Flume"
  CMDlgFLMDBF,          // "Open VORDA 3.0 Database"
  ComDlgSaveTxt,        // "Save Rating Table"
  ComDialogWMF,         // "Save WMF Graph"
  ComDlgSavePdf,        // "Print to PDF File": the file of a printout
};

struct FileDialogSpec {
  const char* Name;
  const char* Title;
  const char* Filter;  // description|pattern pairs
  bool Save;           // a save dialog (else an open dialog)
  // Given to a typed name without an extension, so that a saved flume shows
  // in the open dialogs and opens from the command line, and a table or a
  // picture opens in the program its extension names ("" none).
  const char* DefaultExtension = "";
};
const FileDialogSpec& FileDialogSpecOf(FileDialogComponent component);

// Flags as the callers give them: 0x2 ask before replacing an existing file,
// 0x1000 the file must exist; the others (no read-only box, explorer style,
// long names) are what every dialog here does anyway.
inline constexpr int32_t kFlagOverwritePrompt = 0x2;
inline constexpr int32_t kFlagFileMustExist = 0x1000;

// Whether the face the name gives, as the font system finds it, sets every
// character at one width.
bool IsFixedPitchFont(const std::string& family);

class ComDialogForm {
 public:
  // The chosen path, or nothing when the user cancelled. `fileName` is the
  // proposed name (a bare name, or a full path that then also gives the folder).
  static std::optional<std::string> ShowFileDialog(FileDialogComponent component, int32_t flags,
                                                   const std::string& initialFolder, const std::string& fileName,
                                                   QWidget* parent = nullptr);
  // ComDialogPrinter: the font dialog of the printer setup, of scalable
  // faces, fixed-pitch ones only where asked.
  static std::optional<QFont> ShowFontDialog(const QFont& current, QWidget* parent = nullptr,
                                             bool fixedPitchOnly = false);
  // CMDialogPrint: the printer setup; false when cancelled.
  static bool ShowPrinterDialog(QPrinter& printer, QWidget* parent = nullptr);
};

}  // namespace trovalin
