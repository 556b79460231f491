// Start-up to the first paint of the main window, the program against a bare
// Qt main window built with the same Qt, side by side: the two start in turn,
// in alternating order, so that whatever else loads the machine weighs on
// both alike, and each pair gives one ratio. Prints the medians (with the
// least and the most) of both and of the ratios; judges nothing.
//
//   startup_bench [--rounds N] [--warmup N]
//
// Runs on the platform of QT_QPA_PLATFORM (offscreen where it is not set; xcb
// with DISPLAY for a real X server), with settings and data folders of its own.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds from the start of `program` to its first paint, or nothing when it
// ended (or two minutes went by) without one; what it printed goes to `log`.
std::optional<double> TimeToFirstPaint(const char* program, const std::string& log) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
  const Clock::time_point start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    const int fd = ::dup(pipe[1]);  // without close-on-exec
    ::setenv("TROVALIN_FIRST_PAINT_FD", std::to_string(fd).c_str(), 1);
    ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe[1]);
  std::optional<double> seconds;
  pollfd wait{pipe[0], POLLIN, 0};
  char painted = 0;
  if (child > 0 && ::poll(&wait, 1, 120000) == 1 && ::read(pipe[0], &painted, 1) == 1) {
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  ::close(pipe[0]);
  if (child > 0) {
    if (!seconds) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  return seconds;
}

struct Spread {
  double median, least, most;
};

Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, v.front(), v.back()};
}

int Number(const char* text, const char* option) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 0 || n > 1000) {
    std::fprintf(stderr, "%s takes a number from 0 to 1000\n", option);
    std::exit(2);
  }
  return static_cast<int>(n);
}

}  // namespace

int main(int argc, char* argv[]) {
  int rounds = 15, warmup = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--rounds" || a == "--warmup") && i + 1 < argc) {
      (a == "--rounds" ? rounds : warmup) = Number(argv[i + 1], argv[i]);
      ++i;
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--warmup N]\n", argv[0]);
      return 2;
    }
  }
  rounds = std::max(rounds, 1);

  char folderName[] = "/tmp/trovalin-startup-bench-XXXXXX";
  if (::mkdtemp(folderName) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path folder = folderName;
  for (const char* sub : {"config", "state", "data-home", "data-dirs"})
    std::filesystem::create_directory(folder / sub);
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (folder / "data-home").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (folder / "data-dirs").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string log = (folder / "output.log").string();

  const char* programs[2] = {TROVALIN_BENCH_PROGRAM, TROVALIN_BENCH_BARE_WINDOW};
  std::vector<double> times[2], ratios;
  int status = 0;
  for (int round = -warmup; round < rounds && status == 0; ++round) {
    double pair[2] = {0, 0};
    // A B, then B A: neither always goes first into a cache or a lull.
    for (int k = 0; k < 2; ++k) {
      const int which = (round % 2 == 0) == (k == 0) ? 0 : 1;
      const std::optional<double> t = TimeToFirstPaint(programs[which], log);
      if (!t) {
        std::fprintf(stderr, "%s showed no window; its output:\n", programs[which]);
        std::ifstream in(log);
        std::cerr << std::string(std::istreambuf_iterator<char>(in), {});
        status = 1;
        break;
      }
      pair[which] = *t;
    }
    if (status != 0 || round < 0) continue;
    times[0].push_back(pair[0]);
    times[1].push_back(pair[1]);
    ratios.push_back(pair[0] / pair[1]);
  }
  std::filesystem::remove_all(folder);
  if (status != 0) return status;

  std::printf("start-up to the first paint of the main window, %d pairs on %s (median, least, most)\n",
              rounds, std::getenv("QT_QPA_PLATFORM"));
  const char* names[2] = {"the program", "a bare QMainWindow"};
  for (int which = 0; which < 2; ++which) {
    const Spread s = SpreadOf(times[which]);
    std::printf("  %-20s %8.1f ms %8.1f ms %8.1f ms\n", names[which], 1000 * s.median, 1000 * s.least,
                1000 * s.most);
  }
  const Spread r = SpreadOf(ratios);
  std::printf("  %-20s %8.2f    %8.2f    %8.2f\n", "ratio, pair by pair", r.median, r.least, r.most);
  return 0;
}
