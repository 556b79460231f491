// SIGTERM and SIGHUP caught into the pipe that the event loop reads: the
// process lives on, the signals come out in the order they came, however
// many; released, the signals have the handler they had before again.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <csignal>
#include <vector>

#include "platform/EndRequests.h"

namespace trovalin {
namespace {

volatile std::sig_atomic_t seenBefore = 0;
extern "C" void HandlerBefore(int signal) { seenBefore = signal; }

TEST(EndRequests, CaughtSignalsWaitInThePipeAndReleasedOnesGoBack) {
  struct sigaction mine{}, old{};
  mine.sa_handler = HandlerBefore;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(::sigaction(SIGHUP, &mine, &old), 0);

  const int fd = CatchEndRequests();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(CatchEndRequests(), fd);
  EXPECT_TRUE(TakeEndRequests().empty());
  ::raise(SIGTERM);
  ::raise(SIGHUP);
  ::raise(SIGTERM);
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 1);  // the event loop is woken
  EXPECT_EQ(TakeEndRequests(), (std::vector<int>{SIGTERM, SIGHUP, SIGTERM}));
  EXPECT_TRUE(TakeEndRequests().empty());
  // More than one read takes.
  for (int i = 0; i < 100; ++i) ::raise(SIGHUP);
  EXPECT_EQ(TakeEndRequests(), std::vector<int>(100, SIGHUP));
  EXPECT_EQ(seenBefore, 0);

  ReleaseEndRequests();
  EXPECT_TRUE(TakeEndRequests().empty());
  ::raise(SIGHUP);
  EXPECT_EQ(seenBefore, SIGHUP);
  // Caught again: a new pipe.
  ASSERT_GE(CatchEndRequests(), 0);
  ::raise(SIGHUP);
  EXPECT_EQ(TakeEndRequests(), std::vector<int>{SIGHUP});
  ReleaseEndRequests();
  ASSERT_EQ(::sigaction(SIGHUP, &old, nullptr), 0);
}

}  // namespace
}  // namespace trovalin
