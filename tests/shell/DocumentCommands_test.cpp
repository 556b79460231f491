// The document commands on the real main window under the offscreen platform:
// files are opened and saved through the file dialogs, questions answered as a
// user would, and every saved file is read back with the file codec.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/FlumeFile.h"
#include "model/FlumeFileIO.h"
#include "model/UndoStack.h"
#include "model/AppSettings.h"
#include "platform/AtomicFile.h"
#include "shell/DocumentCommands.h"
#include <QMainWindow>
#include <map>
#include "shell/ProgramWindowsState.h"
#include "ui/QtUserInterface.h"
#include "shell/NewFlumeFrm.h"
#include "ui/LoadedWindows.h"
#include "ui/StatusForm.h"
#include "support/CutShortSave.h"
#include "support/StateHome.h"
#include "support/gui/ModalAnswerer.h"

using namespace trovalin;
using trovalin::test::ModalAnswerer;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

FlumeFileContents Decode(const QString& path) {
  QByteArray bytes = ReadAll(path);
  SilentUserInterface silent;
  return DecodeFlumeFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                  static_cast<size_t>(bytes.size())), ComputeTailwaterDepth,
                         silent);
}

// Writes a flume file whose stored tailwater depths are the ones a load
// recomputes, so that opening it changes nothing.
void WriteFixtureFlume(const std::string& path, const std::string& description) {
  SilentUserInterface silent;
  FlumeDocument& d = Document();
  SetNewFlumeDefaults(d.CurrentFlume, silent);
  d.CurrentFlume.Description = description;
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = EmptyMeasuredData();
  d.MeasuredData(1) = MeasuredPoint{0.12f, 0.034f};
  d.SavedMeasuredData = d.MeasuredData;
  d.CurrentFlumePath = path;
  std::string error;
  ASSERT_TRUE(WriteFlumeFile(error, silent)) << error;
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, silent), FlumeLoadResult::Loaded);
  ASSERT_TRUE(WriteFlumeFile(error, silent)) << error;
  d = FlumeDocument{};
}

// The next modal widget is a file dialog: choose `path` in it.
void ChooseInFileDialog(ModalAnswerer& answerer, const QString& path, QString* title = nullptr) {
  answerer.Act([path, title](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (dialog == nullptr) {
      ADD_FAILURE() << "expected a file dialog, got " << w->metaObject()->className();
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    if (title) *title = dialog->windowTitle();
    // Typed into the name box as a user would, in the dialog's own folder.
    const QFileInfo info(path);
    dialog->setDirectory(info.absolutePath());
    dialog->selectFile(info.fileName());
    if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(info.fileName());
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.value(0) != info.absoluteFilePath()) {
      // Never accept another file: a question inside the dialog would wait forever.
      ADD_FAILURE() << "the dialog holds " << chosen.join(",").toStdString();
      dialog->reject();
      return;
    }
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  });
}

