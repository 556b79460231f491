#pragma once
// Runs part of a test in a child process, for what must not touch the test
// program itself: a file-size limit, a signal that would end it, a user
// without the test's privileges.
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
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

// True when the process `pid` has a handler of its own for `signal` (its
// status in /proc says so): a program that catches a signal from a certain
// point of its start can be sent it from then on.
inline bool CatchesSignal(long long pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
  }
  return false;
}

}  // namespace trovalin::test
