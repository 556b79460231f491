/*
 * Exercises loading and saving flume files through LoadFlumeFile and WriteFlumeFile. Each test
 * checks the messages and status calls a scripted user interface records, what the process-wide
 * Document(), Units() and App() hold afterwards, and the bytes left on disk. The fixture makes a
 * private temporary folder and a known document state, which every refused load must leave as it
 * was. The byte offsets used throughout assume a two-byte version number, then the flume record
 * (so record offset r sits at file offset 2 + r), then a four-byte point count and the points. The
 * later tests also cover atomic replacement, failed saves and saves that were cut short.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/FlmFixtures.h"
#include "model/FlumeFile.h"
#include "model/FlumeFileIO.h"
#include "model/GlobalTables.h"
#include "model/PathText.h"
#include "model/Units.h"
#include "platform/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/CutShortSave.h"
#include "support/ScriptedUserInterface.h"
#include "support/StateHome.h"

using namespace trovalin;
using namespace trovalin::test;
namespace fs = std::filesystem;

namespace {

// Also records the two status calls the basic script does not know.
class RecordingUi : public ScriptedUserInterface {
 public:
  // ExpectLoadingShown requires at least one call, so every load must hide its status at least
  // once.
  void HideStatus() override { ++hides; }
  // Text and duration go into two parallel vectors, so the save tests can compare each one
  // exactly: one "Flume Saved" shown for 0.5 seconds.
  void StatusModal(std::string_view text, double seconds) override {
    modalStatus.emplace_back(text);
    modalSeconds.push_back(seconds);
  }
  // Only message events are kept, in the order shown, so a test can check which icon each message
  // carried.
  std::vector<MessageIcon> Icons() const {
    std::vector<MessageIcon> out;
    for (const auto& e : events)
      if (e.kind == ShownEvent::Message) out.push_back(e.icon);
    return out;
  }
  int hides = 0;
  std::vector<std::string> modalStatus;
  std::vector<double> modalSeconds;
};

// Truncating lets a loop rewrite the same path with shorter content. The write is not checked for
// failure.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives a deterministic list of n pairs, 0.04i and 0.1i², for i from 1 to n. For n = 3 these are
// about (0.04, 0.1), (0.08, 0.4) and (0.12, 0.9). Two calls with the same n therefore compare
// equal with ==.
MeasuredPointList SomePoints(int n) {
  MeasuredPointList l;
  for (int i = 1; i <= n; ++i) l.Add({0.04f * i, 0.1f * i * i});
  return l;
}

class FlumeFileIOTest : public ::testing::Test {
 protected:
  // The global tables must exist before Tables() factors are read here or in
  // ExpectDocumentUntouched.
  void SetUp() override {
    InitGlobalTables('.');
    // mkdtemp rewrites the X's in place, so the template must be a writable array, not a string
    // literal.
    char dir[] = "/tmp/trovalin-flm-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    folder_ = dir;
    // A state that a refused file must not disturb.
    FlumeDocument& doc = Document();
    // Every flag is set to true and every unit is set to a code a fixture does not use, so a load
    // that half-ran and reset anything would show.
    doc.CurrentFlume = DistinctRecord();
    doc.CurrentFlume.Description = "the flume that was open";
    doc.SavedFlume = doc.CurrentFlume;
    doc.MeasuredData = SomePoints(3);
    doc.SavedMeasuredData = SomePoints(3);
    doc.CurrentFlumePath = "/somewhere/before.flm";
    doc.FlumeUntitled = true;
    doc.FlumeModified = true;
    doc.DescriptionWarningShown = true;
    Units().LengthUnit = 4;
    Units().DischargeUnit = 7;
    Units().VelocityUnit = 0;
    // Keeps the unit factors consistent with the codes just set; ExpectDocumentUntouched compares
    // LengthFactor with the table entry for code 4.
    SetUnitFactors(4, 0, 7);
    App().LastFolder = "/somewhere/";
    // This address is quoted in the newer-version message that NewerVersionLoadsAfterItsMessage
    // expects.
    App().ProductWebAddress = "https://example.org/trovalin/download";
  }
  // Removes everything the tests created under the folder, including pipes, links and staged-copy
  // state.
  void TearDown() override { fs::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  // Checks each value SetUp assigned, so any refused load that wrote into the document, the units
  // or the app state fails here.
  void ExpectDocumentUntouched() {
    const FlumeDocument& doc = Document();
    EXPECT_EQ(doc.CurrentFlume.Description.Trimmed(), "the flume that was open");
    EXPECT_TRUE(doc.SavedFlume == doc.CurrentFlume);
    EXPECT_TRUE(doc.MeasuredData == SomePoints(3));
    EXPECT_TRUE(doc.SavedMeasuredData == SomePoints(3));
    EXPECT_EQ(doc.CurrentFlumePath, "/somewhere/before.flm");
    EXPECT_TRUE(doc.FlumeUntitled);
    EXPECT_TRUE(doc.FlumeModified);
    EXPECT_TRUE(doc.DescriptionWarningShown);
    EXPECT_EQ(Units().LengthUnit, 4);
    EXPECT_EQ(Units().DischargeUnit, 7);
    EXPECT_EQ(Units().LengthFactor, Tables().LengthFactors(4));
    EXPECT_EQ(App().LastFolder, "/somewhere/");
  }

  // The busy indicator and the loading status frame every load.
  static void ExpectLoadingShown(const RecordingUi& ui) {
    // This is an ASSERT, so front() and back() below are never called on an empty list.
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events.front().kind, ShownEvent::Busy);
    EXPECT_EQ(ui.events.back().kind, ShownEvent::BusyEnd);
    EXPECT_FALSE(ui.IsBusy());
    ASSERT_EQ(ui.Statuses(), std::vector<std::string>{"Loading flume"});
    // The event after Busy is the status; the load shows it with a duration of 5 seconds.
    EXPECT_EQ(ui.events.at(1).seconds, 5);
    EXPECT_GE(ui.hides, 1);
  }

  std::string folder_;
};

// What is not there does not exist; a folder, a named pipe or a device is
// there, and is not a flume file (and nothing waits on the pipe).
TEST_F(FlumeFileIOTest, AMissingFileDoesNotExistAndWhatIsNotAFileIsNoFlumeFile) {
  // The pipe has no writer, so if opening it blocked, the test would hang instead of failing.
  const std::string pipe = PathOf("pipe.flm");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A missing file and a missing parent folder both read as "does not exist". A folder, a pipe and
  // a device exist but are not regular files, so they get the not-valid text.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {{PathOf("none.flm"), PathOf("none.flm") + " does not exist."},
               {PathOf("none/a.flm"), PathOf("none/a.flm") + " does not exist."},
               {folder_, folder_ + " is not a valid Trovalin (*.Flm) file."},
               {pipe, pipe + " is not a valid Trovalin (*.Flm) file."},
               {"/dev/null", "/dev/null is not a valid Trovalin (*.Flm) file."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RecordingUi ui;
    // ComputeTailwaterDepth is passed as the function the load uses to recompute tailwater depths.
    EXPECT_EQ(LoadFlumeFile(c.path, ComputeTailwaterDepth, ui), FlumeLoadResult::Refused);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(ui.Icons(), std::vector<MessageIcon>{MessageIcon::Information});
    ExpectLoadingShown(ui);
    ExpectDocumentUntouched();
  }
}

// The open dialog's summary reads whatever lies under the selection: a named
// pipe is refused for what it is, at once, without waiting for a writer.
TEST_F(FlumeFileIOTest, ReadingANamedPipeIsRefusedWithoutWaiting) {
  const std::string pipe = PathOf("pipe.flm");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    // ReadFileBytes must throw FlumeFileError for a FIFO rather than open it and wait.
    ReadFileBytes(pipe);
    // This is reached only when no exception was thrown.
    ADD_FAILURE() << "a named pipe was read";
  } catch (const FlumeFileError& e) {
    EXPECT_STREQ(e.what(), "Is a named pipe (FIFO), not a regular file");
  }
  try {
    ReadFileBytes(folder_);
    ADD_FAILURE() << "a folder was read";
  } catch (const FlumeFileError& e) {
    // For a folder, the message is the system's text for EISDIR.
    EXPECT_STREQ(e.what(), std::strerror(EISDIR));
  }
}

TEST_F(FlumeFileIOTest, EmptyPathIsACancelledChoice) {
  RecordingUi ui;
  // An empty path counts as a cancelled choice and shows nothing at all, not even the busy
  // indicator.
  EXPECT_EQ(LoadFlumeFile("", ComputeTailwaterDepth, ui), FlumeLoadResult::Cancelled);
  EXPECT_TRUE(ui.events.empty());
  ExpectDocumentUntouched();
}

TEST_F(FlumeFileIOTest, VersionZeroOrBelowGivesOnlyTheNotValidMessage) {
  // Both zero and a negative version are refused with the single not-valid message, without the
  // error-number message that damaged files get.
  for (int16_t version : {int16_t{0}, int16_t{-2}}) {
    std::vector<uint8_t> file = EncodeFlumeFile(DistinctRecord(), SomePoints(1));
    // Offset 0 is the version field, so the rest of the file stays a well-formed record.
    PutI16(file, 0, version);
    const std::string path = PathOf("zero.flm");
    WriteBytes(path, file);
    RecordingUi ui;
    EXPECT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Refused);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{path + " is not a valid Trovalin (*.Flm) file."});
    EXPECT_EQ(ui.Icons(), std::vector<MessageIcon>{MessageIcon::Information});
    ExpectLoadingShown(ui);
    ExpectDocumentUntouched();
  }
}

// A damaged file gives two messages: a detailed one with an error number and no icon, then the
// general one with the Information icon.
TEST_F(FlumeFileIOTest, DamagedFilesGiveTheTwoLoadErrorMessages) {
  const std::vector<uint8_t> good = EncodeFlumeFile(DistinctRecord(), SomePoints(2));
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
    std::string firstMessage;
  };
  // The good file is 1064 bytes: 2 for the version, a 1042-byte record, the count at 1044, and two
  // points of 8 bytes each. Cutting it at 700 stops inside the record. Counts of 0 and -40 fail
  // the at-least-one rule. A count of 100000000 leaves room for only the 2 points present.
  const std::vector<Case> cases = {
      {"empty", [] { return std::vector<uint8_t>{}; }, "error # 62  File ends inside its version number"},
      {"cut in the record",
       [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 700); },
       "error # 62  File ends inside the flume record"},
      {"count of 0",
       [&] {
         auto b = good;
         PutI32(b, 1044, 0);
         return b;
       },
       "error # 9  The number of measured points, 0, is below 1"},
      {"negative count",
       [&] {
         auto b = good;
         PutI32(b, 1044, -40);
         return b;
       },
       "error # 9  The number of measured points, -40, is below 1"},
      {"huge count",
       [&] {
         auto b = good;
         PutI32(b, 1044, 100000000);
         return b;
       },
       "error # 62  File ends inside the measured points: 100000000 announced, room for 2"},
      {"length unit 5",
       [&] {
         auto b = good;
         // Record offset 598 holds the length unit code; 5 is one past the allowed 0 to 4.
         PutI16(b, 2 + 598, 5);
         return b;
       },
       "error # 9  Length unit code 5 is outside 0 to 4"},
      {"not a number",
       [&] {
         auto b = good;
         // Record offset 504 holds a float; a NaN there must fail the finiteness check.
         PutF32(b, 2 + 504, std::numeric_limits<float>::quiet_NaN());
         return b;
       },
       "error # 6  The flume record holds a number that is not finite"},
      {"newer version whose record grows past its count",
       [&] {
         auto b = good;
         // A newer version trusts the record length stored at record offset 62. With 1060, the
         // count would start at 2 + 1060 = 1062 in a 1064-byte file.
         PutI16(b, 0, 9);
         PutI32(b, 2 + 62, 1060);  // the count would stand at 1062, two bytes before the end
         return b;
       },
       "error # 62  File ends inside the number of measured points"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("damaged.flm");
    // Each case overwrites the same path, so no damaged bytes from an earlier case remain.
    WriteBytes(path, c.bytes());
    RecordingUi ui;
    EXPECT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Refused);
    EXPECT_EQ(ui.Messages(), (std::vector<std::string>{
                                 c.firstMessage, "An error occurred while attempting to load " + path +
                                                     ".  The file does not appear to be a valid Trovalin (*.Flm) file."}));
    EXPECT_EQ(ui.Icons(), (std::vector<MessageIcon>{MessageIcon::None, MessageIcon::Information}));
    ExpectLoadingShown(ui);
    ExpectDocumentUntouched();
  }
}

TEST_F(FlumeFileIOTest, LoadMakesTheFileTheOpenFlume) {
  // A folder deep enough that the flume name has to be shortened.
  const std::string dir = folder_ + "/district of the northern canals/laterals and drains";
  fs::create_directories(dir);
  const std::string path = dir + "/lateral 7.flm";
  // The v8_all_fields fixture is loaded, and ReadExpected gives the values it is known to hold.
  fs::copy_file(FlmFixturePath("v8_all_fields"), path);
  const ExpectedFlume expected = ReadExpected("v8_all_fields");

  RecordingUi ui;
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
  EXPECT_TRUE(ui.Messages().empty());
  ExpectLoadingShown(ui);

  const FlumeDocument& doc = Document();
  // A path of 60 characters or fewer would not be abbreviated, so the name check below would prove
  // nothing.
  ASSERT_GT(path.size(), 60u);
  // The name stored in the file is replaced by the abbreviated path it was opened from.
  EXPECT_EQ(doc.SavedFlume.FlumeName.Trimmed(), AbbreviatePath(path, 60));
  EXPECT_EQ(doc.CurrentFlume.FlumeName, doc.SavedFlume.FlumeName);
  // The saved copy is the file as read, with the file's own tailwater depths.
  FlumeRecord asRead = doc.SavedFlume;
  // The name is put back to what the fixture stores, fitted to 60 characters, so every other field
  // can be compared with the file as read.
  asRead.FlumeName = FitToWidth("C:\\Flumes\\Canal 7\\Weir.Flm", 60);
  ExpectRecordMatches(asRead, expected);
  // The open flume has them recomputed.
  FlumeRecord recomputed = doc.SavedFlume;
  const float atQmin = ComputeTailwaterDepth(recomputed, recomputed.Qmin);
  const float atQmax = ComputeTailwaterDepth(recomputed, recomputed.Qmax);
  EXPECT_EQ(doc.CurrentFlume.TailwaterAtQmin, atQmin);
  EXPECT_EQ(doc.CurrentFlume.TailwaterAtQmax, atQmax);
  recomputed.TailwaterAtQmin = atQmin;
  recomputed.TailwaterAtQmax = atQmax;
  EXPECT_TRUE(doc.CurrentFlume == recomputed);

  ExpectPointsMatch(doc.MeasuredData, expected);
  EXPECT_TRUE(doc.SavedMeasuredData == doc.MeasuredData);
  EXPECT_EQ(doc.CurrentFlumePath, path);
  EXPECT_FALSE(doc.FlumeUntitled);
  EXPECT_FALSE(doc.FlumeModified);
  EXPECT_FALSE(doc.DescriptionWarningShown);
  // The last folder becomes the file's folder, with a trailing slash.
  EXPECT_EQ(App().LastFolder, dir + "/");
  // Display units of the flume: feet, cubic feet per second, feet per second.
  EXPECT_EQ(Units().LengthUnit, 1);
  EXPECT_EQ(Units().DischargeUnit, 2);
  EXPECT_EQ(Units().VelocityUnit, 1);
  EXPECT_EQ(Units().LengthFactor, Tables().LengthFactors(1));
  EXPECT_EQ(Units().DischargeFactor, Tables().DischargeFactors(2));
  EXPECT_EQ(Units().VelocityFactor, Tables().VelocityFactors(1));
}

TEST_F(FlumeFileIOTest, StaleStoredDepthsMakeTheOpenedFlumeChanged) {
  const std::string path = PathOf("stale.flm");
  fs::copy_file(FlmFixturePath("v8_all_fields"), path);
  RecordingUi ui;
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
  FlumeDocument& doc = Document();
  // The check below is only meaningful if the fixture's stored Qmax depth differs from the
  // recomputed one.
  ASSERT_NE(doc.CurrentFlume.TailwaterAtQmax, doc.SavedFlume.TailwaterAtQmax) << "the fixture's depth is stale";
  EXPECT_TRUE(CheckFlumeChanged(doc.CurrentFlume, doc.SavedFlume, doc.MeasuredData, doc.SavedMeasuredData));
  // Once the check finds the design changed, the revision stands one above the stored value.
  EXPECT_EQ(doc.CurrentFlume.Revision, 18);  // stored 17
}

TEST_F(FlumeFileIOTest, NewerVersionLoadsAfterItsMessage) {
  const std::string path = PathOf("newer.flm");
  fs::copy_file(FlmFixturePath("v9_grown_record"), path);
  RecordingUi ui;
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
  // The newer-version notice is the only message, and it ends with the ProductWebAddress from
  // SetUp.
  EXPECT_EQ(ui.Messages(),
            std::vector<std::string>{
                path +
                " was created by a newer version of Trovalin.  The file was successfully loaded, but data pertaining "
                "to new features are ignored.  The newest version of Trovalin is available at "
                "https://example.org/trovalin/download"});
  EXPECT_EQ(ui.Icons(), std::vector<MessageIcon>{MessageIcon::Information});
  // Points are still read at the place the grown record's length field gives.
  ExpectPointsMatch(Document().MeasuredData, ReadExpected("v9_grown_record"));
}

TEST_F(FlumeFileIOTest, OldVersionOpensUnchanged) {
  // Its depths are recomputed by the upgrade already, so opening finds nothing to change.
  const std::string path = PathOf("old.flm");
  fs::copy_file(FlmFixturePath("v3_method3"), path);
  RecordingUi ui;
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
  FlumeDocument& doc = Document();
  // The version-3 upgrade sets the tailwater method to 2 and recomputes the depths, so the saved
  // and current copies agree and the revision stays at 17.
  EXPECT_EQ(doc.CurrentFlume.TailwaterMethod, 2);
  EXPECT_FALSE(CheckFlumeChanged(doc.CurrentFlume, doc.SavedFlume, doc.MeasuredData, doc.SavedMeasuredData));
  EXPECT_EQ(doc.CurrentFlume.Revision, 17);
}

// A crest type of neither kind is read as the stationary crest it is taken
// for: the flume it describes is the one opened, so it opens unchanged, and
// its first save keeps the revision and stores the known code.
TEST_F(FlumeFileIOTest, CrestOfNoKnownTypeOpensUnchangedAsStationary) {
  // The version-8 fixture stores 0; a version-3 file that opens unchanged is
  // given 0, and then -7.
  const struct {
    const char* fixture;
    // The crest type sits at record offset 376 in version 8 and 372 in version 3; the 2 is added
    // for the version field.
    std::size_t offset;  // of the crest type in that version's record
    int16_t code;
  } files[] = {{"code_crest_type_0", 376, 0}, {"v3_method3", 372, 0}, {"v3_method3", 372, -7}};
  for (const auto& [fixture, offset, code] : files) {
    SCOPED_TRACE(std::string(fixture) + " with crest type " + std::to_string(code));
    const std::string path = PathOf(std::string(fixture) + ".flm");
    std::vector<uint8_t> bytes = ReadBytes(FlmFixturePath(fixture));
    PutI16(bytes, 2 + offset, code);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ASSERT_TRUE(out.good());
    }
    RecordingUi ui;
    ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
    FlumeDocument& doc = Document();
    EXPECT_EQ(doc.CurrentFlume.CrestType, StationaryCrest);
    EXPECT_EQ(doc.SavedFlume.CrestType, StationaryCrest);
    EXPECT_FALSE(CheckFlumeChanged(doc.CurrentFlume, doc.SavedFlume, doc.MeasuredData, doc.SavedMeasuredData));
    const int16_t revision = doc.CurrentFlume.Revision;
    std::string error;
    // The load set CurrentFlumePath to the file, so the save writes back over it.
    ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
    EXPECT_EQ(doc.CurrentFlume.Revision, revision);
    // Every save uses the version-8 layout, so the crest type is read at 2 + 376 even for a
    // version-3 source.
    EXPECT_EQ(I16At(ReadBytes(path), 2 + 376), StationaryCrest);  // the version-8 place
  }
}

// A file with a code outside its table opens with the code kept (a crest
// type made known), saves it back, and what the save wrote opens and saves
// again to the same bytes. A version-8 file comes back as it was but for the
// name, which is the path, and a crest type made known.
TEST_F(FlumeFileIOTest, CodesOutsideTheirTablesOpenAndSaveBack) {
  // Each slot names a field, its record offset and an accessor to its int16 value; FindSlot looks
  // one up by the fixture's field name.
  const auto slots = FlumeFieldSlots();
  for (const KeptCodeFixture& k : KeptCodeFixtures()) {
    SCOPED_TRACE(std::string(k.fixture) + ", " + k.field);
    const FieldSlot* slot = FindSlot(slots, k.field);
    ASSERT_NE(slot, nullptr);
    const std::string path = PathOf(std::string(k.fixture) + ".flm");
    // copy_file fails when the target already exists, and fixtures can share a name across
    // entries.
    fs::remove(path);
    fs::copy_file(FlmFixturePath(k.fixture), path);
    const std::vector<uint8_t> original = ReadBytes(path);

    RecordingUi ui;
    ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded) << testing::PrintToString(ui.Messages());
    EXPECT_EQ(ui.Messages().size(), k.version > 8 ? 1u : 0u);  // only the newer-version notice
    FlumeDocument& doc = Document();
    // Opened() is the value the field must hold after opening: the stored code, or the stationary
    // code for a crest type made known.
    EXPECT_EQ(*slot->i16(doc.CurrentFlume), k.Opened());

    std::string error;
    ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
    const std::vector<uint8_t> saved = ReadBytes(path);
    FlumeRecord reread = DecodeFlumeFile(saved, ComputeTailwaterDepth).Record;
    EXPECT_EQ(*slot->i16(reread), k.Opened());
    // A version-8 save must differ from the original only in bytes 2 to 61, which hold the path
    // padded with spaces to 60, and in the slot's value. That is why the comparison starts at byte
    // 62 against the original with the slot patched.
    if (k.version == 8) {
      ASSERT_EQ(saved.size(), original.size());
      std::string name = AbbreviatePath(path, 60);
      name.resize(60, ' ');
      EXPECT_EQ(std::string(saved.begin() + 2, saved.begin() + 62), name);
      std::vector<uint8_t> expected = original;
      PutI16(expected, 2 + static_cast<std::size_t>(slot->offset), static_cast<int16_t>(k.Opened()));
      EXPECT_TRUE(std::equal(saved.begin() + 62, saved.end(), expected.begin() + 62))
          << "the save changed more than the name";
    }

    // A second open and save must give the same bytes, so the written file is a fixed point.
    ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
    ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
    EXPECT_EQ(ReadBytes(path), saved);
  }
}

// The scripted input answers the new-flume prompt. The flume is left untitled and modified, with
// no measured points and its path already set, as a new document would be before its first save.
void StartNewFlume(const std::string& path) {
  ScriptedUserInterface quiet;
  quiet.AnswerInput(std::string("Test flume"));
  FlumeDocument& doc = Document();
  SetNewFlumeDefaults(doc.CurrentFlume, quiet);
  doc.SavedFlume = doc.CurrentFlume;
  doc.MeasuredData = EmptyMeasuredData();
  doc.SavedMeasuredData = EmptyMeasuredData();
  doc.CurrentFlumePath = path;
  doc.FlumeUntitled = true;
  doc.FlumeModified = true;
}

TEST_F(FlumeFileIOTest, NewFlumeIsWrittenInTheVersion8Layout) {
  const std::string path = PathOf("new.flm");
  StartNewFlume(path);
  RecordingUi ui;
  std::string error;
  ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(ui.modalStatus, std::vector<std::string>{"Flume Saved"});
  EXPECT_EQ(ui.modalSeconds, std::vector<double>{0.5});

  const FlumeDocument& doc = Document();
  // A first save gives revision 1, and the name is taken from the path.
  EXPECT_EQ(doc.CurrentFlume.Revision, 1);
  EXPECT_EQ(doc.CurrentFlume.RecordLength, 1042);
  EXPECT_EQ(doc.CurrentFlume.FlumeName.Trimmed(), path);
  EXPECT_FALSE(doc.FlumeModified);
  EXPECT_TRUE(doc.SavedFlume == doc.CurrentFlume);
  EXPECT_TRUE(doc.SavedMeasuredData == doc.MeasuredData);
  EXPECT_EQ(FlumeWindowCaption(doc.CurrentFlume), "Trovalin32 - " + path);

  const std::vector<uint8_t> file = ReadBytes(path);
  // 1056 is 2 for the version, 1042 for the record, 4 for the count and 8 for the single zero
  // point.
  ASSERT_EQ(file.size(), 1056u);  // no measurements: one 0/0 point
  EXPECT_EQ(I16At(file, 0), 8);
  ExpectFieldsAtTheirOffsets(doc.CurrentFlume, file);
  EXPECT_EQ(I16At(file, 2 + 60), 1);       // revision
  EXPECT_EQ(I32At(file, 2 + 62), 1042);    // record length
  EXPECT_EQ(F32At(file, 2 + 322), 1.0f);   // channel depth of a new flume
  EXPECT_EQ(I16At(file, 2 + 902), 2);      // tailwater method
  EXPECT_EQ(F32At(file, 2 + 1036), 1.0f);  // totalizing duration
  // Even with no measurements, the count is 1 followed by one 0/0 point.
  EXPECT_EQ(I32At(file, 1044), 1);
  EXPECT_EQ(F32At(file, 1048), 0.0f);
  EXPECT_EQ(F32At(file, 1052), 0.0f);
}

TEST_F(FlumeFileIOTest, SavedFlumeReopensUnchanged) {
  const std::string path = PathOf("round trip.flm");
  FlumeDocument& doc = Document();
  doc.CurrentFlume = DistinctRecord();
  doc.CurrentFlume.Revision = 40;
  doc.CurrentFlume.TailwaterMethod = 2;
  doc.CurrentFlume.TailwaterPointLevels[1] = 0.3f;
  doc.CurrentFlume.TailwaterPointFlows[1] = 0.2f;
  doc.CurrentFlume.TailwaterPointLevels[2] = 0.9f;
  doc.CurrentFlume.TailwaterPointFlows[2] = 1.4f;
  doc.CurrentFlume.Qmin = 0.15f;
  doc.CurrentFlume.Qmax = 1.2f;
  // As the editors leave it: the depths follow the tailwater data.
  doc.CurrentFlume.TailwaterAtQmin = ComputeTailwaterDepth(doc.CurrentFlume, doc.CurrentFlume.Qmin);
  doc.CurrentFlume.TailwaterAtQmax = ComputeTailwaterDepth(doc.CurrentFlume, doc.CurrentFlume.Qmax);
  ASSERT_GT(doc.CurrentFlume.TailwaterAtQmax, 0);
  // With the saved copy equal to the current one, the save finds no design change and keeps
  // revision 40.
  doc.SavedFlume = doc.CurrentFlume;
  doc.MeasuredData = SomePoints(6);
  doc.SavedMeasuredData = doc.MeasuredData;
  doc.CurrentFlumePath = path;

  RecordingUi ui;
  std::string error;
  ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
  const FlumeRecord written = doc.CurrentFlume;
  // The revision is settled before the name is taken from the path; Save As names the flume first.
  EXPECT_EQ(written.Revision, 40);
  const MeasuredPointList writtenPoints = doc.MeasuredData;

  // The fields are cleared, so equality below proves the load filled them from the file.
  doc.CurrentFlume = FlumeRecord{};  // as after closing
  doc.MeasuredData = EmptyMeasuredData();
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
  EXPECT_TRUE(doc.CurrentFlume == written);
  EXPECT_TRUE(doc.SavedFlume == written);
  EXPECT_TRUE(doc.MeasuredData == writtenPoints);
  EXPECT_FALSE(doc.FlumeModified);
  EXPECT_FALSE(CheckFlumeChanged(doc.CurrentFlume, doc.SavedFlume, doc.MeasuredData, doc.SavedMeasuredData));
  EXPECT_EQ(doc.CurrentFlume.Revision, 40);
}

TEST_F(FlumeFileIOTest, RevisionRisesOnlyWithDesignChanges) {
  const std::string path = PathOf("revisions.flm");
  StartNewFlume(path);
  FlumeDocument& doc = Document();
  std::string error;
  RecordingUi ui;
  struct Step {
    const char* what;
    std::function<void()> edit;
    int16_t revision;
  };
  // Only changes to the design raise the revision. A unit code and the measured points are saved
  // without raising it, and an unedited save keeps it. The file's own revision field at 2 + 60
  // must match each time.
  const std::vector<Step> steps = {
      {"first save of a new flume", [] {}, 1},
      {"saved again without edits", [] {}, 1},
      {"a dimension changed", [&] { doc.CurrentFlume.ControlLength += 0.5f; }, 2},
      {"saved again", [] {}, 2},
      {"units only", [&] { doc.CurrentFlume.LengthUnitCode = 3; }, 2},
      {"measured points only", [&] { doc.MeasuredData = SomePoints(2); }, 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.edit();
    ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
    EXPECT_EQ(doc.CurrentFlume.Revision, s.revision);
    EXPECT_EQ(I16At(ReadBytes(path), 2 + 60), s.revision);
  }
}

// A box that commits while "Flume Saved" stands (its window lets events
// run) changes the flume after the file was written: the saved copies hold
// what the file holds, so the flume counts as changed and the next save
// writes the new value under the next revision.
TEST_F(FlumeFileIOTest, SavedCopiesAreWhatWasWrittenWhateverCommitsDuringTheStatusWindow) {
  const std::string path = PathOf("late commit.flm");
  StartNewFlume(path);
  FlumeDocument& doc = Document();
  std::string error;
  RecordingUi quiet;

  // The commit runs inside StatusModal, after the file is written and the saved copies are taken,
  // as a box committing while the status window stands would.
  class CommittingUi : public RecordingUi {
   public:
    std::function<void()> commit;
    void StatusModal(std::string_view text, double seconds) override {
      RecordingUi::StatusModal(text, seconds);
      if (commit) commit();
    }
  };
  const float sill = doc.CurrentFlume.SillHeight;
  struct Case {
    const char* what;
    std::function<void()> commit;
    int raise;  // of the revision, once the change is checked
  };
  const std::vector<Case> cases = {
      {"a design value", [&] { doc.CurrentFlume.SillHeight = sill + 0.15f; }, 1},
      {"a measured point", [&] { doc.MeasuredData = SomePoints(2); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same sill height and empty points, and a quiet save first makes
    // file and copies agree.
    doc.CurrentFlume.SillHeight = sill;
    doc.MeasuredData = EmptyMeasuredData();
    ASSERT_TRUE(WriteFlumeFile(error, quiet)) << error;
    // Only the design-value case expects a raise, because CheckFlumeChanged raises the revision
    // for a design change and not for measured points.
    const int revisionAfter = doc.CurrentFlume.Revision + c.raise;

    CommittingUi ui;
    ui.commit = c.commit;
    ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
    ASSERT_EQ(ui.modalStatus, std::vector<std::string>{"Flume Saved"});
    // Encoding the saved copies must give the file's exact bytes, proving they are a copy taken
    // before the late commit.
    EXPECT_EQ(EncodeFlumeFile(doc.SavedFlume, doc.SavedMeasuredData), ReadBytes(path));
    EXPECT_FALSE(doc.FlumeModified);
    EXPECT_TRUE(CheckFlumeChanged(doc.CurrentFlume, doc.SavedFlume, doc.MeasuredData, doc.SavedMeasuredData))
        << "Close must ask";
    EXPECT_EQ(doc.CurrentFlume.Revision, revisionAfter);

    // Saved again, the file holds the late value, under its own revision.
    ASSERT_TRUE(WriteFlumeFile(error, quiet)) << error;
    // The file now holds the late value. The design case writes it under the raised revision.
    EXPECT_EQ(EncodeFlumeFile(doc.CurrentFlume, doc.MeasuredData), ReadBytes(path));
    EXPECT_EQ(I16At(ReadBytes(path), 2 + 60), revisionAfter);
    EXPECT_FALSE(CheckFlumeChanged(doc.CurrentFlume, doc.SavedFlume, doc.MeasuredData, doc.SavedMeasuredData));
  }
}

// Names are sorted, so the listing can be compared with a fixed list.
std::vector<std::string> FolderListing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FlumeFileIOTest, FailedSaveKeepsTheOldFileAndTheSavedCopies) {
  const std::string path = PathOf("kept.flm");
  StartNewFlume(path);
  FlumeDocument& doc = Document();
  std::string error;
  RecordingUi ui;
  ASSERT_TRUE(WriteFlumeFile(error, ui));
  const std::vector<uint8_t> before = ReadBytes(path);
  const FlumeRecord savedBefore = doc.SavedFlume;

  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string error;
  };
  // A non-finite value is refused before any file is touched. A missing folder, a folder and a
  // pipe at the path fail with the system's text, or with the FIFO text for the pipe.
  const std::vector<Case> cases = {
      {"a value that is not a number", [&] { doc.CurrentFlume.SillHeight = std::nanf(""); },
       "The flume record holds a number that is not finite"},
      {"a folder that does not exist", [&] { doc.CurrentFlumePath = folder_ + "/gone/kept.flm"; },
       std::strerror(ENOENT)},
      {"a folder in place of the file", [&] {
         fs::create_directory(PathOf("folder.flm"));
         doc.CurrentFlumePath = PathOf("folder.flm");
       },
       std::strerror(EISDIR)},
      {"a named pipe in place of the file", [&] {
         ::mkfifo(PathOf("pipe.flm").c_str(), 0600);
         doc.CurrentFlumePath = PathOf("pipe.flm");
       },
       "Is a named pipe (FIFO), not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case restarts from the saved copy with one design change and the good path, so a
    // failure is caused only by that case's spoil step.
    doc.CurrentFlume = savedBefore;
    doc.CurrentFlume.SillHeight += 0.1f;
    doc.CurrentFlumePath = path;
    doc.FlumeModified = true;
    c.spoil();
    RecordingUi failing;
    // A failed save shows no "Flume Saved", keeps the flume modified and keeps both the saved copy
    // and the file's bytes.
    EXPECT_FALSE(WriteFlumeFile(error, failing));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(failing.modalStatus.empty());
    EXPECT_TRUE(doc.FlumeModified);
    EXPECT_TRUE(doc.SavedFlume == savedBefore);
    EXPECT_EQ(ReadBytes(path), before);
  }
  // The folder and the pipe were made by the cases; any other name would be a leftover temporary
  // file.
  EXPECT_EQ(FolderListing(folder_), (std::vector<std::string>{"folder.flm", "kept.flm", "pipe.flm"}))
      << "no temporary file left";
}

// Failures that the test program itself must not meet: a save over a file
// the user may not write, and one past the file-size limit (whose signal
// would end the program). Each runs in a child process, which answers 0 when
// the save was refused with the system's text and took no saved copies.
TEST_F(FlumeFileIOTest, ReadOnlyFilesAndFileSizeLimitsRefuseTheSave) {
  struct Case {
    const char* what;
    std::function<bool()> restrict;
    int error;
  };
  const std::vector<Case> cases = {
      {"a read-only file in a writable folder", [] { return test::BecomeOrdinaryUser(); }, EACCES},
      {"a file-size limit below the flume's size", [] { return test::LimitFileSize(600); }, EFBIG},
  };
  ::chmod(folder_.c_str(), 0777);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("kept.flm");
    fs::remove(path);
    StartNewFlume(path);
    std::string error;
    RecordingUi ui;
    ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
    // Only the first case makes the file read-only. In the second, 600 bytes is below the 1056 a
    // new flume needs.
    if (c.error == EACCES) ::chmod(path.c_str(), 0444);
    const std::vector<uint8_t> before = ReadBytes(path);
    FlumeDocument& doc = Document();
    doc.CurrentFlume.SillHeight += 0.1f;
    doc.FlumeModified = true;
    // The child answers 100 if it could not take the restriction, 1 if the save succeeded, 2 for a
    // different error text and 3 if the flag or saved copy changed. Only 0 passes.
    const int answer = RunInChild([&] {
      if (!c.restrict()) return 100;
      const FlumeRecord savedBefore = doc.SavedFlume;
      RecordingUi failing;
      std::string text;
      if (WriteFlumeFile(text, failing)) return 1;
      if (text != std::strerror(c.error)) return 2;
      if (!doc.FlumeModified || !(doc.SavedFlume == savedBefore)) return 3;
      return 0;
    });
    EXPECT_EQ(answer, 0);
    // Checked from the parent: the file kept its bytes, and nothing else was left in the folder.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderListing(folder_), std::vector<std::string>{"kept.flm"}) << "no temporary file left";
    ::chmod(path.c_str(), 0644);
  }
}

TEST_F(FlumeFileIOTest, ReplacingKeepsPermissionsAndFollowsLinks) {
  const std::string target = PathOf("real.flm");
  const std::string link = PathOf("link.flm");
  WriteBytes(target, {1, 2, 3});
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

  const std::vector<uint8_t> bytes = {9, 8, 7, 6};
  // Replacing through the link must write the target and leave the link a link. It must keep the
  // target's 0640 mode and leave no temporary file.
  ReplaceFileAtomically(link, bytes);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), bytes);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderListing(folder_), (std::vector<std::string>{"link.flm", "real.flm"}));

  // A new file gets the usual permissions, not the private ones of a temporary file.
  const mode_t mask = ::umask(022);
  ReplaceFileAtomically(PathOf("fresh.flm"), bytes);
  ::umask(mask);
  ASSERT_EQ(::stat(PathOf("fresh.flm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A save in place of a flume file that was killed before it had written the
// file to its end leaves the whole flume it was saving in a staged copy.
// Opening the file then says so, with the copy's place and time. No opens the
// file as it is and keeps the copy; Yes opens the copy as the flume of that
// file, changed until it is saved. Saved unchanged, the file holds the copy's
// very bytes, the copy goes, and the file opens without a question.
TEST_F(FlumeFileIOTest, AFileWhoseSaveWasCutShortOffersTheFlumeOfThatSave) {
  const std::string state = PathOf("state");
  // Staged copies are kept under this state folder for the test's lifetime.
  const StateHome home(state);
  const std::string path = PathOf("canal.flm");
  fs::copy_file(FlmFixturePath("v8_all_fields"), path);
  // A hard link shares the file, so after the final save both names must show the new bytes, which
  // proves the save wrote the same file rather than a new one.
  ASSERT_EQ(::link(path.c_str(), PathOf("same canal.flm").c_str()), 0);  // saved in place
  {
    RecordingUi quiet;
    ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, quiet), FlumeLoadResult::Loaded);
  }
  const std::string before = Document().CurrentFlume.Description.Trimmed();
  FlumeRecord meant = Document().CurrentFlume;
  meant.Description = "the flume that was being saved";
  const std::vector<uint8_t> bytes = EncodeFlumeFile(meant, Document().MeasuredData);
  const std::vector<uint8_t> old = ReadFileBytes(path);
  // KillSaveAtWrite interrupts the save the lambda performs partway through writing. The file must
  // keep its old bytes, and the staged copy must hold the full flume.
  ASSERT_TRUE(KillSaveAtWrite(path, 1, state, [&] { (void)ReplaceFileContents(path, bytes); }));
  EXPECT_TRUE(ReadFileBytes(path) == old);
  const std::vector<StagedCopy> copies = StagedCopiesOf(path);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(ReadFileBytes(copies[0].Path) == bytes);
  // The time is formatted in local time with %x %X, as the question shows it.
  std::tm local{};
  localtime_r(&copies[0].Time, &local);
  char written[128];
  // strftime returns the length written, which is used to terminate the string.
  written[std::strftime(written, sizeof written, "%x %X", &local)] = 0;
  const std::vector<std::string> question = {
      "A save of " + path + " was cut short, so the file may be incomplete.  The whole flume it was saving is kept in " +
      copies[0].Path + ", written " + written + ".  Do you want to open that copy?"};

  // No is answered first, so the copy is still there when Yes is answered. Either way the path
  // stays the file's, the file is not seen as changed on disk, and one staged copy remains.
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    RecordingUi ui;
    ui.Answer(answer);
    ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
    EXPECT_EQ(ui.Messages(), question);
    EXPECT_EQ(ui.Icons(), std::vector<MessageIcon>{MessageIcon::Exclamation});
    const FlumeDocument& doc = Document();
    EXPECT_EQ(doc.CurrentFlume.Description.Trimmed(),
              answer == MessageAnswer::Yes ? "the flume that was being saved" : before);
    EXPECT_EQ(doc.FlumeModified, answer == MessageAnswer::Yes);
    EXPECT_EQ(doc.CurrentFlumePath, path);
    EXPECT_FALSE(FlumeFileChangedOnDisk(doc));
    EXPECT_EQ(StagedCopiesOf(path).size(), 1u);
  }
  std::string error;
  RecordingUi ui;
  // The document holds the copy's flume from the Yes answer, so this save writes its bytes and
  // removes the copy.
  ASSERT_TRUE(WriteFlumeFile(error, ui)) << error;
  EXPECT_TRUE(ReadFileBytes(path) == bytes);
  EXPECT_TRUE(ReadFileBytes(PathOf("same canal.flm")) == bytes);  // still one file
  EXPECT_TRUE(StagedCopiesOf(path).empty());
  RecordingUi again;
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, again), FlumeLoadResult::Loaded);
  // With the copy gone, the next open asks nothing.
  EXPECT_TRUE(again.Messages().empty());
}

TEST_F(FlumeFileIOTest, ReadFileBytesReportsTheSystemError) {
  try {
    ReadFileBytes(PathOf("missing.flm"));
    ADD_FAILURE() << "read a missing file";
  } catch (const FlumeFileError& e) {
    // The error carries both a program error number and the system's text.
    EXPECT_EQ(e.Number(), FileErrNotFound);
    EXPECT_STREQ(e.what(), std::strerror(ENOENT));
  }
}

}  // namespace