void CancelFileDialog(ModalAnswerer& answerer) {
  answerer.Act([](QWidget* w) {
    EXPECT_NE(qobject_cast<QFileDialog*>(w), nullptr);
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
}

// Makes every write beyond a few bytes fail, as a full disk would; root is no
// exception to this limit, unlike to file permissions.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_{};
};

// The main window as the commands see it: its caption, state, Undo items and
// recent-file list, recorded.
struct MainWindowRecord {
  QMainWindow window;
  bool flumeState = false;
  std::string undoCaption = "&Undo";
  bool undoEnabled = false;
  int recentListings = 0;
  int dimensionWindowShown = 0;
  QString Caption() const { return window.windowTitle(); }

  void Link() {
    MainWindowLink& link = MainWindow();
    link = MainWindowLink{};
    link.Window = &window;
    link.ShowFlumeState = [this](bool open) { flumeState = open; };
    link.SetCaption = [this](const std::string& c) { window.setWindowTitle(QString::fromStdString(c)); };
    link.SetUndoItems = [this](const std::string& c) {
      undoCaption = c.empty() ? "&Undo" : c;
      undoEnabled = !c.empty();
    };
    link.ListRecentFiles = [this] { ++recentListings; };
    link.ShowDimensionsWindow = [this] { ++dimensionWindowShown; };
    ConnectUndoItems();
  }
};

// A window that notes when it is closed.
class NotingWindow : public QWidget {
 public:
  NotingWindow(const char* name, QStringList& closed) : closed_(closed) { setObjectName(name); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    closed_ << objectName();
    QWidget::closeEvent(e);
  }

 private:
  QStringList& closed_;
};

class DocumentCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ResetProgramWindowsState('.');
    SetHost(&ui);
    App().LastFolder = dir.path().toStdString() + "/";
    main = std::make_unique<MainWindowRecord>();
    main->Link();
    main->window.show();
    SetFlumeOpenState(false, false);
    pathA = dir.filePath("a.flm");
    pathB = dir.filePath("b.flm");
    WriteFixtureFlume(pathA.toStdString(), "Flume A");
    WriteFixtureFlume(pathB.toStdString(), "Flume B");
  }
  void TearDown() override {
    Document().FlumeOpen = false;  // nothing to ask about any more
    MainWindow() = MainWindowLink{};
    main.reset();
    ResetProgramWindowsState('.');
    SetHost(nullptr);
  }

  // The menu commands by the names of their items.
  void Trigger(const std::string& name) {
    static const std::map<std::string, std::function<void()>> commands = {
        {"mnuNew", [] { mnuNew_Click(); }},
        {"mnuOpen", [] { mnuOpen_Click(); }},
        {"mnuSave", [] { mnuSave_Click(); }},
        {"mnuSaveAs", [] { mnuSaveAs_Click(); }},
        {"mnuClose", [] { mnuClose_Click(); }},
        {"mnuPrint", [] { ShowFlumeDrawingOutput("printer"); }},
        {"mnuClip", [] { ShowFlumeDrawingOutput("clipboard"); }},
        {"mnuEditData", [] { mnuEditData_Click(); }},
        {"mnuFlumeCanalData", [] { mnuFlumeCanalData_Click(); }},
        {"mnuDesignsForm", [] { mnuDesignsForm_Click(); }},
        {"mnuUndo", [] { mnuUndo_Click(); }},
        {"mnuUndoDefine", [] { mnuUndo_Click(); }},
    };
    auto it = commands.find(name);
    ASSERT_NE(it, commands.end()) << name;
    it->second();
  }
  void OpenThroughMenu(const QString& path) {
    ModalAnswerer answerer;
    ChooseInFileDialog(answerer, path);
    Trigger("mnuOpen");
    ASSERT_EQ(answerer.Pending(), 0);
    ASSERT_TRUE(Document().FlumeOpen);
    ASSERT_EQ(Document().CurrentFlumePath, path.toStdString());
  }
  QString StatusText() { return StatusForm::Instance()->StatusLabel->text(); }

  QTemporaryDir dir;
  QtUserInterface ui;
  std::unique_ptr<MainWindowRecord> main;
  QString pathA, pathB;
};

