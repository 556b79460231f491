#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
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

#include "platform/TempFolder.h"
#include "support/ChildProcess.h"
#include "support/SmallFileSystem.h"
#include "support/StateHome.h"

// Every flush of this test program passes here, so that a test can see which
// files and folders a save flushed, and when.
namespace {
std::function<void(int fd)>& FlushWatcher() {
  static std::function<void(int fd)> watcher;
  return watcher;
}
}  // namespace

extern "C" int fsync(int fd) {
  if (FlushWatcher()) FlushWatcher()(fd);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// Positioned writes pass here too: a test may make one of them fail as a
// failing disk would (an errno), or write only half of what it was given.
namespace {
constexpr int kWriteHalf = -1;
std::function<int(int fd)>& WriteFault() {
  static std::function<int(int fd)> fault;
  return fault;
}
}  // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  const int fault = WriteFault() ? WriteFault()(fd) : 0;
  if (fault > 0) {
    errno = fault;
    return -1;
  }
  if (fault == kWriteHalf) size = (size + 1) / 2;
  return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, data, size, at));
}

// Renames and waiting locks pass here too: a test may stop a save (in a
// child process) just before one, to run another save meanwhile.
namespace {
std::function<void(const char* from)>& BeforeRename() {
  static std::function<void(const char* from)> hook;
  return hook;
}
std::function<void(int fd)>& BeforeWaitingLock() {
  static std::function<void(int fd)> hook;
  return hook;
}
}  // namespace

