#pragma once
// What a window benchmark's main sets up before its benchmarks run: the
// offscreen platform unless another one is asked for, the application, and
// settings in a temporary folder of their own, so that a run never touches
// the user's settings and asks nothing of a screen.
//
//   int main(int argc, char** argv) {
//     bench::GuiBench gui(argc, argv);
//     ...                  // windows made here are destroyed before the application
//     return gui.Run();
//   }
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace trovalin::bench {

class GuiBench {
 public:
  // `minSeconds`: how long each benchmark runs at least where the command
  // line gives no --benchmark_min_time (0: the library's own default).
  GuiBench(int& argc, char** argv, double minSeconds = 0)
      : platform_(OffscreenUnlessAsked()), app_(argc, argv), argc_(argc), argv_(argv) {
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    if (minSeconds > 0) minTime_ = "--benchmark_min_time=" + std::to_string(minSeconds);
  }

  int Run() {
    std::vector<char*> args(argv_, argv_ + argc_);
    bool minTimeGiven = false;
    for (char* a : args) minTimeGiven = minTimeGiven || std::string_view(a).rfind("--benchmark_min_time", 0) == 0;
    if (!minTime_.empty() && !minTimeGiven && !args.empty()) args.insert(args.begin() + 1, minTime_.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }

 private:
  static bool OffscreenUnlessAsked() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
  }

  [[maybe_unused]] bool platform_;  // set before the application is made
  QApplication app_;
  QTemporaryDir config_;
  int& argc_;
  char** argv_;
  std::string minTime_;
};

}  // namespace trovalin::bench
