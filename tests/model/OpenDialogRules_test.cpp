/*
 * Checks the open dialog's rules: which mounted volumes the drive list offers and in what order,
 * which offered root a folder falls under, that each volume keeps its own last folder, how typed
 * text splits into a folder and a name, and which typed text refilters the list at once. Each test
 * passes plain values and compares the results, so no dialog or file system is involved.
 */
#include "model/OpenDialogRules.h"

#include <gtest/gtest.h>

namespace trovalin {
namespace {

TEST(OpenDialogVolumes, TheDriveListOffersTheUsersVolumesWithTheRootFirst) {
  // The list mixes pseudo file systems (proc, cgroup2, tmpfs, autofs) with real ones and repeats
  // "/home". The expected result drops the pseudo ones and the duplicate, puts "/" first, and
  // gives the rest in text order rather than mount order.
  const std::vector<MountedVolume> mounted = {
      {"/home", "ext4"},          {"/proc", "proc"},         {"/", "ext4"},
      {"/sys/fs/cgroup", "cgroup2"}, {"/run/media/ann/STICK", "vfat"}, {"/run/user/1000", "tmpfs"},
      {"/dev/shm", "tmpfs"},      {"/mnt/data", "xfs"},      {"/home", "ext4"},
      {"/srv/share", "autofs"},
  };
  EXPECT_EQ(OfferedVolumeRoots(mounted),
            (std::vector<std::string>{"/", "/home", "/mnt/data", "/run/media/ann/STICK"}));
  // With nothing mounted that the user can use, the root is still there.
  EXPECT_EQ(OfferedVolumeRoots({{"/proc", "proc"}}), std::vector<std::string>{"/"});
}

TEST(OpenDialogVolumes, AFolderBelongsToTheLongestRootAboveIt) {
  const std::vector<std::string> roots = {"/", "/home", "/home/ann/net", "/mnt/data"};
  struct Case {
    const char* folder;
    int volume;
  };
  // The expected value is an index into roots. "/home/ann/network" shares its first characters
  // with "/home/ann/net" but still maps to "/home", and "/mnt/database" maps to "/", so a root
  // matches only when it ends at a separator.
  const Case cases[] = {
      {"/", 0},
      {"/etc", 0},
      {"/home", 1},
      {"/home/ann", 1},
      {"/home/ann/net", 2},
      {"/home/ann/net/canals", 2},
      {"/home/ann/network", 1},  // a name that merely begins like a root
      {"/mnt/database", 0},
      {"/mnt/data/flumes", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(VolumeOfFolder(roots, c.folder), c.volume) << c.folder;
  // When no "/" is among the roots, a folder outside every root gets -1.
  EXPECT_EQ(VolumeOfFolder({"/home", "/mnt"}, "/etc"), -1);
}

TEST(OpenDialogVolumes, EachVolumeRemembersItsLastFolder) {
  VolumeFolderMemory memory;
  EXPECT_EQ(memory.FolderOn("/home"), std::nullopt);
  memory.Remember("/home", "/home/ann/flumes");
  memory.Remember("/mnt/data", "/mnt/data/2024");
  // A second Remember for the same volume replaces the first, while other volumes keep theirs.
  memory.Remember("/home", "/home/ann/canals");
  EXPECT_EQ(memory.FolderOn("/home"), "/home/ann/canals");
  EXPECT_EQ(memory.FolderOn("/mnt/data"), "/mnt/data/2024");
}

TEST(OpenDialogNameBox, TheTextIsTakenApartIntoFolderAndName) {
  struct Case {
    const char* text;
    const char* folder;
    const char* name;
  };
  // Text without a separator gives an empty folder. Absolute text keeps its own folder. Relative
  // text is joined onto the current folder with one "/", and ".." stays unresolved. The folder
  // always keeps its trailing "/".
  const Case cases[] = {
      {"canal.flm", "", "canal.flm"},
      {"*.Flm", "", "*.Flm"},
      {"/data/flumes/canal.flm", "/data/flumes/", "canal.flm"},
      {"old/canal.flm", "/home/ann/old/", "canal.flm"},
      {"../", "/home/ann/../", ""},
      {"/", "/", ""},
      {"sub/dir/*.*", "/home/ann/sub/dir/", "*.*"},
  };
  for (const Case& c : cases) {
    const TypedName t = SplitTypedName(c.text, "/home/ann");
    EXPECT_EQ(t.Folder, c.folder) << c.text;
    EXPECT_EQ(t.Name, c.name) << c.text;
  }
  // The root as the current folder gets no second "/".
  EXPECT_EQ(SplitTypedName("etc/x.flm", "/").Folder, "/etc/");
}

TEST(OpenDialogNameBox, OnlyABarePatternChangesTheListAtOnce) {
  EXPECT_TRUE(IsBarePattern("*.*"));
  EXPECT_TRUE(IsBarePattern("canal?.Flm"));
  EXPECT_FALSE(IsBarePattern("canal.Flm"));
  EXPECT_FALSE(IsBarePattern("old/*.Flm"));
  EXPECT_FALSE(IsBarePattern(""));
  // Index 0 of the file-type list gives the program's own extension, and index 1 gives all files.
  EXPECT_EQ(FileTypePattern(0), "*.Flm");
  EXPECT_EQ(FileTypePattern(1), "*.*");
}

}  // namespace
}  // namespace trovalin
