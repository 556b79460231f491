#include "platform/FileAccess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/SaveFaults.h"
#include "platform/TempFolder.h"
#include "support/ChildProcess.h"
#include "support/SmallFileSystem.h"
#include "support/StateHome.h"

namespace trovalin {
namespace {

using test::kNobody;
using test::kNoGroup;
using test::ReadText;
using test::RunInChild;
using test::StateHome;
using test::TempFolder;
using test::Bytes;
using test::ExpectOnlyFile;
using test::StagedCopies;
using test::StatOf;

// An access ACL as the kernel keeps it (system.posix_acl_access, and the
// folder's default in system.posix_acl_default): a version, then per entry a
// tag, the permissions and the user or group it names.
constexpr uint16_t kAclUserObj = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclGroup = 0x08, kAclMask = 0x10,
                   kAclOther = 0x20;
struct AclEntry {
  uint16_t tag;
  uint16_t perm;  // 4 read, 2 write, 1 execute
  uint32_t id = 0xFFFFFFFF;
};
std::string AclBytes(std::initializer_list<AclEntry> entries) {
  std::string b;
  const auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return b;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[512];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// Whether the user, in a child process, may open the file with `flags`.
bool MayOpen(const std::string& path, uid_t uid, gid_t gid, int flags) {
  return RunInChild([&] {
           if (!test::BecomeUser(uid, gid)) return 100;
           const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
           if (fd < 0) return 1;
           ::close(fd);
           return 0;
         }) == 0;
}

// A new file gets the user's usual permissions, an old one keeps its own,
// whatever the temporary file had.
TEST(ReplaceFileContents, ANewFileTakesTheUmaskAnOldOneItsMode) {
  TempFolder dir;
  const std::string old = dir.Write("old.pdf", "x");
  ::chmod(old.c_str(), 0604);
  const int result = RunInChild([&] {
    ::umask(027);
    if (ReplaceFileContents(old, Bytes("y")) || ReplaceFileContents(dir.File("new.pdf"), Bytes("z"))) return 1;
    struct stat a {}, b {};
    if (::stat(old.c_str(), &a) != 0 || ::stat(dir.File("new.pdf").c_str(), &b) != 0) return 2;
    return (a.st_mode & 07777) == 0604 && (b.st_mode & 07777) == 0640 ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
}

// The folder would let the new file be renamed over it, but the file itself
// is read-only: the save is refused as writing it directly would be.
TEST(ReplaceFileContents, AReadOnlyFileIsRefusedAndKept) {
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string path = dir.Write("kept.flm", "the user's flume");
  ::chmod(path.c_str(), 0444);
  const int result = RunInChild([&] {
    if (!test::BecomeOrdinaryUser()) return 100;
    return ReplaceFileContents(path, Bytes("replaced")).Errno;
  });
  EXPECT_EQ(result, EACCES);
  EXPECT_EQ(ReadText(path), "the user's flume");
  ExpectOnlyFile(dir, "kept.flm");
}

// A replaced file keeps its owner, its group and its mode, whoever writes it.
// Only the superuser may give the new file to another owner; where the writer
// cannot, the file itself is written, as it is where the writer may not give
// it its group.
TEST(ReplaceFileContents, AReplacedFileKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "owners can be given only by the superuser";
  constexpr uid_t kOwner = 4101;  // someone else, as daemon would be
  constexpr gid_t kGroup = 4102;  // a group the writer may or may not be in, as users
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string state = dir.Path() + "/state";
  ASSERT_EQ(::mkdir(state.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(state.c_str(), 0777), 0);
  const struct {
    const char* writer;
    uid_t uid;
    bool inGroup;
    mode_t mode;
    bool inPlace;
  } cases[] = {
      {"the superuser", 0, false, 0664, false},
      {"a member of the group", kNobody, true, 0664, true},
      {"a user outside the group", kNobody, false, 0666, true},
      {"the owner outside the group", kOwner, false, 0646, true},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write("shared.flm", "old");
    ASSERT_EQ(::chown(path.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const ino_t inode = StatOf(path).st_ino;
    const int result = RunInChild([&] {
      if (c.uid != 0 && !test::BecomeUser(c.uid, kNoGroup, {c.inGroup ? kGroup : kNoGroup})) return 100;
      ::setenv("XDG_STATE_HOME", (state + "/" + std::to_string(c.uid)).c_str(), 1);
      return ReplaceFileContents(path, Bytes("new")).Errno;
    });
    EXPECT_EQ(result, 0) << c.writer;
    EXPECT_EQ(ReadText(path), "new") << c.writer;
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, kOwner) << c.writer;
    EXPECT_EQ(st.st_gid, kGroup) << c.writer;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.writer;
    EXPECT_EQ(st.st_ino == inode, c.inPlace) << c.writer;
    ExpectOnlyFile(dir, "shared.flm", {"state"});
    EXPECT_TRUE(StagedCopies(state + "/" + std::to_string(c.uid)).empty()) << c.writer;
  }
}

// A file's access ACL and its extended attributes go to the new file, and no
// one gets access the old file did not give: not the group, whose rights in
// the mode are the ACL's mask, nor a user that the folder's default ACL names.
TEST(ReplaceFileContents, TheAclAndTheAttributesStayAndNoAccessWidens) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs users to write and to try the file";
  constexpr gid_t kGroup = 4102;      // the file's group
  constexpr uid_t kMember = 4103;     // a user of that group, not named by the ACL
  constexpr uid_t kDefaulted = 4105;  // named by the folder's default ACL only
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string acl = AclBytes({{kAclUserObj, 6}, {kAclUser, 6, kNobody}, {kAclGroupObj, 4}, {kAclMask, 6},
                                    {kAclOther, 4}});
  const struct {
    const char* writer;
    uid_t uid;  // the writer, who owns the file unless it is the superuser
    bool withAcl;
  } cases[] = {{"the superuser", 0, true}, {"the owner", kNobody, true}, {"the owner, no ACL", kNobody, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    const std::string folder = dir.Path() + "/f" + std::to_string(c.uid) + (c.withAcl ? "a" : "");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    // New files in the folder would give kDefaulted read and write.
    ASSERT_TRUE(SetAttribute(folder, "system.posix_acl_default",
                             AclBytes({{kAclUserObj, 7}, {kAclUser, 6, kDefaulted}, {kAclGroupObj, 5}, {kAclMask, 7},
                                       {kAclOther, 5}})));
    const std::string path = folder + "/canal.flm";
    {
      std::ofstream(path, std::ios::binary) << "old";
    }
    ASSERT_EQ(::removexattr(path.c_str(), "system.posix_acl_access"), 0);  // what the default gave it
    ASSERT_EQ(::chmod(path.c_str(), c.withAcl ? 0644 : 0640), 0);
    ASSERT_EQ(::chown(path.c_str(), c.uid == 0 ? 4101 : c.uid, kGroup), 0);
    if (c.withAcl) {
      ASSERT_TRUE(SetAttribute(path, "system.posix_acl_access", acl));
    }
    ASSERT_TRUE(SetAttribute(path, "user.note", "measured in May"));
    const mode_t mode = StatOf(path).st_mode & 07777;
    const ino_t inode = StatOf(path).st_ino;

    const int result = RunInChild([&] {
      if (c.uid != 0 && !test::BecomeUser(c.uid, kGroup)) return 100;
      return ReplaceFileContents(path, Bytes("new")).Errno;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_NE(StatOf(path).st_ino, inode);  // a new file, renamed over the old
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), c.withAcl ? acl : "(none)");
    EXPECT_EQ(Attribute(path, "user.note"), "measured in May");
    // Who may write, and read, as before the save.
    EXPECT_EQ(MayOpen(path, kNobody, kNoGroup, O_WRONLY), c.withAcl || c.uid == kNobody);
    EXPECT_FALSE(MayOpen(path, kMember, kGroup, O_WRONLY));
    EXPECT_EQ(MayOpen(path, kDefaulted, kNoGroup, O_RDONLY), c.withAcl);
    EXPECT_FALSE(MayOpen(path, kDefaulted, kNoGroup, O_WRONLY));
  }
}

// A new file in a folder with a default ACL gets the access that ACL gives a
// file made there (as a file that cp or the shell makes gets it), whatever
// the umask: the group that the ACL lets write keeps the right to write.
TEST(ReplaceFileContents, ANewFileGetsTheAccessOfTheFoldersDefaultAcl) {
  TempFolder dir;
  const std::string folder = dir.Path() + "/shared";
  ASSERT_EQ(::mkdir(folder.c_str(), 0770), 0);
  constexpr gid_t kColleagues = 4102;
  if (!SetAttribute(folder, "system.posix_acl_default",
                    AclBytes({{kAclUserObj, 7}, {kAclGroupObj, 5}, {kAclGroup, 7, kColleagues}, {kAclMask, 7},
                              {kAclOther, 5}})))
    GTEST_SKIP() << "the file system of " << folder << " keeps no ACLs: " << std::strerror(errno);
  const std::string path = folder + "/canal.flm";
  const std::string made = folder + "/made by open.flm";
  const int result = RunInChild([&] {
    ::umask(022);  // which alone would leave the group only reading
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return 100;
    ::close(fd);
    return ReplaceFileContents(path, Bytes("new")).Errno;
  });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(ReadText(path), "new");
  // The mode's group bits are the mask: read and write.
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0664u);
  const std::string access = AclBytes({{kAclUserObj, 6}, {kAclGroupObj, 5}, {kAclGroup, 7, kColleagues},
                                       {kAclMask, 6}, {kAclOther, 4}});
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), access);
  EXPECT_EQ(Attribute(made, "system.posix_acl_access"), access);
}

// Attributes that the writer may not give a new file (a security.* one, which
// the superuser set) are kept by writing the file itself.
TEST(ReplaceFileContents, AttributesThatCannotBeCopiedAreKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may set the attribute";
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string state = dir.Path() + "/state";
  const std::string path = dir.Write("canal.flm", "old");
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
  ASSERT_TRUE(SetAttribute(path, "security.trovalin_test", "kept"));
  const ino_t inode = StatOf(path).st_ino;
  const int result = RunInChild([&] {
    if (!test::BecomeUser(kNobody, kNoGroup)) return 100;
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    return ReplaceFileContents(path, Bytes("new")).Errno;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(Attribute(path, "security.trovalin_test"), "kept");
  EXPECT_TRUE(StagedCopies(state).empty());
}

// The superuser could write any file; one without any write permission is
// read-only to it all the same, as it is to every user, and so is one of its
// own that only others may write. One that its owner may write is the
// superuser's to replace.
TEST(ReplaceFileContents, AFileWithoutWritePermissionIsReadOnlyToTheSuperuserToo) {
  if (::geteuid() != 0) GTEST_SKIP() << "the superuser's case";
  TempFolder dir;
  const std::string path = dir.Write("kept.flm", "the user's flume");
  for (const mode_t mode : {0444, 0464}) {
    ::chmod(path.c_str(), mode);
    for (const auto start : {AtomicFile::Start::Empty, AtomicFile::Start::OldContents}) {
      AtomicFile file;
      EXPECT_EQ(file.Open(path, start).Errno, EACCES) << std::oct << mode;
      EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReplaceFileContents(path, Bytes("replaced")).Errno, EACCES) << std::oct << mode;
    EXPECT_EQ(ReadText(path), "the user's flume");
  }

  ::chown(path.c_str(), 4101, 4101);
  ::chmod(path.c_str(), 0644);
  EXPECT_FALSE(ReplaceFileContents(path, Bytes("replaced")));
  EXPECT_EQ(ReadText(path), "replaced");
  ExpectOnlyFile(dir, "kept.flm");
}

// A volume that keeps no modes and no owners (a FAT volume through FUSE,
// whose changes of them answer ENOSYS) has none to give a file, old or new:
// the save goes on by renaming, as any other does, and needs no copy.
TEST(ReplaceFileContents, AVolumeWithoutModesOrOwnersIsSavedAsAnyOther) {
  TempFolder dir;
  const StateHome home(dir.Path() + "/state");
  const std::string old = dir.Write("canal.flm", "old");
  const ino_t inode = StatOf(old).st_ino;
  for (const std::string& path : {old, dir.File("new.flm")}) {
    SCOPED_TRACE(path);
    AccessFault() = ENOSYS;
    AtomicFile file;
    FileFailure f = file.Open(path);
    const bool inPlace = file.WritesInPlace();
    file.Write("new");
    if (!f) f = file.Commit();
    AccessFault() = 0;
    EXPECT_FALSE(f) << f.Text;
    EXPECT_FALSE(inPlace);
    EXPECT_EQ(ReadText(path), "new");
  }
  EXPECT_NE(StatOf(old).st_ino, inode);
  ExpectOnlyFile(dir, "canal.flm", {"new.flm"});  // no temporary file, no staging folder
}

}  // namespace
}  // namespace trovalin
