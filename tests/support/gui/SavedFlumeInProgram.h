#pragma once
// The whole program with a saved flume open, as the user has it after File,
// Open: its file holds revision 5, a sill height of 0.25 m and tailwater
// data, so no table stops at the message of missing data, and the
// dimensions window is up with the keyboard in its Sill Height box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/gui/FlumeDimsForm.h"
#include "hydraulics/Tailwater.h"
#include "model/AppSettings.h"
#include "model/Document.h"
#include "model/DocumentRules.h"
#include "model/FlumeFile.h"
#include "model/FlumeFileIO.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "shell/Startup.h"
#include "support/NewFlume.h"
#include "support/gui/Eventually.h"
#include "support/gui/WholeProgram.h"
#include "ui/WindowHooks.h"
#include "ui/QtUserInterface.h"

namespace trovalin::test {

class SavedFlumeInProgram {
 public:
  explicit SavedFlumeInProgram(const QString& folder) : path_(folder.toStdString() + "/Lateral.flm") {
    SetHost(&ui_);
    StartWholeProgram(folder);
    // Closing the main window asks about the flume first, as in the program.
    LinkDocumentCommands();
    Startup().StartupDone = true;
    // Start-up is long over: no splash to close (its one window stays unmade).
    Openers().CloseSplash = nullptr;
    FlumeRecord f = CompleteNewFlume();
    // Its tailwater depths come from the two points of its curve (the new
    // flume's method), so that read again they are what they were.
    SetTailwaterCurve(f, f.Qmin, f.TailwaterAtQmin, f.Qmax, f.TailwaterAtQmax);
    f.SillHeight = 0.25f;
    f.Revision = 5;
    WriteBytes(EncodeFlumeFile(f, EmptyMeasuredData()));
    // Written again as read, its tailwater depths as the program works
    // them out, so that the flume opens unchanged.
    SilentUserInterface silent;
    EXPECT_EQ(LoadFlumeFile(path_, ComputeTailwaterDepth, silent), FlumeLoadResult::Loaded);
    WriteBytes(EncodeFlumeFile(Document().CurrentFlume, Document().MeasuredData));
    main_ = std::make_unique<MDIForm1>();
    main_->MDIForm_Load();
    Settings().RecentFiles[1] = path_;
    mnuRecent_Click(1);
    // Its description was looked at before: the property dialogs come up at once.
    Document().DescriptionWarningShown = true;
  }
  ~SavedFlumeInProgram() {
    Document().FlumeOpen = false;  // nothing to ask about any more
    UnloadFlumeForms();
    QApplication::processEvents();
    main_.reset();
    Startup().StartupDone = false;
    EndWholeProgram();
    SetHost(nullptr);
  }
  SavedFlumeInProgram(const SavedFlumeInProgram&) = delete;
  SavedFlumeInProgram& operator=(const SavedFlumeInProgram&) = delete;

  MDIForm1& Main() const { return *main_; }
  const std::string& Path() const { return path_; }
  FlumeDimsForm* Dims() const { return LoadedFlumeDims(); }
  QLineEdit* SillHeightBox() const { return Dims() != nullptr ? Dims()->BPTxt(1) : nullptr; }

  // The dimensions window up, the flume as read; false when it is not so.
  bool Ready() const {
    main_->activateWindow();
    return Document().FlumeOpen && !Document().FlumeModified && !FlumeChangedSinceSaved(Document()) &&
           Document().CurrentFlume.Revision == 5 && SillHeightBox() != nullptr && SillHeightBox()->text() == "0.25" &&
           QTest::qWaitForWindowActive(main_.get(), test::kEventuallyMs);
  }
  // Types into Sill Height as the user does, leaving the focus in the box.
  void TypeSillHeight(const QString& text) const {
    QLineEdit* box = SillHeightBox();
    box->setFocus(Qt::MouseFocusReason);
    // The box selects its whole text once more after taking the focus.
    QApplication::processEvents();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // The flume record the file holds now.
  FlumeRecord OnDisk() const {
    const std::vector<uint8_t> bytes = ReadFileBytes(path_);
    return DecodeFlumeFile(bytes, ComputeTailwaterDepth).Record;
  }
  // File and then the item, each clicked with the mouse (when the menu came up).
  void ClickMenuItem(const char* menu, const char* item) const {
    QMenuBar* bar = main_->menuBar();
    auto* m = main_->findChild<QMenu*>(menu);
    QAction* a = main_->Item(item);
    ASSERT_TRUE(m != nullptr && a != nullptr) << item;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->menuAction()).center());
    QApplication::processEvents();
    if (!m->isVisible()) return;
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
  }

 private:
  void WriteBytes(const std::vector<uint8_t>& bytes) const {
    FILE* out = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
  }
  QtUserInterface ui_;
  std::string path_;
  std::unique_ptr<MDIForm1> main_;
};

}  // namespace trovalin::test
