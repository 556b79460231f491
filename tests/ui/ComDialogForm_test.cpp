#include "ui/ComDialogForm.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QHeaderView>

#include "platform/TempFolder.h"
#include "support/gui/FileTypeBox.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/Eventually.h"

namespace trovalin {
namespace {

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("canal.flm", "x");
    dir.Write("Weir.Flm", "x");
    dir.Write("Other.FLM", "x");
    dir.Write("notes.txt", "x");
    dir.Write("README", "x");
  }
  // Names the dialog lists under its current filter, once the listing, which
  // the file system model fills in the background, shows `expected`; what it
  // shows after ten seconds otherwise.
  static QStringList Listed(QFileDialog* d, const QStringList& expected) {
    auto* view = d->findChild<QAbstractItemView*>("listView");
    if (view == nullptr) return {};
    auto names = [view] {
      QStringList n;
      for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
        n << view->model()->index(r, 0, view->rootIndex()).data().toString();
      }
      n.sort();
      return n;
    };
    (void)QTest::qWaitFor([&] { return names() == expected; }, test::kEventuallyMs);
    return names();
  }
  test::TempFolder dir;
};

TEST_F(FileDialogs, EachComponentHasItsTitleAndFilters) {
  struct Case {
    FileDialogComponent c;
    const char* title;
    QStringList shownFilters;
  };
  const Case cases[] = {
      {FileDialogComponent::CMDialogFLMFileOpen, "Open Flume", {"Flume Files (*.Flm)", "All Files (*.*)"}},
      {FileDialogComponent::CMDialogFileSave, "Save Flume", {"Flume Files (*.Flm)", "All Files (*.*)"}},
      {FileDialogComponent::CMDlgFLMDBF, "Open VORDA 3.0 Database", {"VORDA 3.0 Databases (*.Dbf)", "All Files (*.*)"}},
      {FileDialogComponent::ComDlgSaveTxt, "Save Rating Table", {"Text Files (*.Txt;*.Prn;*.Dat)", "All Files (*.*)"}},
      {FileDialogComponent::ComDialogWMF, "Save WMF Graph", {"Windows Metafiles (*.Wmf)", "All Files (*.*)"}},
      {FileDialogComponent::ComDlgSavePdf, "Print to PDF File", {"PDF Files (*.pdf)", "All Files (*.*)"}},
  };
  for (const Case& c : cases) {
    test::ModalAnswerer answerer;
    QString title;
    QStringList shown;
    answerer.Act([&](QWidget* w) {
      title = w->windowTitle();
      auto* combo = w->findChild<QComboBox*>("fileTypeCombo");
      ASSERT_NE(combo, nullptr);
      for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
      qobject_cast<QDialog*>(w)->reject();
    });
    // Cancel is a quiet empty result.
    EXPECT_EQ(ComDialogForm::ShowFileDialog(c.c, 0x280004, dir.Path(), ""), std::nullopt) << c.title;
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(shown, c.shownFilters) << c.title;
  }
}

TEST_F(FileDialogs, OpenListsFlumesInAnyCaseAndGivesTheChosenPath) {
  const QStringList kFlumes{"Other.FLM", "Weir.Flm", "canal.flm"};
  const QStringList kAll{"Other.FLM", "README", "Weir.Flm", "canal.flm", "notes.txt"};
  test::ModalAnswerer answerer;
  QStringList flumes, all;
  answerer.Act([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    flumes = Listed(d, kFlumes);
    d->selectNameFilter(d->nameFilters().at(1));
    all = Listed(d, kAll);
    d->selectNameFilter(d->nameFilters().at(0));
    test::SaveScreenshot(d, "OpenFlumeDialog");
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("Other.FLM");
    QTest::keyClick(name, Qt::Key_Return);
  });
  const auto path = ComDialogForm::ShowFileDialog(FileDialogComponent::CMDialogFLMFileOpen, 0x281004, dir.Path(), "");
  EXPECT_EQ(flumes, kFlumes);
  EXPECT_EQ(all, kAll);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, dir.File("Other.FLM"));
}

