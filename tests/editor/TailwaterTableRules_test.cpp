#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/TailwaterTableRules.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "program/ProgramState.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;
using namespace trovalin::test;

namespace {

struct Row {
  float q;
  float y;
  bool qBlank;
  bool yBlank;
};

// Display units as the units dialog leaves them: codes and factors.
void UseUnits(int16_t length, int16_t discharge) {
  Units().LengthUnit = length;
  Units().DischargeUnit = discharge;
  SetUnitFactors(length, length == 1 ? 1 : 0, discharge);
}

TailwaterTableRow MakeRow(const Row& r) {
  TailwaterTableRow row;
  row.Discharge = r.q;
  row.TailwaterLevel = r.y;
  row.DischargeBlank = r.qBlank ? kTrue : kFalse;
  row.LevelBlank = r.yBlank ? kTrue : kFalse;
  return row;
}

// A lookup-table flume: the given rows first, the rest empty.
FlumeRecord LookupFlume(const std::vector<Row>& rows) {
  FlumeRecord f;
  f.TailwaterMethod = 4;
  for (int i = 1; i <= 20; ++i) f.TailwaterTable[i] = MakeRow({0, 0, true, true});
  for (std::size_t i = 0; i < rows.size(); ++i) f.TailwaterTable[static_cast<int>(i) + 1] = MakeRow(rows[i]);
  return f;
}

class LookupTable : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { ResetProgramState(GetParam()); }
  void TearDown() override { ResetProgramState('.'); }
  // "1.5" written with the separator in force.
  static std::string N(const char* text) { return WithDecimalSeparator(text); }
  ScriptedUserInterface ui;
};

// Types `text` into the cell (row, column) and moves on with Enter.
void Enter(TailwaterTableEditor& e, int row, int column, const std::string& text) {
  e.MoveTo(row, column);
  e.BoxFocused();
  e.SetBoxText(text);
  e.Commit();
}

TEST_P(LookupTable, CellTextsAndHeaders) {
  TailwaterTableRow r = MakeRow({1.23456f, 0.5f, false, false});
  EXPECT_EQ(FormatLookupRow(r), N("1.235") + "\t" + N("0.5"));
  r.LevelBlank = kTrue;
  EXPECT_EQ(FormatLookupRow(r), N("1.235") + "\t---");
  r.DischargeBlank = kTrue;
  EXPECT_EQ(FormatLookupRow(r), "---\t---");

  // In feet and cubic feet per second: 1 m3/s is 35.315 cfs, 0.5 m is 1.64 ft.
  UseUnits(1, 2);
  EXPECT_EQ(FormatLookupRow(MakeRow({1, 0.5f, false, false})), N("35.315") + "\t" + N("1.64"));
  EXPECT_EQ(LookupHeaderText(0), "Discharge\r\n" + Tables().DischargeUnitNames[2]);
  EXPECT_EQ(LookupHeaderText(1), "Tailwater Level\r\ny2, " + Tables().LengthUnitNames[1]);
}

TEST_P(LookupTable, EraseKeepsTwoCompleteRows) {
  FlumeRecord f = LookupFlume({{1, 0.5f, false, false}, {2, 0.8f, false, false}});
  TailwaterTableEditor e(f, ui);
  int recomputed = 0;
  e.LevelsChanged = [&] { ++recomputed; };
  e.Fill();
  const FlumeRecord before = f;

  e.MoveTo(1, 0);
  e.Erase();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], kEraseLastPointsMessage);
  e.MoveTo(3, 0);  // an empty row: nothing happens, nothing is said
  e.Erase();
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(f, before);
  EXPECT_EQ(recomputed, 0);

  // With a third complete row the first one can go; the rest move up.
  FlumeRecord g = LookupFlume({{1, 0.5f, false, false}, {2, 0.8f, false, false}, {3, 1.0f, false, false}});
  TailwaterTableEditor e2(g, ui);
  e2.LevelsChanged = [&] { ++recomputed; };
  e2.Fill();
  e2.MoveTo(1, 0);
  e2.Erase();
  EXPECT_EQ(recomputed, 1);
  EXPECT_EQ(g.TailwaterTable[1].Discharge, 2);
  EXPECT_EQ(g.TailwaterTable[2].Discharge, 3);
  EXPECT_NE(g.TailwaterTable[3].LevelBlank, kFalse);
  EXPECT_EQ(g.TailwaterTable[3].Discharge, 1) << "an erased row keeps its values, blanked";
  EXPECT_EQ(e2.CellText(1, 0), N("2"));
  EXPECT_EQ(e2.CellText(3, 0), "---");
}

