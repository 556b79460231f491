// The dBase III reader against tables written by tests/fixtures/dbf/make_dbf.py
// and against damaged copies of them.
#include "platform/Dbase.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "model/GlobalTables.h"
#include "platform/TempFolder.h"
#include "support/ChildProcess.h"

namespace trovalin {
namespace {

using test::TempFolder;

std::string Fixture(const std::string& name) { return std::string(TROVALIN_FIXTURES_DIR) + "/" + name; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DbaseTable, ReadsHeaderFieldsAndRecordsOfTheFlumeTable) {
  const DbaseTable t = DbaseTable::ReadFile(Fixture("dbf/flumes.dbf"));
  EXPECT_EQ(t.VersionByte(), 0x03);
  ASSERT_EQ(t.Fields().size(), 53u);
  EXPECT_EQ(t.Fields()[0].Name, "FLMNR");
  EXPECT_EQ(t.Fields()[0].Type, 'C');
  EXPECT_EQ(t.Fields()[0].Length, 64);
  EXPECT_EQ(t.Fields()[1].Name, "VERSION");
  EXPECT_EQ(t.Fields()[1].Type, 'N');
  EXPECT_EQ(t.Fields()[1].Length, 6);
  EXPECT_EQ(t.Fields()[3].Decimals, 6);
  EXPECT_EQ(t.Fields()[2].Offset, 64 + 6);  // FLMNR and VERSION before DESCRIPT

  ASSERT_EQ(t.RecordCount(), 4);
  EXPECT_FALSE(t.IsDeleted(0));
  EXPECT_TRUE(t.IsDeleted(1));
  EXPECT_EQ(t.LiveRecords(), (std::vector<int>{0, 2, 3}));

  // Texts lose their trailing blanks, numbers their leading ones.
  EXPECT_EQ(t.FieldText(0, "FLMNR"), "Lateral 4 flume");
  EXPECT_EQ(t.FieldText(0, "DGAUGE"), "1.500000");
  EXPECT_EQ(t.FieldText(0, "VERSION"), "3");
  EXPECT_EQ(t.FieldText(1, "DESCRIPT"), "This record was deleted");
  EXPECT_EQ(t.FieldText(2, "MOVESTAT"), "M");
  EXPECT_EQ(t.FieldText(3, "BLDROP"), "-0.125000");
  // Windows-1252 bytes come out as UTF-8.
  EXPECT_EQ(t.FieldText(3, "DESCRIPT"), "Every field differs \u00e9\u00b0");
}

TEST(DbaseTable, FindsFieldsByNameInAnyCase) {
  const DbaseTable t = DbaseTable::ReadFile(Fixture("dbf/flumes.dbf"));
  EXPECT_EQ(t.FieldIndex("HEADLOSS"), 52);
  EXPECT_EQ(t.FieldIndex("headloss"), 52);
  EXPECT_EQ(t.FieldIndex("HEADLOS"), -1);
  EXPECT_EQ(t.FieldIndex(""), -1);
  EXPECT_THROW(t.FieldText(0, "NOSUCH"), DbaseError);
  EXPECT_THROW(t.FieldText(4, 0), std::out_of_range);
  EXPECT_THROW(t.FieldText(-1, 0), std::out_of_range);
  EXPECT_THROW(t.FieldText(0, 53), std::out_of_range);
  EXPECT_THROW(t.IsDeleted(4), std::out_of_range);
}

TEST(DbaseTable, ReadsTablesOfOtherKindsAndWithMemoVersion) {
  const DbaseTable rating = DbaseTable::ReadFile(Fixture("dbf/rating_table.dbf"));
  ASSERT_EQ(rating.Fields().size(), 3u);
  EXPECT_EQ(rating.RecordCount(), 5);
  EXPECT_EQ(rating.FieldText(4, "Q"), "0.500000");

  const DbaseTable memo = DbaseTable::ReadFile(Fixture("dbf-corpus/memo_version.dbf"));
  EXPECT_EQ(memo.VersionByte(), 0x83);
  EXPECT_EQ(memo.FieldText(0, "M"), "1");  // the block number; memo files are not read
}

// A small valid table (2 fields, 2 records) made by the generator; each case
// damages one part of it.
struct Damage {
  const char* what;
  std::size_t at;
  std::string bytes;
};

TEST(DbaseTable, RefusesDamagedHeadersAndRecords) {
  const std::string good = ReadBytes(Fixture("dbf-corpus/small.dbf"));
  ASSERT_NO_THROW(DbaseTable::Parse(good));
  const std::string u16_10("\x0a\x00", 2);
  const std::string u16_huge("\xff\x7f", 2);
  const Damage cases[] = {
      {"FoxPro version byte", 0, "\x30"},
      {"dBase IV without memo is 0x04", 0, "\x04"},
      {"header shorter than one descriptor", 8, u16_10},
      {"header longer than the file", 8, u16_huge},
      {"record length larger than the fields", 10, std::string("\x0b\x00", 2)},
      {"record length smaller than the fields", 10, std::string("\x08\x00", 2)},
      {"record count beyond the bytes", 4, std::string("\x03\x00\x00\x00", 4)},
      {"huge record count", 4, std::string("\xff\xff\xff\xff", 4)},
      {"field without a name", 32, std::string(1, '\0')},
      {"field of length 0", 32 + 16, std::string(1, '\0')},
      {"no end mark of the field list", 32 + 64, "A"},
      {"record mark neither blank nor *", 32 + 64 + 1, "X"},
  };
  for (const Damage& d : cases) {
    std::string bad = good;
    bad.replace(d.at, d.bytes.size(), d.bytes);
    EXPECT_THROW(DbaseTable::Parse(bad), DbaseError) << d.what;
  }
}

TEST(DbaseTable, EveryTruncationIsRefusedOrReadsWhatIsThere) {
  // Cut the flume table at every length: what ends inside the header or the
  // records is refused; only the end-of-file mark may be missing.
  const std::string good = ReadBytes(Fixture("dbf/flumes.dbf"));
  for (std::size_t n = 0; n + 1 < good.size(); ++n) {
    EXPECT_THROW(DbaseTable::Parse(std::string_view(good).substr(0, n)), DbaseError) << n;
  }
  EXPECT_EQ(DbaseTable::Parse(std::string_view(good).substr(0, good.size() - 1)).RecordCount(), 4);
}

TEST(DbaseTable, FilesThatAreNotTablesGiveADescription) {
  const struct {
    const char* file;
    const char* words;
  } cases[] = {
      {"dbf/truncated.dbf", "file ends inside record 3 of 4"},
      {"dbf/not_dbase.dbf", "dBase"},
      {"dbf/no_such_table.dbf", std::strerror(ENOENT)},
      {"dbf", std::strerror(EISDIR)},  // a folder is no table either
  };
  for (const auto& c : cases) {
    try {
      DbaseTable::ReadFile(Fixture(c.file));
      ADD_FAILURE() << c.file << " was read";
    } catch (const DbaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
}

// Only an ordinary file is read, and of it only what its header says the
// table takes; a header announcing more than any flume table is refused
// before the records are read.
TEST(DbaseTable, ReadsOnlyOrdinaryFilesAndOnlyWhatTheHeaderAnnounces) {
  TempFolder dir;
  const std::string good = ReadBytes(Fixture("dbf/flumes.dbf"));
  const std::string padded = dir.Write("padded.dbf", good + std::string(1 << 20, 'J'));
  EXPECT_EQ(DbaseTable::ReadFile(padded).RecordCount(), 4);

  std::string huge = good;
  huge[4] = huge[5] = huge[6] = '\xFF';  // 2^24 records and more
  huge[7] = '\x7F';
  try {
    DbaseTable::ReadFile(dir.Write("huge.dbf", huge));
    ADD_FAILURE() << "read";
  } catch (const DbaseError& e) {
    EXPECT_STREQ(e.what(), "file is too large for a flume table");
  }

  // A named pipe with no writer would block an ordinary open for ever; a
  // child process with an alarm keeps a regression from hanging the tests.
  const std::string pipe = dir.File("table.dbf");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int answer = test::RunInChild([&] {
    ::alarm(10);
    try {
      DbaseTable::ReadFile(pipe);
    } catch (const DbaseError& e) {
      return std::string(e.what()) == "not an ordinary file" ? 0 : 1;
    }
    return 2;
  });
  EXPECT_EQ(answer, 0);
}

TEST(DbaseNumber, ReadsDbaseNumberTextsWithAPointWhateverTheSeparator) {
  InitGlobalTables(',');  // the user's separator must not change how a table reads
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.500000", true, 1.5},      {"   -0.125000", true, -0.125}, {"  12", true, 12},
      {".5", true, 0.5},            {"+2.25", true, 2.25},          {"1e39", true, 1e39},
      {"", true, 0},                {"      ", true, 0},            {"12,5", false, 0},
      {"abc", false, 0},            {"************", false, 0},     {"1.2.3", false, 0},
      {"+-2", false, 0},            {"++2", false, 0},              {"+", false, 0},
      {"-", false, 0},              {"inf", false, 0},              {"nan", false, 0},
      {"1 2", false, 0},            {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(ParseDbaseNumber(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
    }
  }
  InitGlobalTables('.');
}

}  // namespace
}  // namespace trovalin
