/*
 * Checks LoadInstallationConfig, which reads an INI-style file into the App() and Installation()
 * globals. It joins repeated keys with a newline, skips comment lines, fills numbered links,
 * credits and captions, and keeps built-in values for anything left out. A missing file returns
 * false and resets values from an earlier load to their built-ins. The shipped configuration must
 * give every link and credit a value.
 */
#include "model/Installation.h"

#include <gtest/gtest.h>

#include <string>

#include "model/AppState.h"
#include "platform/TempFolder.h"

namespace trovalin {
namespace {

TEST(Installation, ReadsTheShippedFileAndFallsBackWithoutIt) {
  test::TempFolder dir;
  // The two Contact lines become one value joined by "\n". The digit in Link2, Credit3 and
  // YeltCaption1 selects the array slot.
  const std::string path = dir.Write("Trovalin.conf",
                                     "; comment\n[Support]\nContact=Line one\nContact=Line two\n"
                                     "WebAddress=https://example.net/get\n"
                                     "[About]\nLink2Text=Qir\nLink2Address=https://qir.example.net/\n"
                                     "Credit3=Testing\nYeltCaption1=Lab\n");
  ASSERT_TRUE(LoadInstallationConfig(path));
  EXPECT_EQ(App().SupportContact, "Line one\nLine two");
  EXPECT_EQ(App().ProductWebAddress, "https://example.net/get");
  EXPECT_EQ(Installation().Links[2].Text, "Qir");
  EXPECT_EQ(Installation().Links[2].Address, "https://qir.example.net/");
  EXPECT_EQ(Installation().Credits[3], "Testing");
  EXPECT_EQ(Installation().YeltCaption[1], "Lab");
  // What the file leaves out keeps its built-in value.
  EXPECT_EQ(Installation().Links[0].Address, "https://trovalin.example.org/");

  // Loading a missing file also drops the values read above, which Links[2].Address going back to
  // its built-in shows.
  EXPECT_FALSE(LoadInstallationConfig(dir.File("missing.conf")));
  EXPECT_EQ(App().SupportContact, "the Trovalin support desk\nsupport@trovalin.example.org");
  EXPECT_EQ(App().ProductWebAddress, "https://trovalin.example.org/download/");
  EXPECT_EQ(Installation().Links[2].Address, "https://qir.example.org/");
}

TEST(Installation, TheShippedFileHoldsEveryValue) {
  // The shipped file lies two folders above the fixtures directory, under resources/runtime.
  const std::string shipped = std::string(TROVALIN_FIXTURES_DIR) + "/../../resources/runtime/Trovalin.conf";
  ASSERT_TRUE(LoadInstallationConfig(shipped));
  EXPECT_FALSE(App().SupportContact.empty());
  EXPECT_EQ(App().ProductWebAddress.rfind("https://", 0), 0u);
  for (const WebLink& l : Installation().Links) {
    EXPECT_FALSE(l.Text.empty());
    EXPECT_EQ(l.Address.rfind("https://", 0), 0u) << l.Address;
  }
  for (const std::string& c : Installation().Credits) EXPECT_FALSE(c.empty());
}

}  // namespace
}  // namespace trovalin