TEST_P(LookupTable, EnteredValuesAreRoundedToTheirDisplay) {
  FlumeRecord f = LookupFlume({{1, 0.5f, false, false}, {2, 0.8f, false, false}});
  TailwaterTableEditor e(f, ui);
  e.Fill();
  Enter(e, 2, 1, N("1.23456"));
  EXPECT_EQ(e.BoxText(), N("1.235"));
  EXPECT_EQ(f.TailwaterTable[2].TailwaterLevel, 1.235f);
  EXPECT_EQ(e.CellText(2, 1), N("1.235"));

  // An empty text stores 0; only Erase Row makes a cell blank again.
  Enter(e, 3, 0, N("4"));
  Enter(e, 3, 1, "");
  EXPECT_EQ(f.TailwaterTable[3].TailwaterLevel, 0);
  EXPECT_EQ(f.TailwaterTable[3].LevelBlank, kFalse);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_P(LookupTable, DuplicateDischargesAreRefused) {
  struct Case {
    const char* what;
    int row;
    const char* typed;
    const char* boxAfter;
  };
  const Case cases[] = {
      {"blank cell: back to ---", 3, "2", "---"},
      {"filled cell: its previous value", 1, "2", "1"},
      // Equal once rounded to the three shown decimals: refused at once, so
      // the sort can never blank the row silently later.
      {"blank cell, equal after rounding", 3, "2.0004", "---"},
      {"filled cell, equal after rounding", 1, "1.9996", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUserInterface host;
    FlumeRecord f = LookupFlume({{1, 0.5f, false, false}, {2, 0.8f, false, false}});
    const FlumeRecord before = f;
    TailwaterTableEditor e(f, host);
    e.Fill();
    Enter(e, c.row, 0, N(c.typed));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], kDuplicateDischargeMessage);
    EXPECT_EQ(e.BoxText(), N(c.boxAfter));
    EXPECT_EQ(f, before);
  }
}

TEST_P(LookupTable, DischargeOfAnIncompleteRowCountsAsTaken) {
  // Row 3 holds a discharge only; typing it again elsewhere would give two
  // rows of one discharge once row 3 is completed.
  FlumeRecord f = LookupFlume({{1, 0.5f, false, false}, {2, 0.8f, false, false}, {5, 0, false, true}});
  TailwaterTableEditor e(f, ui);
  e.Fill();
  Enter(e, 4, 0, N("5"));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(e.BoxText(), "---");
  EXPECT_NE(f.TailwaterTable[4].DischargeBlank, kFalse);
}