TEST_F(DocumentCommandsTest, OpenChangeSaveAsReopenRaisesTheRevisionOnce) {
  OpenThroughMenu(pathA);
  FlumeDocument& d = Document();
  const int16_t saved = d.SavedFlume.Revision;
  EXPECT_EQ(d.CurrentFlume.Revision, saved);
  EXPECT_EQ(main->Caption().toStdString(), "Trovalin32 - " + d.CurrentFlume.FlumeName.Trimmed());
  EXPECT_EQ(Settings().RecentFiles[1], pathA.toStdString());
  const QByteArray bytesA = ReadAll(pathA);

  d.CurrentFlume.ControlLength += 0.25f;  // a design change
  {
    ModalAnswerer answerer;
    QString title;
    ChooseInFileDialog(answerer, dir.filePath("c.flm"), &title);
    Trigger("mnuSaveAs");
    EXPECT_EQ(answerer.Pending(), 0);
    EXPECT_EQ(title, "Save Flume");
  }
  FlumeFileContents c = Decode(dir.filePath("c.flm"));
  ASSERT_EQ(c.ReadResult, kFlumeFileRead);
  EXPECT_EQ(c.Record.Revision, saved + 1);
  EXPECT_EQ(c.Record.ControlLength, d.CurrentFlume.ControlLength);
  EXPECT_EQ(c.Points, d.MeasuredData);
  EXPECT_EQ(ReadAll(pathA), bytesA);  // the old file is another file now
  EXPECT_EQ(Settings().RecentFiles[1], dir.filePath("c.flm").toStdString());
  EXPECT_EQ(Settings().RecentFiles[2], pathA.toStdString());
  EXPECT_FALSE(d.FlumeUntitled);
  EXPECT_EQ(main->Caption().toStdString(), "Trovalin32 - " + c.Record.FlumeName.Trimmed());

  // Saving again without a design change keeps the revision, also with a
  // secondary change.
  d.CurrentFlume.RatingHeadMax += 0.1f;
  Trigger("mnuSave");
  EXPECT_EQ(Decode(dir.filePath("c.flm")).Record.Revision, saved + 1);
  EXPECT_EQ(Decode(dir.filePath("c.flm")).Record.RatingHeadMax, d.CurrentFlume.RatingHeadMax);

  // Reopened through the recent files, the flume carries the stored revision
  // and closing it asks nothing.
  {
    ModalAnswerer answerer;
    mnuRecent_Click(2);  // a.flm
    EXPECT_TRUE(answerer.texts.isEmpty());
  }
  EXPECT_EQ(d.CurrentFlumePath, pathA.toStdString());
  ModalAnswerer answerer;
  ChooseInFileDialog(answerer, dir.filePath("c.flm"));
  Trigger("mnuOpen");
  EXPECT_TRUE(answerer.texts.isEmpty());
  EXPECT_EQ(d.CurrentFlume.Revision, saved + 1);
  EXPECT_EQ(d.SavedFlume.Revision, saved + 1);
  EXPECT_FALSE(d.FlumeModified);
}

struct OutputCase {
  const char* name;
  std::function<void(FlumeRecord&)> change;
  bool asks;
};

TEST_F(DocumentCommandsTest, OnlyADesignChangeDemandsASaveBeforeOutput) {
  const std::vector<OutputCase> cases = {
      {"nothing", [](FlumeRecord&) {}, false},
      {"display units", [](FlumeRecord& f) { f.LengthUnitCode = 2; }, false},
      {"rating range", [](FlumeRecord& f) { f.RatingDischargeMax = 3; }, false},
      {"freeboard requirement", [](FlumeRecord& f) { f.RequiredFreeboard[1] += 0.05f; }, false},
      {"sill height", [](FlumeRecord& f) { f.SillHeight += 0.05f; }, true},
      {"approach width", [](FlumeRecord& f) { f.Sections[0].BottomWidth += 0.1f; }, true},
      {"description", [](FlumeRecord& f) { f.Description = "another text"; }, true},
  };
  std::vector<std::string> printed;
  DocWindows().FlumeDrawingForm = [&printed](const std::string& dest) { printed.push_back(dest); };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThroughMenu(pathA);
    c.change(Document().CurrentFlume);
    printed.clear();
    {
      ModalAnswerer answerer;
      answerer.AnswerMessage(QMessageBox::No);
      Trigger("mnuPrint");
      if (c.asks) {
        ASSERT_EQ(answerer.texts.size(), 1);
        EXPECT_EQ(answerer.texts[0].toStdString(), kEnsureSavedQuestion);
        EXPECT_EQ(answerer.titles[0], "Trovalin");
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(StatusText(), "Operation canceled");
      } else {
        EXPECT_TRUE(answerer.texts.isEmpty());
        EXPECT_EQ(printed, std::vector<std::string>{"printer"});
      }
    }
    // Close without saving for the next case.
    ModalAnswerer closer;
    closer.AnswerMessage(QMessageBox::No);
    Trigger("mnuClose");
    ASSERT_FALSE(Document().FlumeOpen);
  }
}

TEST_F(DocumentCommandsTest, YesToTheSavedRevisionQuestionSavesUnderAChosenName) {
  OpenThroughMenu(pathA);
  Document().CurrentFlume.ControlLength += 0.5f;
  std::vector<std::string> copied;
  DocWindows().FlumeDrawingForm = [&copied](const std::string& dest) { copied.push_back(dest); };
  ModalAnswerer answerer;
  answerer.AnswerMessage(QMessageBox::Yes);
  ChooseInFileDialog(answerer, dir.filePath("d.flm"));
  Trigger("mnuClip");
  EXPECT_EQ(answerer.Pending(), 0);
  EXPECT_EQ(copied, std::vector<std::string>{"clipboard"});
  EXPECT_EQ(Decode(dir.filePath("d.flm")).Record.Revision, Document().SavedFlume.Revision);
  EXPECT_EQ(Document().CurrentFlumePath, dir.filePath("d.flm").toStdString());
  EXPECT_TRUE(EnsureFlumeSaved());  // saved now: nothing to ask
}

