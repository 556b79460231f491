#pragma once
// A file system of a few kilobytes on a folder of a test, to fill a disk
// without filling the machine's. Only the superuser may mount one (the tests
// run as root in CI); it is mounted in a mount namespace of the test process's
// own, so nothing of it is seen outside, even when the test dies.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace trovalin::test {

class SmallFileSystem {
 public:
  // A tmpfs of `kib` kilobytes at `folder` (made here), its root with `mode`.
  SmallFileSystem(const std::string& folder, int kib, mode_t mode = 0755) : folder_(folder) {
    static const bool ownNamespace = ::unshare(CLONE_NEWNS) == 0 &&
                                     ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    (void)ownNamespace;
    ::mkdir(folder.c_str(), 0755);
    char options[64];
    std::snprintf(options, sizeof options, "size=%dk,mode=%o", kib, static_cast<unsigned>(mode));
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace trovalin::test