extern "C" int rename(const char* from, const char* to) {
  if (BeforeRename()) BeforeRename()(from);
  return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int flock(int fd, int operation) {
  if (BeforeWaitingLock() && (operation & LOCK_NB) == 0) BeforeWaitingLock()(fd);
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

// So do plain writes (a staged copy is written so).
namespace {
std::function<int(int fd)>& PlainWriteFault() {
  static std::function<int(int fd)> fault;
  return fault;
}
}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  if (const int fault = PlainWriteFault() ? PlainWriteFault()(fd) : 0) {
    errno = fault;
    return -1;
  }
  return static_cast<ssize_t>(::syscall(SYS_write, fd, data, size));
}

// And changes of mode and owner, which a test may answer as a volume that
// keeps neither does (a FAT volume through FUSE: ENOSYS).
namespace {
int& AccessFault() {
  static int fault = 0;
  return fault;
}
}  // namespace

extern "C" int fchmod(int fd, mode_t mode) {
  if (AccessFault() != 0) {
    errno = AccessFault();
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

extern "C" int fchown(int fd, uid_t uid, gid_t gid) {
  if (AccessFault() != 0) {
    errno = AccessFault();
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fchown, fd, uid, gid));
}

namespace trovalin {
namespace {

using test::kNobody;
using test::kNoGroup;
using test::ReadText;
using test::RunInChild;
using test::StateHome;
using test::TempFolder;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Only the file itself (and the test's own folders), no temporary one beside it.
void ExpectOnlyFile(const TempFolder& dir, const std::string& name, std::vector<std::string> folders = {}) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  folders.push_back(name);
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(names, folders);
}

// The copies that saves in place keep in the user's own folder (under
// $XDG_STATE_HOME, which a test points at a folder of its own).
std::vector<std::string> StagedCopies(const std::string& stateHome) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(stateHome + "/Trovalin", ec)) names.push_back(e.path());
  return names;
}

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

TEST(ReplaceFileContents, ReplacesAndCreatesKeepingThePermissions) {
  TempFolder dir;
  const std::string path = dir.Write("a.flm", "old contents");
  ::chmod(path.c_str(), 0640);
  ASSERT_FALSE(ReplaceFileContents(path, Bytes(std::string("\0\x01new", 5))));
  EXPECT_EQ(ReadText(path), std::string("\0\x01new", 5));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ExpectOnlyFile(dir, "a.flm");

  EXPECT_FALSE(ReplaceFileContents(dir.File("b.flm"), Bytes("made")));
  EXPECT_EQ(ReadText(dir.File("b.flm")), "made");
  EXPECT_EQ(ReplaceFileContents("", Bytes("x")).Errno, ENOENT);
  EXPECT_EQ(ReplaceFileContents(dir.File("no/c.flm"), Bytes("x")).Errno, ENOENT);
  std::filesystem::remove(dir.File("b.flm"));
  ExpectOnlyFile(dir, "a.flm");
}

// What stands where a file was meant is named: a folder with the system's
// word, a named pipe for what it is; and nothing is opened that could block.
TEST(ReplaceFileContents, WhatIsNotARegularFileIsRefusedForWhatItIs) {
  TempFolder dir;
  const std::string pipe = dir.File("p.flm");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string text;
  } cases[] = {{dir.Path(), std::strerror(EISDIR)},
               {pipe, "Is a named pipe (FIFO), not a regular file"},
               {"/dev/null", "Is a device, not a regular file"}};
  for (const auto& c : cases) {
    for (const auto start : {AtomicFile::Start::Empty, AtomicFile::Start::OldContents}) {
      AtomicFile file;
      const FileFailure f = file.Open(c.path, start);
      EXPECT_TRUE(f) << c.path;
      EXPECT_EQ(f.Text, c.text) << c.path;
      EXPECT_FALSE(file.IsOpen());
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  ExpectOnlyFile(dir, "p.flm");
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

// A save that was killed leaves its temporary file; the next save of the same
// file removes it, but never the one that a save still in progress holds.
TEST(AtomicFile, TheNextSaveRemovesTemporaryFilesOfAKilledOne) {
  TempFolder dir;
  const std::string path = dir.Write("a.Txt", "old");
  const int killed = RunInChild([&] {
    AtomicFile file;
    if (file.Open(path)) return 1;
    file.Write("half");
    ::kill(::getpid(), SIGKILL);
    return 2;
  });
  ASSERT_EQ(killed, -SIGKILL);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
  // A name of another shape is not a temporary file of this save.
  dir.Write(".~a.Txt.keep-me", "another file");

  AtomicFile inProgress;
  ASSERT_FALSE(inProgress.Open(path));
  EXPECT_FALSE(ReplaceFileContents(path, Bytes("new")));
  EXPECT_TRUE(std::filesystem::exists(inProgress.TemporaryPath()));
  inProgress.Write("newer");
  EXPECT_FALSE(inProgress.Commit());
  EXPECT_EQ(ReadText(path), "newer");
  ASSERT_TRUE(std::filesystem::remove(dir.File(".~a.Txt.keep-me")));
  ExpectOnlyFile(dir, "a.Txt");
}

// A second program: runs `body` in a child process, which may stop at a
// chosen point (Pause) until the test lets it go on.
class StoppableChild {
 public:
  explicit StoppableChild(const std::function<int(StoppableChild&)>& body) {
    if (::pipe(stopped_) != 0 || ::pipe(go_) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) ::_exit(body(*this));
  }
  ~StoppableChild() {
    Go();
    if (pid_ > 0) Wait();
    for (const int fd : {stopped_[0], stopped_[1], go_[0], go_[1]}) ::close(fd);
  }
  StoppableChild(const StoppableChild&) = delete;
  StoppableChild& operator=(const StoppableChild&) = delete;

  // In the child: the first call waits until the test says Go.
  void Pause() {
    if (paused_) return;
    paused_ = true;
    char c = 's';
    if (::write(stopped_[1], &c, 1) != 1 || ::read(go_[0], &c, 1) != 1) ::_exit(3);
  }
  // In the test: whether the child came to its Pause (false: it ended first).
  bool Stopped() {
    char c = 0;
    return pid_ > 0 && ::read(stopped_[0], &c, 1) == 1;
  }
  void Go() {
    if (!gone_ && pid_ > 0 && ::write(go_[1], "g", 1) == 1) gone_ = true;
  }
  // The child's exit code.
  int Wait() {
    Go();
    int status = 0;
    const pid_t pid = std::exchange(pid_, -1);
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

 private:
  int stopped_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool paused_ = false;
  bool gone_ = false;
};

// Two programs save one file at once: one stops just before it locks its new
// temporary file, or just before it renames it into place, while the other
// saves the same file from start to end. Neither takes the other's temporary
// file for one that a killed save left: both saves succeed, the later rename
// wins, and no temporary file stays.
TEST(AtomicFile, TwoProgramsSavingOneFileBothSucceed) {
  enum class Stop { BeforeTheLock, BeforeTheRename };
  for (const Stop stop : {Stop::BeforeTheLock, Stop::BeforeTheRename}) {
    const char* what = stop == Stop::BeforeTheLock ? "stopped before the lock" : "stopped before the rename";
    TempFolder dir;
    const std::string path = dir.Write("canal.flm", "old");
    StoppableChild first([&](StoppableChild& self) {
      if (stop == Stop::BeforeTheLock) {
        BeforeWaitingLock() = [&](int) { self.Pause(); };
      } else {
        BeforeRename() = [&](const char*) { self.Pause(); };
      }
      return ReplaceFileContents(path, Bytes("first")) ? 1 : 0;
    });
    ASSERT_TRUE(first.Stopped()) << what;
    const FileFailure f = ReplaceFileContents(path, Bytes("second"));
    EXPECT_FALSE(f) << what << ": " << f.Text;
    EXPECT_EQ(ReadText(path), "second") << what;
    EXPECT_EQ(first.Wait(), 0) << what << ": the first save failed";
    EXPECT_EQ(ReadText(path), "first") << what;
    ExpectOnlyFile(dir, "canal.flm");
  }
}

// Two programs save one file in place at once: one stops after the first
// part of its bytes, while the other saves the same file. The other waits for
// the first to finish instead of mixing the two contents: the file ends as
// the later save's whole, and no staged copy stays.
TEST(ReplaceFileContents, TwoSavesInPlaceOfOneFileTakeTurns) {
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const StateHome home(state);
  const std::string path = dir.Write("canal.flm", std::string(300 * 1024, 'o'));
  ASSERT_EQ(::link(path.c_str(), dir.File("canal.link").c_str()), 0);  // written in place
  const ino_t inode = StatOf(path).st_ino;
  const std::string first(300 * 1024, '1');
  const std::string second(300 * 1024, '2');
  const auto isTheFile = [inode](int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_ino == inode;
  };
  StoppableChild other([&](StoppableChild& self) {
    int writes = 0;
    WriteFault() = [&](int fd) {
      if (isTheFile(fd) && ++writes == 2) self.Pause();
      return 0;
    };
    return ReplaceFileContents(path, Bytes(first)) ? 1 : 0;
  });
  ASSERT_TRUE(other.Stopped());
  // Waiting for the file, this save lets the other one go on.
  BeforeWaitingLock() = [&](int fd) {
    if (isTheFile(fd)) other.Go();
  };
  const FileFailure f = ReplaceFileContents(path, Bytes(second));
  BeforeWaitingLock() = nullptr;
  EXPECT_FALSE(f) << f.Text;
  EXPECT_EQ(other.Wait(), 0);
  const std::string now = ReadText(path);
  EXPECT_TRUE(now == second) << "of 300 KB: " << std::count(now.begin(), now.end(), '1') << " bytes of the first";
  EXPECT_TRUE(StagedCopies(state).empty());
}

TEST(AtomicFile, AppendingStartsFromTheOldBytesAndDiscardingKeepsThem) {
  TempFolder dir;
  const std::string path = dir.Write("t.Txt", "old\r\n");
  AtomicFile file;
  ASSERT_FALSE(file.Open(path, AtomicFile::Start::OldContents));
  file.Write("new");
  file.Discard();
  EXPECT_EQ(ReadText(path), "old\r\n");
  ASSERT_FALSE(file.Open(path, AtomicFile::Start::OldContents));
  file.Write("new");
  ASSERT_FALSE(file.Commit());
  EXPECT_EQ(ReadText(path), "old\r\nnew");
  EXPECT_EQ(file.Commit().Errno, EBADF);  // nothing open any more
  ExpectOnlyFile(dir, "t.Txt");
}

TEST(FileErrorNumber, NumbersOfTheCommonFailures) {
  const std::pair<int, int> cases[] = {{ENOENT, 76}, {ENOTDIR, 76}, {EACCES, 70}, {EROFS, 70},
                                       {ENOSPC, 61}, {EIO, 57},     {EISDIR, 75}, {EINVAL, 75}};
  for (auto [e, n] : cases) EXPECT_EQ(FileErrorNumber(e), n) << e;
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

// Past the file-size limit the write fails with EFBIG; the program is not
// ended by the signal, and the old file stays.
TEST(ReplaceFileContents, AFileSizeLimitIsReportedAndTheOldFileKept) {
  TempFolder dir;
  const std::string path = dir.Write("big.flm", "small old file");
  const std::string large(100000, 'x');
  const int result = RunInChild([&] {
    if (!test::LimitFileSize(4096)) return 100;
    return ReplaceFileContents(path, Bytes(large)).Errno;
  });
  EXPECT_EQ(result, EFBIG);
  EXPECT_EQ(ReadText(path), "small old file");
  ExpectOnlyFile(dir, "big.flm");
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

// A file with a second name (a hard link) stays one file: the other name sees
// the new contents.
TEST(ReplaceFileContents, AHardLinkStaysALink) {
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const std::string path = dir.Write("canal.flm", "old");
  const std::string other = dir.File("copy of canal.flm");
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const ino_t inode = StatOf(path).st_ino;
  const StateHome home(state);
  const FileFailure f = ReplaceFileContents(path, Bytes("new"));
  EXPECT_FALSE(f) << f.Text;
  EXPECT_EQ(ReadText(other), "new");
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(StatOf(other).st_nlink, 2u);
  EXPECT_TRUE(StagedCopies(state).empty());
}

// A link to a file not there yet stays a link, as writing through it would
// leave it: the file is made where it points, also through a chain of links
// and a relative one. Where the link leads to no folder, or in a circle, the
// save fails as an open through it would, and the link stays.
TEST(ReplaceFileContents, ALinkToAFileNotThereYetStaysALink) {
  TempFolder dir;
  std::filesystem::create_directories(dir.File("real"));
  const struct {
    const char* link;
    std::string pointsTo;  // where the link (the first of a chain) points
    std::string made;      // the file made through it; none where the save fails
    int errnoValue;
  } cases[] = {
      {"canal.flm", "real/canal.flm", "real/canal.flm", 0},
      {"Trovalin.ini", dir.File("real/Trovalin.ini"), "real/Trovalin.ini", 0},
      {"chain.flm", "real/middle.flm", "real/last.flm", 0},  // real/middle.flm -> last.flm
      {"nowhere.flm", "missing/canal.flm", "", ENOENT},
      {"circle.flm", "circle.flm", "", ELOOP},
  };
  ASSERT_EQ(::symlink("last.flm", dir.File("real/middle.flm").c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string link = dir.File(c.link);
    ASSERT_EQ(::symlink(c.pointsTo.c_str(), link.c_str()), 0);
    EXPECT_EQ(ReplaceFileContents(link, Bytes("new")).Errno, c.errnoValue);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    char text[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), text, sizeof text);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), c.pointsTo);
    if (c.errnoValue == 0) {
      EXPECT_EQ(ReadText(dir.File(c.made)), "new");
      EXPECT_FALSE(std::filesystem::is_symlink(dir.File(c.made)));
      // A second save replaces the file made by the first, through the same links.
      EXPECT_FALSE(ReplaceFileContents(link, Bytes("newer")));
      EXPECT_EQ(ReadText(dir.File(c.made)), "newer");
    }
  }
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(dir.File("real"))) made.push_back(e.path().filename());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"Trovalin.ini", "canal.flm", "last.flm", "middle.flm"}));
  ExpectOnlyFile(dir, "canal.flm", {"Trovalin.ini", "chain.flm", "circle.flm", "nowhere.flm", "real"});
}

// A save in place that is killed part-way through the file leaves it torn
// and the staged new contents, the only whole copy, in the user's own private
// folder under a name of that file's path, with the time it was written. A
// save in place of a file of the same name in another folder leaves it, and
// so does a save of other contents of that file itself: the copy goes only
// once the file holds exactly its bytes.
TEST(ReplaceFileContents, AKilledSaveInPlaceKeepsItsCopyUntilTheFileHoldsIt) {
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const std::string large(800 * 1024, 'n');
  std::vector<std::string> paths;
  for (const char* folder : {"a", "b"}) {
    const std::string path = dir.Write(std::string(folder) + "/canal.flm", std::string(800 * 1024, 'o'));
    ASSERT_EQ(::link(path.c_str(), (path + ".link").c_str()), 0);  // written in place
    paths.push_back(path);
  }
  const ino_t inode = StatOf(paths[0]).st_ino;
  const std::time_t before = std::time(nullptr);
  const int killed = RunInChild([&] {
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    int writes = 0;
    WriteFault() = [&](int fd) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && st.st_ino == inode && ++writes == 3) ::kill(::getpid(), SIGKILL);
      return 0;
    };
    return ReplaceFileContents(paths[0], Bytes(large)).Errno;
  });
  ASSERT_EQ(killed, -SIGKILL);
  EXPECT_NE(ReadText(paths[0]), large);  // torn
  struct stat folder {};
  ASSERT_EQ(::stat((state + "/Trovalin").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  std::vector<std::string> copies = StagedCopies(state);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(ReadText(copies[0]) == large);
  EXPECT_EQ(std::filesystem::path(copies[0]).filename().string().substr(0, 10), "canal.flm.");

  const StateHome home(state);
  const std::vector<StagedCopy> left = StagedCopiesOf(paths[0]);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Path, copies[0]);
  EXPECT_GE(left[0].Time, before);
  EXPECT_LE(left[0].Time, std::time(nullptr));
  EXPECT_TRUE(StagedCopiesOf(paths[1]).empty());
  EXPECT_FALSE(ReplaceFileContents(paths[1], Bytes("other")));
  EXPECT_EQ(StagedCopies(state), copies);
  EXPECT_FALSE(ReplaceFileContents(paths[0], Bytes("saved")));
  EXPECT_EQ(ReadText(paths[0]), "saved");
  EXPECT_EQ(StagedCopies(state), copies);
  EXPECT_EQ(StagedCopiesOf(paths[0]).size(), 1u);
  EXPECT_FALSE(ReplaceFileContents(paths[0], Bytes(large)));
  EXPECT_TRUE(StagedCopies(state).empty());
}

