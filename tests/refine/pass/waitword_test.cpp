// The counter the pass's threads wait on: under contention no wake-up is lost (every wait
// ends), with waits that end while the waiter spins and waits that end after it has gone to
// sleep, and a waiter that waits long takes almost no processor time.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "refine/pass/waitword.h"

using namespace vorn;

namespace {

using Clock = std::chrono::steady_clock;

// Holds the processor for about us microseconds: longer than the waiters' spin, so that they
// go to sleep.
void busy(int us) {
  const auto until = Clock::now() + std::chrono::microseconds(us);
  while (Clock::now() < until) spinpause();
}

// Runs body(t) on n threads; a lost wake-up shows as a wait that never ends, so the test
// stops the process after ten seconds instead of hanging.
void together(int n, const std::function<void(int)>& body) {
  std::atomic<bool> over{false};
  std::thread watch([&] {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!over.load())
      if (Clock::now() > until) {
        std::fprintf(stderr, "a wait did not end: a wake-up was lost\n");
        std::abort();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < n; ++t) threads.emplace_back(body, t);
  for (std::thread& t : threads) t.join();
  over = true;
  watch.join();
}

double threadms() {
  timespec c{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c);
  return c.tv_sec * 1e3 + c.tv_nsec * 1e-6;
}

}  // namespace

TEST(WaitWord, ATokenGoesRoundWithoutALostWakeUp) {
  // Thread t takes the token when the count is t modulo n and passes it on, after holding it
  // for up to three times the others' spin, so that hand-overs meet spinning and sleeping
  // waiters and those about to sleep. Every thread sees each of its turns once, in order.
  constexpr int Rounds = 4000;
  constexpr int Spin = static_cast<int>(WaitWord::SpinTime.count());
  for (int n : {2, 4}) {
    WaitWord token;
    std::vector<int> turns(static_cast<size_t>(n), 0);
    together(n, [&](int t) {
      for (int r = 0; r < Rounds; ++r) {
        const int mine = r * n + t;
        token.waituntil([mine](int v) { return v == mine; });
        ++turns[static_cast<size_t>(t)];
        busy(mine * 7919 % (3 * Spin));
        token.store(mine + 1);
      }
    });
    EXPECT_EQ(token.load(), n * Rounds);
    for (int t = 0; t < n; ++t) EXPECT_EQ(turns[static_cast<size_t>(t)], Rounds) << n << " " << t;
  }
}

TEST(WaitWord, AsAnEventCountEveryWaiterSeesTheDataItWaitsFor) {
  // Flags set in turn by one thread, each followed by add: the others wait, several on the same
  // count, each for a flag of its own; what the setter wrote before the flag is seen after it.
  constexpr int Items = 3000, Waiters = 3;
  WaitWord progress;
  std::vector<std::atomic<bool>> set(Items);
  std::vector<int> data(Items, 0);
  for (auto& s : set) s = false;
  std::atomic<int> wrong{0};
  together(1 + Waiters, [&](int t) {
    if (t == 0) {
      for (int k = 0; k < Items; ++k) {
        if (k % 7 == 0) busy(2 * static_cast<int>(WaitWord::SpinTime.count()));
        data[static_cast<size_t>(k)] = k + 1;
        set[static_cast<size_t>(k)].store(true, std::memory_order_release);
        progress.add(1);
      }
      return;
    }
    for (int k = t - 1; k < Items; k += Waiters) {
      progress.waituntil([&](int) { return set[static_cast<size_t>(k)].load(std::memory_order_acquire); });
      if (data[static_cast<size_t>(k)] != k + 1) ++wrong;
    }
  });
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(progress.load(), Items);
}

TEST(WaitWord, ALongWaitSleeps) {
  // The waiter spins only briefly: of 20 ms it holds the processor for far less than 20 ms.
  WaitWord w;
  double used = 0.;
  std::thread waiter([&] {
    const double c0 = threadms();
    w.waituntil([](int v) { return v == 1; });
    used = threadms() - c0;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  w.store(1);
  waiter.join();
  EXPECT_LT(used, 3.) << "processor milliseconds of the waiting thread";
}