TEST_F(FileDialogs, SaveProposesTheNameAndAsksBeforeReplacingWhenTold) {
  // A full path proposes its folder and name; with the overwrite flag an
  // existing file needs a Yes first.
  test::ModalAnswerer answerer;
  QString proposed;
  answerer.Act([&](QWidget* w) {
    auto* name = w->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    proposed = name->text();
    // Later, so that the replace question is a modal of its own for the answerer.
    QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
  });
  answerer.AnswerMessage(QMessageBox::Yes);  // "already exists. Do you want to replace it?"
  const auto path = ComDialogForm::ShowFileDialog(FileDialogComponent::CMDialogFileSave, 0x280006, "",
                                                  dir.File("canal.flm"));
  EXPECT_EQ(proposed, "canal.flm");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, dir.File("canal.flm"));
  EXPECT_EQ(answerer.Pending(), 0);
  EXPECT_EQ(answerer.texts.size(), 1);

  // The text-table dialog does not ask: replacing or appending is asked later.
  test::ModalAnswerer quiet;
  quiet.Act([&](QWidget* w) {
    auto* name = w->findChild<QLineEdit*>("fileNameEdit");
    name->setText("notes.txt");
    QTest::keyClick(name, Qt::Key_Return);
  });
  const auto text = ComDialogForm::ShowFileDialog(FileDialogComponent::ComDlgSaveTxt, 0x280004, dir.Path(), "");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, dir.File("notes.txt"));
  EXPECT_TRUE(quiet.texts.isEmpty());
}

// A name typed without an extension gets the dialog's own: a flume ".Flm", so
// the open dialogs list it; a table ".Txt"; a graph ".Wmf". A replace question,
// where the dialog asks one, is asked for that name.
TEST_F(FileDialogs, SaveGivesATypedNameItsExtension) {
  struct Case {
    FileDialogComponent component;
    int32_t flags;
    const char* typed;
    const char* saved;
    bool asks;
  };
  const Case cases[] = {{FileDialogComponent::CMDialogFileSave, 0x280006, "newcanal", "newcanal.Flm", false},
                        {FileDialogComponent::CMDialogFileSave, 0x280006, "canal", "canal.Flm", false},
                        {FileDialogComponent::CMDialogFileSave, 0x280006, "canal.flm", "canal.flm", true},
                        {FileDialogComponent::CMDialogFileSave, 0x280006, "lateral.v2", "lateral.v2", false},
                        {FileDialogComponent::ComDlgSaveTxt, 0x280004, "table", "table.Txt", false},
                        {FileDialogComponent::ComDlgSaveTxt, 0x280004, "notes", "notes.Txt", false},
                        {FileDialogComponent::ComDlgSaveTxt, 0x280004, "ratings.prn", "ratings.prn", false},
                        {FileDialogComponent::ComDialogWMF, 0x280006, "graph", "graph.Wmf", false},
                        {FileDialogComponent::ComDialogWMF, 0x280006, "curve", "curve.Wmf", true},
                        {FileDialogComponent::ComDlgSavePdf, 0x280006, "Canal 3 - Wall Gage", "Canal 3 - Wall Gage.pdf", false},
                        {FileDialogComponent::ComDlgSavePdf, 0x280006, "Canal 3 - Report", "Canal 3 - Report.pdf", true}};
  dir.Write("canal.Flm.bak", "x");
  dir.Write("curve.Wmf", "x");
  dir.Write("Canal 3 - Report.pdf", "x");
  for (const Case& c : cases) {
    test::ModalAnswerer answerer;
    QSize shownSize;
    int columnsWidth = 0, viewWidth = 0;
    answerer.Act([&](QWidget* w) {
      shownSize = w->size();
      test::SaveScreenshot(w, QString("SaveDialog_") + FileDialogSpecOf(c.component).Name);
      if (auto* tree = w->findChild<QTreeView*>("treeView")) {
        for (int col = 0; col < tree->header()->count(); ++col) columnsWidth += tree->header()->sectionSize(col);
        viewWidth = tree->viewport()->width();
      }
      auto* name = w->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(c.typed);
      QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    });
    if (c.asks) answerer.AnswerMessage(QMessageBox::Yes);
    const auto path = ComDialogForm::ShowFileDialog(c.component, c.flags, dir.Path(), "");
    ASSERT_TRUE(path.has_value()) << c.typed;
    EXPECT_EQ(*path, dir.File(c.saved)) << c.typed;
    EXPECT_EQ(answerer.texts.size(), c.asks ? 1 : 0) << c.typed;
    EXPECT_GE(shownSize.width(), 700) << c.typed;
    if (viewWidth > 0) {
      EXPECT_LE(columnsWidth, viewWidth + 2) << c.typed;
    }
  }
}