// A file of two names, c.flm and c2.flm, in the folder D, which is also
// reached as `linked`: a save in place of it through D/c.flm, killed at its
// third write, has left the file torn and its whole new contents in a copy.
class ACopyOfAFileOfManyNames : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = dir.Write("D/c.flm", std::string(800 * 1024, 'o'));
    ASSERT_EQ(::link(path.c_str(), dir.File("D/c2.flm").c_str()), 0);
    ASSERT_EQ(::symlink("D", dir.File("linked").c_str()), 0);
    const ino_t inode = StatOf(path).st_ino;
    const int killed = RunInChild([&] {
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      int writes = 0;
      WriteFault() = [&](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_ino == inode && ++writes == 3) ::kill(::getpid(), SIGKILL);
        return 0;
      };
      return ReplaceFileContents(path, Bytes(meant)).Errno;
    });
    ASSERT_EQ(killed, -SIGKILL);
    ASSERT_NE(ReadText(path), meant);
    copies = StagedCopies(state);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_TRUE(ReadText(copies[0]) == meant);
  }

  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const std::string meant = std::string(800 * 1024, 'n');
  std::vector<std::string> copies;
};

// The current folder for the lifetime of the object.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(old_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path old_;
};

// The copy belongs to the file, not to the name it was saved by: every name
// of the file finds it, another file of the same name does not.
TEST_F(ACopyOfAFileOfManyNames, IsFoundByEveryNameOfTheFile) {
  const StateHome home(state);
  dir.Write("E/c.flm", "another file");
  const struct {
    const char* what;
    std::string path;
    bool found;
  } cases[] = {
      {"the name it was saved by", dir.File("D/c.flm"), true},
      {"a hard link", dir.File("D/c2.flm"), true},
      {"a linked folder", dir.File("linked/c.flm"), true},
      {"a linked folder and a hard link", dir.File("linked/c2.flm"), true},
      {"a path through ..", dir.File("E/../D/c2.flm"), true},
      {"a relative path", "D/c.flm", true},
      {"a relative path through a linked folder", "./linked/c2.flm", true},
      {"a file of the same name elsewhere", dir.File("E/c.flm"), false},
  };
  const InFolder here(dir.Path());
  for (const auto& c : cases) {
    const std::vector<StagedCopy> found = StagedCopiesOf(c.path);
    ASSERT_EQ(found.size(), c.found ? 1u : 0u) << c.what;
    if (c.found) {
      EXPECT_EQ(found[0].Path, copies[0]) << c.what;
    }
  }
  EXPECT_EQ(StagedCopies(state), copies);
}