TEST_F(DocumentCommandsTest, ElevenChangesThenTenUndos) {
  OpenThroughMenu(pathA);
  FlumeDocument& d = Document();
  int next = 0;
  // The dialogs stand in for the property dialogs and the designs window: each
  // changes one dimension and confirms.
  DocWindows().PropertiesForm = [&] { d.EditFlume.ChannelDepth = 1.0f + 0.1f * static_cast<float>(++next); d.CurrentFlume = d.EditFlume; };
  DocWindows().FlumeDataForm = [&] { d.EditFlume.ChannelDepth = 1.0f + 0.1f * static_cast<float>(++next); d.CurrentFlume = d.EditFlume; };
  DocWindows().DesignsForm = [&] { d.CurrentFlume.ChannelDepth = 1.0f + 0.1f * static_cast<float>(++next); };
  int redraws = 0;
  DocWindows().UpdateAllViews = [&] { ++redraws; };

  const char* commands[] = {"mnuEditData", "mnuFlumeCanalData", "mnuDesignsForm"};
  const std::string captions[] = {"&Undo Change to Flume Properties && Canal Data",
                                  "&Undo Change to Flume Properties, Canal Data && Design Requirements",
                                  "&Undo Selection of New Design"};
  std::vector<FlumeRecord> states = {d.CurrentFlume};
  for (int change = 0; change < 11; ++change) {
    Trigger(commands[change % 3]);
    states.push_back(d.CurrentFlume);
    EXPECT_EQ(main->undoCaption, captions[change % 3]);
    EXPECT_TRUE(main->undoEnabled);
  }
  // A dialog confirmed without a change records nothing.
  DocWindows().PropertiesForm = [&] { d.CurrentFlume = d.EditFlume; };
  Trigger("mnuEditData");
  EXPECT_EQ(main->undoCaption, captions[10 % 3]);

  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    Trigger(k % 2 ? "mnuUndo" : "mnuUndoDefine");
    FlumeRecord expected = states[11 - k];
    EXPECT_EQ(d.CurrentFlume.ChannelDepth, expected.ChannelDepth);
    if (k < 10) {
      EXPECT_EQ(main->undoCaption, captions[(10 - k) % 3]);
      EXPECT_TRUE(main->undoEnabled);
    }
  }
  // The state before the second change; the first one was pushed out.
  EXPECT_EQ(d.CurrentFlume.ChannelDepth, states[1].ChannelDepth);
  EXPECT_EQ(main->undoCaption, "&Undo");
  EXPECT_FALSE(main->undoEnabled);
  const int before = redraws;
  mnuUndo_Click();  // an empty stack still redraws
  EXPECT_EQ(redraws, before + 1);
  EXPECT_EQ(d.CurrentFlume.ChannelDepth, states[1].ChannelDepth);
}