TEST_P(LookupTable, NegativeEntriesFallBackSilently) {
  FlumeRecord f = LookupFlume({{1, 0.5f, false, false}, {2, 0.8f, false, false}});
  TailwaterTableEditor e(f, ui);
  e.Fill();
  Enter(e, 1, 1, N("-0.3"));
  EXPECT_EQ(e.BoxText(), N("0.5"));
  EXPECT_EQ(f.TailwaterTable[1].TailwaterLevel, 0.5f);
  // A cell that showed "---" at focus falls back to 0.
  Enter(e, 3, 0, N("7"));
  Enter(e, 3, 1, N("-1"));
  EXPECT_EQ(e.BoxText(), "0");
  EXPECT_EQ(f.TailwaterTable[3].LevelBlank, kFalse);
  EXPECT_EQ(f.TailwaterTable[3].TailwaterLevel, 0);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_P(LookupTable, LookingThroughTheGridChangesNothing) {
  // In cubic feet per second and feet the stored values do not come back
  // exactly from their three shown decimals; visiting cells must not store them.
  UseUnits(1, 2);
  FlumeRecord f = LookupFlume({{0.5f, 0.3f, false, false}, {0.9f, 0.45f, false, false}, {0.7f, 0, false, true}});
  TailwaterTableEditor e(f, ui);
  e.Fill();
  const FlumeRecord before = f;
  for (int row = 1; row <= 4; ++row)
    for (int column = 0; column < 2; ++column) {
      e.MoveTo(row, column);
      e.BoxFocused();
      e.Commit();
    }
  // Retyping what a cell shows is no change either.
  Enter(e, 1, 0, e.CellText(1, 0));
  e.MoveTo(1, 1);
  EXPECT_EQ(f, before);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_P(LookupTable, EntriesSortTheTableAndRecomputeTheLevels) {
  FlumeRecord f = LookupFlume({{1, 0.5f, false, false}, {3, 0.9f, false, false}});
  f.Qmin = 1.5f;
  f.Qmax = 2.5f;
  TailwaterTableEditor e(f, ui);
  int recomputed = 0;
  e.LevelsChanged = [&] { ++recomputed; };
  e.Fill();

  // A discharge alone in row 5 sorts after the complete rows, and the cell
  // follows it there.
  Enter(e, 5, 0, N("2"));
  EXPECT_EQ(recomputed, 0);
  EXPECT_EQ(e.CurrentRow(), 3);
  EXPECT_EQ(e.CellText(3, 0), N("2"));
  EXPECT_EQ(e.CellText(3, 1), "---");
  EXPECT_EQ(f.TailwaterTable[3].Discharge, 2);

  // Its level makes it complete: it moves between the two others, and the
  // current cell stays on the data it showed.
  e.MoveTo(3, 1);
  e.BoxFocused();
  e.SetBoxText(N("0.8"));
  e.Commit();
  EXPECT_EQ(recomputed, 1);
  EXPECT_EQ(e.CurrentRow(), 2);
  EXPECT_EQ(e.CellRow(), 2);
  EXPECT_EQ(e.BoxText(), N("0.8"));
  const float q[] = {1, 2, 3};
  const float y[] = {0.5f, 0.8f, 0.9f};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(f.TailwaterTable[i].Discharge, q[i - 1]);
    EXPECT_EQ(f.TailwaterTable[i].TailwaterLevel, y[i - 1]);
  }

  // Moving to another cell commits the one being edited; the moved-to cell
  // (row 1) keeps its place.
  e.SetBoxText(N("0.7"));
  e.MoveTo(1, 1);
  EXPECT_EQ(f.TailwaterTable[2].TailwaterLevel, 0.7f);
  EXPECT_EQ(e.CurrentRow(), 1);
  EXPECT_EQ(e.BoxText(), N("0.5"));
}

TEST_P(LookupTable, KeysMoveBetweenCells) {
  FlumeRecord f = LookupFlume({{1, 0.5f, false, false}, {2, 0.8f, false, false}});
  TailwaterTableEditor e(f, ui);
  e.Fill();
  struct Step {
    CellKey key;
    bool modifier;
    bool handled;
    int row;
    int column;
  };
  const Step steps[] = {
      {CellKey::Up, false, true, 1, 0},      // row 1: nowhere to go
      {CellKey::Left, true, true, 1, 0},     // column 0: nowhere to go
      {CellKey::Right, false, false, 1, 0},  // no modifier: the caret's key
      {CellKey::Right, true, true, 1, 1},
      {CellKey::Down, false, true, 2, 1},
      {CellKey::Left, false, false, 2, 1},
      {CellKey::Left, true, true, 2, 0},
      {CellKey::Other, true, false, 2, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(e.Key(s.key, s.modifier), s.handled);
    EXPECT_EQ(e.CurrentRow(), s.row);
    EXPECT_EQ(e.CurrentColumn(), s.column);
  }
  for (int i = 0; i < 30; ++i) e.Key(CellKey::Down, false);
  EXPECT_EQ(e.CurrentRow(), 20);

  // A key move commits the cell left behind.
  e.MoveTo(1, 1);
  e.BoxFocused();
  e.SetBoxText(N("0.6"));
  e.Key(CellKey::Down, false);
  EXPECT_EQ(f.TailwaterTable[1].TailwaterLevel, 0.6f);
  EXPECT_EQ(e.BoxText(), N("0.8"));
}

TEST_P(LookupTable, FillShowsTheTableSortedWithoutChangingTheRecord) {
  FlumeRecord f = LookupFlume({{3, 0.9f, false, false}, {1, 0.5f, false, false}, {0, 0, true, true},
                               {2, 0.7f, false, false}});
  const FlumeRecord before = f;
  TailwaterTableEditor e(f, ui);
  e.Fill();
  EXPECT_EQ(f, before);
  EXPECT_EQ(e.CellText(1, 0), N("1"));
  EXPECT_EQ(e.CellText(2, 0), N("2"));
  EXPECT_EQ(e.CellText(3, 0), N("3"));
  EXPECT_EQ(e.CellText(4, 0), "---");
}

INSTANTIATE_TEST_SUITE_P(Separators, LookupTable, ::testing::Values('.', ','));

}  // namespace