// A save by any name goes by the same rule as one by the name the copy was
// made by: one of other contents keeps the copy, which every name still
// finds; one that leaves the file with exactly the copy's bytes removes it,
// and no name finds it any more.
TEST_F(ACopyOfAFileOfManyNames, GoesOnceASaveByAnyNameLeavesTheFileWithItsBytes) {
  const StateHome home(state);
  EXPECT_FALSE(ReplaceFileContents(dir.File("D/c2.flm"), Bytes("other")));
  EXPECT_EQ(ReadText(dir.File("D/c.flm")), "other");
  EXPECT_EQ(StagedCopies(state), copies);
  EXPECT_EQ(StagedCopiesOf(dir.File("D/c.flm")).size(), 1u);
  EXPECT_FALSE(ReplaceFileContents(dir.File("linked/c2.flm"), Bytes(meant)));
  EXPECT_TRUE(ReadText(dir.File("D/c.flm")) == meant);
  EXPECT_TRUE(StagedCopies(state).empty());
  EXPECT_TRUE(StagedCopiesOf(dir.File("D/c.flm")).empty());
}

// FNV-1a of 64 bits in hexadecimal, as the copies were named before they
// carried a key of the file itself: "<name>.<hash of the path>.<random end>".
std::string EarlierCopyName(const std::string& path) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : path) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::filesystem::path(path).filename().string() + "." + text + ".Ab3dEf";
}

