#pragma once
// What the three rating windows share: one window for each opened flume,
// loaded at its first use, hidden by Close and unloaded with the flume; the
// row of output buttons under the tabs with the hidden status button; the
// close box acting as Close; and the warnings label and box of a result page.
#include <QDialog>
#include <QPointer>
#include <string>

#include "ui/WindowHooks.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace trovalin {

class RatingWindow : public QDialog {
  Q_OBJECT

 protected:
  RatingWindow(QWidget* parent, const char* name, const char* caption);

  // Adds "Printer Setup" ... "Close" under the tabs; the output buttons start hidden.
  void AddOutputButtons(QVBoxLayout* layout);
  // The output buttons of the page shown (Print, Copy and Printer Setup on
  // every result page).
  void ShowOutputButtons(bool resultPage, bool printToDisk, bool saveGraph);
  // A page's bold warnings label and its read-only box of two lines.
  QLabel* AddWarnings(QVBoxLayout* layout, QWidget* page, const QString& labelName, const QString& caption,
                      const QString& boxName, QPlainTextEdit*& box);
  static void ShowWarnings(QLabel* label, QPlainTextEdit* box, const std::string& heading, const std::string& text);

  void closeEvent(QCloseEvent* event) override;

  QPushButton* CmdPrintSetup = nullptr;
  QPushButton* CmdSaveGraph = nullptr;
  QPushButton* CmdClipboard = nullptr;
  QPushButton* CmdPrintToDisk = nullptr;
  QPushButton* CmdPrint = nullptr;
  QPushButton* CmdClose = nullptr;
  QPushButton* StatusButton = nullptr;
};

// The one instance of a window of the open flume.
template <class W>
class FlumeWindow {
 public:
  static W* Instance();
  static W* Loaded() { return Ref(); }
  static void Unload() {
    if (W* w = Ref()) {
      Ref() = nullptr;
      w->hide();
      delete w;
    }
  }
  // The main window's command: the activation, then the modal show.
  static void ShowModal() {
    W* w = Instance();
    w->Activate();
    w->exec();
  }

 private:
  static QPointer<W>& Ref() {
    static QPointer<W> window;
    return window;
  }
};



template <class W>
W* FlumeWindow<W>::Instance() {
  if (!Ref()) Ref() = new W(MainWindowWidget());
  return Ref();
}

}  // namespace trovalin