TEST_F(DocumentCommandsTest, AFailedSaveKeepsTheFlumeAndTheOldFile) {
  OpenThroughMenu(pathA);
  FlumeDocument& d = Document();
  d.CurrentFlume.ControlLength += 0.25f;
  const FlumeRecord changed = d.CurrentFlume;
  const QByteArray bytesA = ReadAll(pathA);
  const std::string expectedError =
      std::string("File cannot be saved due to the following error:\n\n") + std::strerror(EFBIG);

  // Save onto the same file.
  {
    FileSizeLimit full;
    ModalAnswerer answerer;
    answerer.AnswerMessage(QMessageBox::Ok);
    Trigger("mnuSave");
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.texts[0].toStdString(), expectedError);
  }
  EXPECT_EQ(ReadAll(pathA), bytesA);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary left
  EXPECT_TRUE(d.FlumeOpen);
  EXPECT_EQ(d.CurrentFlume.ControlLength, changed.ControlLength);

  // Save As under a new name: the flume keeps its old path and name.
  {
    FileSizeLimit full;
    ModalAnswerer answerer;
    ChooseInFileDialog(answerer, dir.filePath("new.flm"));
    answerer.AnswerMessage(QMessageBox::Ok);
    Trigger("mnuSaveAs");
    EXPECT_EQ(answerer.texts.size(), 1);
  }
  EXPECT_EQ(d.CurrentFlumePath, pathA.toStdString());
  EXPECT_EQ(d.CurrentFlume.FlumeName, changed.FlumeName);
  EXPECT_FALSE(QFile::exists(dir.filePath("new.flm")));
  EXPECT_EQ(Settings().RecentFiles[1], pathA.toStdString());

  // Yes to the save question of a following Open, New or recent file, and
  // the save fails: the command stops and the flume stays.
  UpdateRecentFiles(pathB.toStdString(), Settings().RecentFiles);
  struct Case {
    const char* name;
    std::function<void(ModalAnswerer&)> run;
  };
  const std::vector<Case> cases = {
      {"open",
       [&](ModalAnswerer& a) {
         ChooseInFileDialog(a, pathB);
         a.AnswerMessage(QMessageBox::Yes);
         a.AnswerMessage(QMessageBox::Ok);
         Trigger("mnuOpen");
       }},
      {"new",
       [&](ModalAnswerer& a) {
         a.AnswerMessage(QMessageBox::Yes);
         a.AnswerMessage(QMessageBox::Ok);
         Trigger("mnuNew");
       }},
      {"recent file",
       [&](ModalAnswerer& a) {
         a.AnswerMessage(QMessageBox::Yes);
         a.AnswerMessage(QMessageBox::Ok);
         mnuRecent_Click(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      FileSizeLimit full;
      ModalAnswerer answerer;
      c.run(answerer);
      EXPECT_EQ(answerer.Pending(), 0);
      ASSERT_EQ(answerer.texts.size(), 2);
      EXPECT_EQ(answerer.texts[0].toStdString(), SaveFlumeQuestion(pathA.toStdString()));
      EXPECT_EQ(answerer.texts[1].toStdString(), expectedError);
    }
    EXPECT_TRUE(d.FlumeOpen);
    EXPECT_EQ(d.CurrentFlumePath, pathA.toStdString());
    EXPECT_EQ(d.CurrentFlume.ControlLength, changed.ControlLength);
    EXPECT_EQ(ReadAll(pathA), bytesA);
  }
}

// Another program writes the open flume's file, or puts a file of its own in
// its place: Save asks before it writes over that version. No keeps the file
// as the other program left it and the flume open, as a cancelled save does;
// Yes saves, and the next Save asks nothing.
TEST_F(DocumentCommandsTest, AFileChangedByAnotherProgramIsWrittenOverOnlyWhenTheUserSaysSo) {
  const timespec longAgo[2] = {{978307200, 0}, {978307200, 0}};
  const struct {
    const char* change;
    std::function<void(const std::string& path)> write;  // the other program; none changes nothing
  } cases[] = {
      {"written in place",
       [&](const std::string& path) {
         QFile f(QString::fromStdString(path));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(ReadAll(pathB));
         f.close();
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
       }},
      {"replaced by a file of the same size and time",
       [&](const std::string& path) {
         const std::string other = dir.filePath("other.tmp").toStdString();
         ASSERT_TRUE(QFile::copy(pathB, QString::fromStdString(other)));
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         const timespec same[2] = {st.st_mtim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), same, 0), 0);
         ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
       }},
      {"left alone", nullptr},
  };
  const std::string question = "The file " + pathA.toStdString() +
                               " has been changed by another program since Trovalin opened or last saved it.  Do "
                               "you want to write over that version with the flume as it is here?";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    WriteFixtureFlume(pathA.toStdString(), "Flume A");
    OpenThroughMenu(pathA);
    FlumeDocument& d = Document();
    d.CurrentFlume.SillHeight += 0.1f;
    const float sill = d.CurrentFlume.SillHeight;
    if (!c.write) {
      ModalAnswerer answerer;
      Trigger("mnuSave");
      EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join("|").toStdString();
      EXPECT_EQ(Decode(pathA).Record.SillHeight, sill);
      mnuClose_Click();
      continue;
    }
    c.write(pathA.toStdString());
    const QByteArray theirs = ReadAll(pathA);

    // No, from Save and from the save question of Close.
    {
      ModalAnswerer answerer;
      answerer.AnswerMessage(QMessageBox::No, "ChangedOnDiskQuestion");
      Trigger("mnuSave");
      answerer.AnswerMessage(QMessageBox::Yes);
      answerer.AnswerMessage(QMessageBox::No);
      EXPECT_FALSE(mnuClose_Click());
      EXPECT_EQ(answerer.Pending(), 0);
      EXPECT_EQ(answerer.texts, (QStringList{QString::fromStdString(question),
                                             QString::fromStdString("Save " + pathA.toStdString() + "?"),
                                             QString::fromStdString(question)}));
      EXPECT_EQ(answerer.titles.value(0), "Trovalin");
    }
    EXPECT_EQ(ReadAll(pathA), theirs);
    EXPECT_TRUE(d.FlumeOpen);
    EXPECT_EQ(d.CurrentFlume.SillHeight, sill);
    EXPECT_NE(d.SavedFlume.SillHeight, sill);

    // Yes writes the flume; the file is then the program's own again.
    {
      ModalAnswerer answerer;
      answerer.AnswerMessage(QMessageBox::Yes);
      Trigger("mnuSave");
      EXPECT_EQ(answerer.texts, QStringList{QString::fromStdString(question)});
    }
    EXPECT_EQ(Decode(pathA).Record.SillHeight, sill);
    d.CurrentFlume.SillHeight += 0.1f;
    {
      ModalAnswerer answerer;
      Trigger("mnuSave");
      EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join("|").toStdString();
    }
    EXPECT_EQ(Decode(pathA).Record.SillHeight, d.CurrentFlume.SillHeight);
    EXPECT_TRUE(mnuClose_Click());
  }
}