// Copies that were named by the path alone are still found: by the path that
// named them, as given or as its full path without linked folders, and go
// once the file holds their bytes.
TEST(StagedCopiesOf, CopiesNamedByThePathAloneAreStillFound) {
  ASSERT_EQ(EarlierCopyName("a").substr(2, 16), "af63dc4c8601ec8c");  // the published test value
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const std::string path = dir.Write("D/c.flm", "torn");
  ASSERT_EQ(::symlink("D", dir.File("linked").c_str()), 0);
  const std::string staging = state + "/Trovalin/";
  std::filesystem::create_directories(staging);
  std::filesystem::permissions(staging, std::filesystem::perms::owner_all);
  const std::string byPath = staging + EarlierCopyName(path);
  const std::string byLinkedPath = staging + EarlierCopyName(dir.File("linked/c.flm"));
  std::ofstream(byPath) << "meant";
  std::ofstream(byLinkedPath) << "meant";
  const StateHome home(state);
  const auto found = [](const std::string& name) {
    std::vector<std::string> paths;
    for (const StagedCopy& c : StagedCopiesOf(name)) paths.push_back(c.Path);
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  EXPECT_EQ(found(path), std::vector<std::string>{byPath});
  std::vector<std::string> both = {byPath, byLinkedPath};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(found(dir.File("linked/c.flm")), both);
  EXPECT_FALSE(ReplaceFileContents(dir.File("linked/c.flm"), Bytes("meant")));
  EXPECT_TRUE(StagedCopies(state).empty());
}

// A save in place killed at any step leaves no staged copy, or a whole one
// under the copy's own name. A copy still being written, or not yet flushed,
// has a name of its own kind: it is not offered, and it goes when the copies
// of that file are next looked for. A whole copy that the file holds exactly,
// as after a kill once the file was written, goes then too.
TEST(ReplaceFileContents, AStagedCopyIsWholeOrNotThere) {
  enum class Kill { WhileTheCopyIsWritten, AtTheCopysFlush, AtTheFilesFirstWrite, AtTheFilesThirdWrite, AtTheFilesFlush };
  enum class File { Old, Torn, New };
  struct Case {
    Kill kill;
    const char* what;
    bool copyLeft;
    File file;
  };
  const Case cases[] = {
      {Kill::WhileTheCopyIsWritten, "killed while the copy is written", false, File::Old},
      {Kill::AtTheCopysFlush, "killed at the copy's flush", false, File::Old},
      {Kill::AtTheFilesFirstWrite, "killed at the file's first write", true, File::Old},
      {Kill::AtTheFilesThirdWrite, "killed at the file's third write", true, File::Torn},
      {Kill::AtTheFilesFlush, "killed at the file's flush", false, File::New},
  };
  const std::string old(800 * 1024, 'o');
  const std::string large(800 * 1024, 'n');
  for (const Case& c : cases) {
    TempFolder dir;
    const std::string state = dir.Path() + "/state";
    const std::string path = dir.Write("canal.flm", old);
    ASSERT_EQ(::link(path.c_str(), dir.File("canal.link").c_str()), 0);  // written in place
    const ino_t inode = StatOf(path).st_ino;
    const int killed = RunInChild([&] {
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      const auto dies = [](bool now) {
        if (now) ::kill(::getpid(), SIGKILL);
      };
      const int killingWrite = c.kill == Kill::AtTheFilesFirstWrite ? 1 : c.kill == Kill::AtTheFilesThirdWrite ? 3 : 0;
      int writes = 0;
      WriteFault() = [&](int fd) {
        struct stat st {};
        dies(::fstat(fd, &st) == 0 && st.st_ino == inode && ++writes == killingWrite);
        return 0;
      };
      FlushWatcher() = [&](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
        dies(c.kill == (st.st_ino == inode ? Kill::AtTheFilesFlush : Kill::AtTheCopysFlush));
      };
      if (c.kill != Kill::WhileTheCopyIsWritten) return ReplaceFileContents(path, Bytes(large)).Errno;
      AtomicFile file;
      if (file.Open(path)) return 1;
      file.Write(large.substr(0, large.size() / 2));
      dies(true);
      return 2;
    });
    ASSERT_EQ(killed, -SIGKILL) << c.what;
    const std::string now = ReadText(path);
    EXPECT_TRUE(c.file == File::Old ? now == old : c.file == File::New ? now == large : now != old && now != large)
        << c.what;
    const StateHome home(state);
    const std::vector<StagedCopy> copies = StagedCopiesOf(path);
    ASSERT_EQ(copies.size(), c.copyLeft ? 1u : 0u) << c.what;
    if (c.copyLeft) {
      EXPECT_TRUE(ReadText(copies[0].Path) == large) << c.what;
    }
    // Nothing else is left in the staging folder.
    EXPECT_EQ(StagedCopies(state).size(), copies.size()) << c.what;
  }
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

// A folder the user may not write, with a file in it the user may: the file is
// written in place (it stays the same file, with its owner and mode), and its
// folder gets no temporary file. A new file there is refused, naming the folder.
TEST(ReplaceFileContents, AWritableFileInAFolderThatIsNotIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a folder that the writer may not write";
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0755);
  const std::string locked = dir.Path() + "/locked";
  const std::string staging = dir.Path() + "/tmp";
  ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(staging.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(staging.c_str(), 0777), 0);
  const std::string path = locked + "/table.Txt";
  dir.Write("locked/table.Txt", "old table\r\n");
  ASSERT_EQ(::chown(path.c_str(), kNobody, 4102), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const ino_t inode = StatOf(path).st_ino;
  const int result = RunInChild([&] {
    if (!test::BecomeUser(kNobody, kNoGroup)) return 100;
    ::setenv("XDG_STATE_HOME", staging.c_str(), 1);
    if (ReplaceFileContents(path, Bytes("new table\r\n"))) return 1;
    AtomicFile appended;
    if (appended.Open(path, AtomicFile::Start::OldContents) || !appended.WritesInPlace()) return 2;
    appended.Write("more\r\n");
    if (appended.Commit()) return 3;
    const FileFailure created = ReplaceFileContents(locked + "/new.Txt", Bytes("x"));
    if (created.Errno != EACCES ||
        created.Text != std::string(std::strerror(EACCES)) + ": the folder " + locked + " may not be written to")
      return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadText(path), "new table\r\nmore\r\n");
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, 4102u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(locked)) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"table.Txt"});
  EXPECT_TRUE(StagedCopies(staging).empty());
}

