#pragma once
// Runs part of a test in a child process, for what must not touch the test
// program itself: a file-size limit, a signal that would end it, a user
// without the test's privileges.
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

namespace trovalin::test {

// The child's exit code, or minus the number of the signal that ended it.
inline int RunInChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// In a child: files may grow to `bytes` at most.
inline bool LimitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The user and group "nobody" and "nogroup".
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// In a child run by the superuser: becomes the user with that group and those
// further groups, without any of the superuser's. False when that fails.
inline bool BecomeUser(uid_t uid, gid_t gid, std::initializer_list<gid_t> groups = {}) {
  const std::vector<gid_t> more(groups);
  return ::setgroups(more.size(), more.data()) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

// In a child: gives up the rights of the superuser, who may write any file,
// so that permissions count as they do for a user. False when that fails.
inline bool BecomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  return BecomeUser(kNobody, kNoGroup);
}

}  // namespace trovalin::test