// A save in place of a flume was killed before it wrote the file: the whole
// flume it was saving waits in a staged copy. Opening the file asks whether
// to open the copy; after No, the user's Save writes the file and asks again,
// as the copy holds other bytes still. Yes there opens the copy as the flume
// of that file, changed; its Save then leaves the file with the copy's bytes,
// and the copy goes without a question.
TEST_F(DocumentCommandsTest, AStagedCopyOfASaveCutShortIsOfferedOnOpeningAndAfterASave) {
  const std::string path = pathA.toStdString();
  const std::string state = dir.filePath("state").toStdString();
  const trovalin::test::StateHome home(state);
  ASSERT_EQ(::link(path.c_str(), dir.filePath("same a.flm").toStdString().c_str()), 0);  // saved in place
  ASSERT_TRUE(trovalin::test::KillSaveAtWrite(path, 1, state, [&] {
    SilentUserInterface silent;
    if (LoadFlumeFile(path, ComputeTailwaterDepth, silent) != FlumeLoadResult::Loaded) return;
    Document().CurrentFlume.Description = "Flume A as it was being saved";
    std::string error;
    (void)WriteFlumeFile(error, silent);
  }));
  const QByteArray old = ReadAll(pathA);
  const std::vector<StagedCopy> copies = StagedCopiesOf(path);
  ASSERT_EQ(copies.size(), 1u);
  const QByteArray copy = ReadAll(QString::fromStdString(copies[0].Path));
  const std::string opening = StagedCopyQuestion(path, copies[0], false);
  const std::string afterSave = StagedCopyQuestion(path, copies[0], true);
  EXPECT_NE(opening.find(copies[0].Path), std::string::npos);

  FlumeDocument& d = Document();
  {
    ModalAnswerer answerer;
    ChooseInFileDialog(answerer, pathA);
    answerer.AnswerMessage(QMessageBox::No, "StagedCopyOnOpening");
    Trigger("mnuOpen");
    EXPECT_EQ(answerer.Pending(), 0);
    EXPECT_EQ(answerer.texts, QStringList{QString::fromStdString(opening)});
  }
  EXPECT_EQ(d.CurrentFlume.Description.Trimmed(), "Flume A");
  EXPECT_FALSE(d.FlumeModified);
  {
    ModalAnswerer answerer;
    // "Flume Saved" waits first; a click ends it.
    answerer.Act([](QWidget* w) {
      EXPECT_EQ(w, StatusForm::Instance());
      StatusForm::Instance()->HideMessage();
    });
    answerer.AnswerMessage(QMessageBox::Yes, "StagedCopyAfterSave");
    Trigger("mnuSave");
    EXPECT_EQ(answerer.Pending(), 0);
    EXPECT_EQ(answerer.texts, QStringList{QString::fromStdString(afterSave)});
  }
  EXPECT_EQ(ReadAll(pathA), old);
  EXPECT_EQ(d.CurrentFlume.Description.Trimmed(), "Flume A as it was being saved");
  EXPECT_EQ(d.CurrentFlumePath, path);
  EXPECT_TRUE(d.FlumeOpen);
  EXPECT_TRUE(d.FlumeModified);
  EXPECT_EQ(main->Caption().toStdString(), "Trovalin32 - " + d.CurrentFlume.FlumeName.Trimmed());
  {
    ModalAnswerer answerer;
    Trigger("mnuSave");
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join("|").toStdString();
  }
  EXPECT_EQ(ReadAll(pathA), copy);
  EXPECT_EQ(ReadAll(dir.filePath("same a.flm")), copy);
  EXPECT_TRUE(StagedCopiesOf(path).empty());
  EXPECT_FALSE(d.FlumeModified);
}