// Written in place, a content that does not fit on the disk is refused before
// a byte of the old one changes, and a write that fails part-way (an I/O
// error) puts the old bytes back. Where even that fails, the file may be
// incomplete: the staged copy, the only whole one, is kept and named.
TEST(ReplaceFileContents, WrittenInPlaceAFailureKeepsTheOldContents) {
  if (::geteuid() != 0) GTEST_SKIP() << "a small disk can be mounted only by the superuser";
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0755);
  test::SmallFileSystem disk(dir.Path() + "/disk", 64, 0755);
  ASSERT_TRUE(disk.Mounted());
  const std::string staging = dir.Path() + "/tmp";
  ASSERT_EQ(::mkdir(staging.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(staging.c_str(), 0777), 0);
  const std::string old(20000, 'o');
  const struct {
    const char* failure;
    std::size_t newSize;
    bool ioError;  // the first write into the file stops half-way, the next fails
    bool putBack;  // the writes after that succeed
    int errnoValue;
  } cases[] = {{"full disk", 200000, false, true, ENOSPC},
               {"I/O error", 50000, true, true, EIO},
               {"I/O error that stays", 50000, true, false, EIO}};
  for (const auto& c : cases) {
    const std::string path = dir.Write("disk/report.Txt", old);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
    const ino_t inode = StatOf(path).st_ino;
    const int result = RunInChild([&] {
      if (!test::BecomeUser(kNobody, kNoGroup)) return 100;
      ::setenv("XDG_STATE_HOME", staging.c_str(), 1);
      int writes = 0;
      if (c.ioError) {
        WriteFault() = [&](int fd) {
          struct stat st {};
          if (::fstat(fd, &st) != 0 || st.st_ino != inode) return 0;
          ++writes;
          return writes == 1 ? kWriteHalf : writes == 2 || !c.putBack ? EIO : 0;
        };
      }
      const FileFailure f = ReplaceFileContents(path, Bytes(std::string(c.newSize, 'n')));
      const std::string kept = "; the new contents are kept in " + staging + "/Trovalin/report.Txt.";
      return f.Text.find(kept) != std::string::npos ? (c.putBack ? 99 : f.Errno) : (c.putBack ? f.Errno : 98);
    });
    EXPECT_EQ(result, c.errnoValue) << c.failure;
    if (!c.putBack) {
      const std::vector<std::string> copies = StagedCopies(staging);
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_TRUE(ReadText(copies[0]) == std::string(c.newSize, 'n'));
      std::filesystem::remove(copies[0]);
      continue;
    }
    EXPECT_TRUE(ReadText(path) == old) << c.failure;  // not shown: 20000 letters
    // A full disk is found before the file is touched at all.
    if (!c.ioError) {
      EXPECT_EQ(StatOf(path).st_mtim.tv_sec, longAgo[1].tv_sec) << c.failure;
    }
    EXPECT_TRUE(StagedCopies(staging).empty()) << c.failure;
  }
}

