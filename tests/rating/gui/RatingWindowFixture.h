#pragma once
// The set-up the rating window tests share: an open flume of the rating
// fixtures, metric, with its tailwater at the two discharges, saved and
// without measured points; the window of it activated and shown; and the
// helpers that find its controls, type into a box as the user does and bring
// a tab to the front.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

#include "hydraulics/RatingFixtures.h"
#include "model/Document.h"
#include "rating/RatingTestSupport.h"
#include "shell/ProgramWindowsState.h"
#include "support/ScriptedUserInterface.h"
#include "ui/ResultGrid.h"

namespace trovalin::ratingtest {

template <class W>
class RatingWindowTest : public ::testing::Test {
 protected:
  // From a fresh start, with the default settings; `describe` sets the
  // test's own fields before the flume counts as saved.
  void OpenFlume(const std::function<void(FlumeRecord&)>& describe) {
    ResetProgramWindowsState('.');
    FlumeDocument& d = Document();
    d.CurrentFlume = DefaultFlume();
    UseTables('.');
    FlumeRecord& f = d.CurrentFlume;
    f.TailwaterAtQmin = 0.2f;
    f.TailwaterAtQmax = 0.6f;
    describe(f);
    d.SavedFlume = f;
    d.MeasuredData = EmptyMeasuredData();
    d.FlumeOpen = true;
  }
  void ShowWindow() {
    form = W::Instance();
    form->Activate();
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    W::Unload();
    Document().FlumeOpen = false;
  }

  template <class T>
  T* Find(const QString& name) {
    T* w = form->template findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Types into a box as the user does: focus in, select, type, leave.
  void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    QApplication::processEvents();
    box->selectAll();
    QTest::keyClicks(box, text);
    Find<QPushButton>("CmdClose")->setFocus();
    QApplication::processEvents();
  }
  void Tab(int i) {
    Find<QTabWidget>("SSTab1")->setCurrentIndex(i);
    QApplication::processEvents();
  }
  static QString Cell(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
  static QString Cell(ResultGridView* g, int r, int c) { return g->CellText(r, c); }

  test::ScriptedUserInterface ui;
  W* form = nullptr;
};

}  // namespace trovalin::ratingtest