TEST_F(DocumentCommandsTest, CloseAsksOnlyForAChangedFlume) {
  // An unchanged flume closes silently.
  OpenThroughMenu(pathA);
  {
    ModalAnswerer answerer;
    EXPECT_TRUE(mnuClose_Click());
    EXPECT_TRUE(answerer.texts.isEmpty());
  }
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_EQ(main->Caption(), "Trovalin32");

  // No closes without saving.
  OpenThroughMenu(pathA);
  const QByteArray bytesA = ReadAll(pathA);
  Document().CurrentFlume.SillHeight += 0.1f;
  {
    ModalAnswerer answerer;
    answerer.AnswerMessage(QMessageBox::No);
    EXPECT_TRUE(mnuClose_Click());
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.texts[0].toStdString(), "Save " + pathA.toStdString() + "?");
  }
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_EQ(ReadAll(pathA), bytesA);

  // Yes on an untitled flume opens the save dialog; cancelling it keeps the flume.
  Document() = FlumeDocument{};
  SilentUserInterface silent;  // no description asked for
  SetNewFlumeDefaults(Document().CurrentFlume, silent);
  Document().SavedFlume = Document().CurrentFlume;
  Document().MeasuredData = Document().SavedMeasuredData = EmptyMeasuredData();
  Document().CurrentFlumePath = "Untitled.Flm";
  Document().FlumeUntitled = Document().FlumeModified = true;
  SetFlumeOpenState(true, false);
  {
    ModalAnswerer answerer;
    answerer.AnswerMessage(QMessageBox::Yes);
    CancelFileDialog(answerer);
    EXPECT_FALSE(mnuClose_Click());
    EXPECT_EQ(answerer.Pending(), 0);
    EXPECT_EQ(answerer.texts.value(0).toStdString(), "Save Untitled.Flm?");
  }
  EXPECT_TRUE(Document().FlumeOpen);
}

TEST_F(DocumentCommandsTest, ARecentFileThatIsGoneDoesNothing) {
  const std::string gone = dir.filePath("gone.flm").toStdString();
  Settings().RecentFiles[1] = gone;
  ModalAnswerer answerer;
  mnuRecent_Click(1);
  EXPECT_TRUE(answerer.texts.isEmpty());
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_EQ(Settings().RecentFiles[1], gone);
}

// A named pipe chosen to be opened is there, but is no flume file; nothing
// waits on it and no flume is opened.
TEST_F(DocumentCommandsTest, OpeningWhatIsNotAFileSaysItIsNoFlumeFile) {
  const QString pipe = dir.filePath("pipe.flm");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ModalAnswerer answerer;
  ChooseInFileDialog(answerer, pipe);
  answerer.AnswerMessage(QMessageBox::Ok);
  Trigger("mnuOpen");
  EXPECT_EQ(answerer.Pending(), 0);
  ASSERT_EQ(answerer.texts.size(), 1);
  EXPECT_EQ(answerer.texts[0], pipe + " is not a valid Trovalin (*.Flm) file.");
  EXPECT_FALSE(Document().FlumeOpen);
}

