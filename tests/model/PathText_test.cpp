#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp1252.h"
#include "model/FixedText.h"
#include "model/PathText.h"

using namespace trovalin;

namespace {

struct Case {
  std::string path;
  std::string expected;
};

TEST(AbbreviatePath, ShortensToTheDriveAndTheTailFromASeparator) {
  const std::string nearlySixty = "C:\\Flumes\\Irrigation district\\Laterals\\North\\Weir_12a.Flm";  // 57 characters
  const std::vector<Case> cases = {
      {"", ""},
      {"Untitled.Flm", "Untitled.Flm"},
      {nearlySixty, nearlySixty},
      {std::string(60, 'x'), std::string(60, 'x')},
      // 69 characters: the last 55 begin inside "Laterals", so the tail starts at the next "\".
      {"C:\\Flumes\\Irrigation district 2024\\Laterals\\North branch\\Weir_12a.Flm",
       "C:...\\Laterals\\North branch\\Weir_12a.Flm"},
      {"/home/engineer/projects/irrigation district/laterals/north/weir_12a.flm",
       "/h.../irrigation district/laterals/north/weir_12a.flm"},
      // No separator among the last 55 characters: all of them are kept.
      {"C:\\" + std::string(70, 'f') + ".flm", "C:..." + std::string(51, 'f') + ".flm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string got = AbbreviatePath(c.path, 60);
    EXPECT_EQ(got, c.expected);
    EXPECT_LE(Utf8Length(got), 60u);
  }
}

TEST(AbbreviatePath, NeverLongerThanTheLimitWhateverTheLength) {
  // Folders of varied lengths so that the cut falls everywhere.
  std::string path = "D:";
  for (int i = 0; path.size() < 300; ++i) {
    path += (i % 2 ? "/" : "\\") + std::string(static_cast<std::size_t>(1 + i % 13), static_cast<char>('a' + i % 26));
    const std::string got = AbbreviatePath(path, 60);
    if (path.size() <= 60) {
      EXPECT_EQ(got, path);
    } else {
      EXPECT_LE(got.size(), 60u) << path;
      EXPECT_EQ(got.substr(0, 5), "D:...");
      EXPECT_EQ(path.substr(path.size() - (got.size() - 5)), got.substr(5)) << "the tail is the path's own end";
    }
  }
}

TEST(AbbreviatePath, CountsCharactersSoTheNameFitsItsField) {
  // 70 characters, many of them two bytes long in UTF-8.
  std::string path = "C:\\Débits\\Réglage";
  while (Utf8Length(path) < 66) path += "é";
  path += "\\ü.flm";
  ASSERT_EQ(Utf8Length(path), 72u);
  const std::string got = AbbreviatePath(path, 60);
  EXPECT_LE(Utf8Length(got), 60u);
  EXPECT_EQ(got, "C:...\\ü.flm") << "the last 55 characters hold only the file's own separator";
  const FixedText<60> name(got);
  EXPECT_EQ(name.Trimmed(), got);  // nothing cut off when stored in the record
}

}  // namespace