// Any name the system allows can be saved, up to the longest, and the
// temporary files of a killed save of such a file are still found and removed
// by its next save, but not those of another long name that begins alike.
TEST(ReplaceFileContents, TheLongestNamesCanBeSaved) {
  TempFolder dir;
  for (const std::size_t length : {246u, 247u, 250u, 254u, 255u}) {
    const std::string name = std::string(length - 4, 'a') + ".Txt";
    const std::string path = dir.File(name);
    EXPECT_FALSE(ReplaceFileContents(path, Bytes("first"))) << length;
    EXPECT_FALSE(ReplaceFileContents(path, Bytes("second"))) << length;
    EXPECT_EQ(ReadText(path), "second") << length;
    ExpectOnlyFile(dir, name);
    std::filesystem::remove(path);
  }
  const std::string a = dir.File(std::string(251, 'b') + ".Txt");
  const std::string b = dir.File(std::string(251, 'b') + ".Dat");
  for (const std::string& path : {a, b}) {
    const int killed = RunInChild([&] {
      AtomicFile file;
      if (file.Open(path)) return 1;
      ::kill(::getpid(), SIGKILL);
      return 2;
    });
    ASSERT_EQ(killed, -SIGKILL);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
  EXPECT_FALSE(ReplaceFileContents(a, Bytes("a")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // a and b's leftover
  EXPECT_FALSE(ReplaceFileContents(b, Bytes("b")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // a and b
  EXPECT_EQ(ReadText(b), "b");
}

// A folder made of parts under `base`, whose path has `length` bytes.
std::string FolderOfLength(const std::string& base, std::size_t length) {
  std::string folder = base;
  while (folder.size() < length) {
    const std::size_t rest = length - folder.size();  // a separator and a name, at least 2
    std::size_t part = std::min<std::size_t>(rest - 1, 200);
    if (rest - 1 - part == 1) --part;  // leaves room for a last part of its own
    folder += "/" + std::string(part, 'd');
  }
  std::filesystem::create_directories(folder);
  return folder;
}

// A file whose path is nearly as long as a path may be, with a short name:
// a temporary name beside it would pass that length, so the file is made and
// replaced in place, through a copy in the user's folder that goes after.
// One byte shorter, and the temporary name still fits.
TEST(ReplaceFileContents, PathsNearlyAsLongAsAPathMayBeCanBeSaved) {
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const StateHome home(state);
  for (const std::size_t length : {4086u, 4087u, 4091u, 4095u}) {
    SCOPED_TRACE(length);
    const std::string folder = FolderOfLength(dir.Path() + "/" + std::to_string(length), length - 6);
    const std::string path = folder + "/a.flm";
    ASSERT_EQ(path.size(), length);
    FileFailure f = ReplaceFileContents(path, Bytes("first"));
    EXPECT_FALSE(f) << f.Text;
    const ino_t inode = StatOf(path).st_ino;
    f = ReplaceFileContents(path, Bytes("second"));
    EXPECT_FALSE(f) << f.Text;
    EXPECT_EQ(ReadText(path), "second");
    EXPECT_EQ(StatOf(path).st_ino == inode, length > 4086u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"a.flm"});
    EXPECT_TRUE(StagedCopies(state).empty());
  }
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

// Written in place, a save that fails before it has changed the file says so
// and keeps no copy of the new contents for a file that is whole: where the
// staging folder is full (on a disk of its own, while the file's disk has
// room) or cannot be made, the failure names it; where the volume refuses
// every write, also those that would put the old bytes back, the file is not
// called incomplete.
TEST(ReplaceFileContents, WrittenInPlaceAFailureThatChangedNothingSaysSo) {
  const auto inFolder = [](int fd, const std::string& folder) {
    char where[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), where, sizeof where);
    return n > 0 && std::string(where, static_cast<std::size_t>(n)).rfind(folder + "/", 0) == 0;
  };
  enum Fault { kCopyWrites, kFileWrites, kStateIsAFile };
  const std::string untouched = "; the file itself has not been changed";
  const struct {
    const char* failure;
    Fault fault;
    int errnoValue;
    std::string text;  // the staging folder follows where it is named
  } cases[] = {
      {"full staging folder", kCopyWrites, ENOSPC,
       std::string(std::strerror(ENOSPC)) + ": the copy kept while saving cannot be written in "},
      {"no staging folder", kStateIsAFile, ENOTDIR, std::string(std::strerror(ENOTDIR)) + ": the folder "},
      {"every write refused", kFileWrites, EPERM, std::strerror(EPERM)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    TempFolder dir;
    const std::string state = dir.Path() + "/state";
    const std::string staging = state + "/Trovalin";
    const StateHome home(state);
    if (c.fault == kStateIsAFile) dir.Write("state", "a file, not a folder");
    const std::string path = dir.Write("canal.flm", "the old flume");
    ASSERT_EQ(::link(path.c_str(), dir.File("other name.flm").c_str()), 0);  // written in place
    const ino_t inode = StatOf(path).st_ino;
    const auto intoFile = [&](int fd) {
      struct stat st {};
      return ::fstat(fd, &st) == 0 && st.st_ino == inode;
    };
    PlainWriteFault() = [&](int fd) { return c.fault == kCopyWrites && inFolder(fd, staging) ? c.errnoValue : 0; };
    WriteFault() = [&](int fd) { return c.fault == kFileWrites && intoFile(fd) ? c.errnoValue : 0; };
    const FileFailure f = ReplaceFileContents(path, Bytes("the new flume, longer"));
    PlainWriteFault() = nullptr;
    WriteFault() = nullptr;
    EXPECT_EQ(f.Errno, c.errnoValue);
    const std::string named = c.fault == kCopyWrites     ? staging + untouched
                              : c.fault == kStateIsAFile ? staging + " for the copy kept while saving cannot be made" +
                                                               untouched
                                                         : "";
    EXPECT_EQ(f.Text, c.text + named);
    EXPECT_EQ(ReadText(path), "the old flume");
    EXPECT_TRUE(StagedCopies(state).empty());
  }
}

// A save is flushed to disk with its folder after the rename, so that a power
// cut cannot bring the old file back once the save was reported done.
TEST(ReplaceFileContents, TheFolderIsFlushedAfterTheRename) {
  TempFolder dir;
  const std::string path = dir.Write("a.flm", "old");
  const ino_t folder = StatOf(dir.Path()).st_ino;
  std::vector<std::string> seenAtFolderFlush;
  FlushWatcher() = [&](int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_ino == folder) seenAtFolderFlush.push_back(ReadText(path));
  };
  const FileFailure f = ReplaceFileContents(path, Bytes("new"));
  FlushWatcher() = nullptr;
  EXPECT_FALSE(f);
  EXPECT_EQ(seenAtFolderFlush, std::vector<std::string>{"new"});
}

}  // namespace
}  // namespace trovalin