TEST_F(DocumentCommandsTest, CancelledOpenKeepsTheOpenFlume) {
  OpenThroughMenu(pathA);
  ModalAnswerer answerer;
  CancelFileDialog(answerer);
  Trigger("mnuOpen");
  EXPECT_TRUE(answerer.texts.isEmpty());
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_EQ(Document().CurrentFlumePath, pathA.toStdString());
}

}  // namespace

namespace {

// The next modal widget is the new-flume dialog: pick the start and go (or cancel).
void AnswerNewFlume(ModalAnswerer& answerer, bool copy, bool go) {
  answerer.Act([copy, go](QWidget* w) {
    auto* dialog = qobject_cast<NewFlumeFrm*>(w);
    if (dialog == nullptr) {
      ADD_FAILURE() << "expected the new-flume dialog";
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    dialog->OptionStartingFlume[copy ? 0 : 1]->setChecked(true);
    dialog->CheckUseWizard->setChecked(false);
    (go ? dialog->CmdGo : dialog->CmdCancel)->click();
  });
}

TEST_F(DocumentCommandsTest, NewAsACopyPutsCopyOfBeforeTheDescription) {
  const std::string longText(250, 'd');
  const QString source = dir.filePath("long.flm");
  WriteFixtureFlume(source.toStdString(), longText);
  {
    ModalAnswerer answerer;
    AnswerNewFlume(answerer, true, true);
    ChooseInFileDialog(answerer, source);
    Trigger("mnuNew");
    EXPECT_EQ(answerer.Pending(), 0);
  }
  FlumeDocument& d = Document();
  ASSERT_TRUE(d.FlumeOpen);
  EXPECT_EQ(d.CurrentFlume.Description.Trimmed(), ("Copy of " + longText).substr(0, 256));
  EXPECT_EQ(d.SavedFlume.Revision, 0);
  EXPECT_EQ(d.CurrentFlumePath, "Untitled.Flm");
  EXPECT_EQ(d.CurrentFlume.FlumeName.Trimmed(), "Untitled.Flm");
  EXPECT_TRUE(d.FlumeUntitled);
  EXPECT_TRUE(d.FlumeModified);
  EXPECT_EQ(d.MeasuredData(1), (MeasuredPoint{0.12f, 0.034f}));  // the file's points stay
  EXPECT_EQ(main->Caption(), "Trovalin32 - Untitled.Flm");

  // Cancel in the new-flume dialog: the flume that was open is closed already.
  ModalAnswerer answerer;
  answerer.AnswerMessage(QMessageBox::No);  // not saved
  AnswerNewFlume(answerer, false, false);
  Trigger("mnuNew");
  EXPECT_EQ(answerer.Pending(), 0);
  EXPECT_FALSE(d.FlumeOpen);
}

}  // namespace

// Close unloads every other window, the last loaded first and the hidden ones
// too, but keeps the import dialog and the help the user is reading.
TEST_F(DocumentCommandsTest, CloseUnloadsTheOtherWindowsLastLoadedFirst) {
  TrackLoadedWindows();
  QStringList closed;
  NotingWindow first("First", closed), hidden("Hidden", closed), third("Third", closed);
  NotingWindow help("HelpViewer", closed), import("LoadDBForm", closed);
  first.show();
  hidden.show();
  help.show();
  third.show();
  import.show();
  hidden.hide();
  OpenThroughMenu(pathA);
  Trigger("mnuClose");
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_EQ(closed, (QStringList{"Third", "Hidden", "First"}));
  EXPECT_TRUE(help.isVisible());
  EXPECT_TRUE(import.isVisible());
  EXPECT_TRUE(main->window.isVisible());
  // A closed window is unloaded; shown again it is loaded anew, after the others.
  closed.clear();
  third.show();
  first.show();
  OpenThroughMenu(pathB);
  Trigger("mnuClose");
  EXPECT_EQ(closed, (QStringList{"First", "Third"}));
}