using test::PickFileType;

// A save dialog puts the extension of the chosen type's first pattern on the
// name whenever the type is chosen: a case-blind pattern would make that
// "Untitled.[Ff][Ll][Mm]". Every save dialog keeps its own extension, however
// the type box is touched; "All Files" leaves the name alone. A name that
// has one of the chosen type's extensions in another case keeps it as the
// user has it ("t.flm" made "t.Flm" would be another file on Linux); only
// an extension of another type is replaced.
TEST_F(FileDialogs, ChoosingTheFileTypeKeepsTheNamesExtension) {
  struct Case {
    FileDialogComponent component;
    const char* proposed;
    std::vector<int> picks;  // the type entries chosen, in order
    const char* shown;       // the name box afterwards
  };
  const Case cases[] = {
      {FileDialogComponent::CMDialogFileSave, "Untitled.Flm", {0}, "Untitled.Flm"},
      {FileDialogComponent::CMDialogFileSave, "Untitled.Flm", {1, 0}, "Untitled.Flm"},
      {FileDialogComponent::CMDialogFileSave, "Untitled.Flm", {1}, "Untitled.Flm"},
      {FileDialogComponent::ComDlgSaveTxt, "canal.Txt", {0}, "canal.Txt"},
      {FileDialogComponent::ComDlgSaveTxt, "canal.Txt", {1, 0, 0}, "canal.Txt"},
      {FileDialogComponent::ComDialogWMF, "canal.Wmf", {0}, "canal.Wmf"},
      {FileDialogComponent::ComDlgSavePdf, "Canal 3 - Wall Gage.pdf", {0}, "Canal 3 - Wall Gage.pdf"},
      {FileDialogComponent::ComDlgSavePdf, "Canal 3 - Wall Gage.pdf", {1, 0}, "Canal 3 - Wall Gage.pdf"},
      {FileDialogComponent::CMDialogFileSave, "t.flm", {0}, "t.flm"},
      {FileDialogComponent::CMDialogFileSave, "t.FLM", {1, 0, 0}, "t.FLM"},
      {FileDialogComponent::CMDialogFileSave, "t.flm.txt", {0}, "t.flm.Flm"},
      {FileDialogComponent::ComDlgSaveTxt, "canal.prn", {0}, "canal.prn"},
      {FileDialogComponent::ComDlgSaveTxt, "canal.DAT", {1, 0}, "canal.DAT"},
      {FileDialogComponent::ComDlgSaveTxt, "canal.wmf", {0}, "canal.Txt"},
      {FileDialogComponent::ComDialogWMF, "canal.WMF", {0}, "canal.WMF"},
      {FileDialogComponent::ComDlgSavePdf, "Canal 3 - Wall Gage.PDF", {0}, "Canal 3 - Wall Gage.PDF"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(FileDialogSpecOf(c.component).Name) + " " + c.proposed;
    test::ModalAnswerer answerer;
    QString shown;
    answerer.Act([&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(d, nullptr);
      for (int i : c.picks) PickFileType(d, i);
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      shown = name->text();
      QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    });
    const auto path = ComDialogForm::ShowFileDialog(c.component, 0x280004, dir.Path(), c.proposed);
    EXPECT_EQ(shown.toStdString(), c.shown) << what;
    ASSERT_TRUE(path.has_value()) << what;
    EXPECT_EQ(*path, dir.File(c.shown)) << what;
  }
}

TEST(FontDialog, GivesTheChosenFontOrNothing) {
  test::ModalAnswerer answerer;
  answerer.Act([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
  QFont arial("Arial", 10);
  const auto chosen = ComDialogForm::ShowFontDialog(arial);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->pointSize(), 10);
  answerer.Act([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(ComDialogForm::ShowFontDialog(arial), std::nullopt);
}

TEST(PrinterDialog, CancelIsAQuietFalse) {
  QPrinter printer;
  test::ModalAnswerer answerer;
  QString name;
  answerer.Act([&](QWidget* w) {
    name = w->objectName();
    qobject_cast<QDialog*>(w)->reject();
  });
  EXPECT_FALSE(ComDialogForm::ShowPrinterDialog(printer));
  EXPECT_EQ(name, "CMDialogPrint");
}

}  // namespace
}  // namespace trovalin
