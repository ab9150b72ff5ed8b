// A counter that the threads of a pass wait on: a waiter looks at it for a few microseconds,
// then sleeps in the kernel until a change wakes it, so that a thread held up by another does
// not take a processor from the rest of the machine.
#pragma once
#include <atomic>
#include <chrono>

#include "refine/pass/threadpool.h"

namespace vorn {

// No wake-up is lost: a waiter counts itself among the sleepers before it looks at the value a
// last time and sleeps only while the value is still the one it saw; a change stores the value
// before it looks for sleepers (both in one total order), so either the waiter sees the change
// or the changer sees the waiter and wakes it.
//
// Also an event count for a condition on other data: whoever makes the condition true calls
// add afterwards, and the waiter's test reads that data.
class WaitWord {
 public:
  int load() const { return value_.load(std::memory_order_acquire); }
  void store(int v) {
    value_.store(v, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) != 0) wake();
  }
  // The value after the addition.
  int add(int d) {
    const int v = value_.fetch_add(d, std::memory_order_seq_cst) + d;
    if (sleepers_.load(std::memory_order_seq_cst) != 0) wake();
    return v;
  }
  // Returns once ready(value) holds, spinning at first.
  template <class F>
  void waituntil(F ready) {
    if (ready(load())) return;
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (;;) {
      for (int k = 0; k < 32; ++k) {
        spinpause();
        if (ready(load())) return;
      }
      if (std::chrono::steady_clock::now() > until) break;
    }
    for (;;) {
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      const int seen = value_.load(std::memory_order_seq_cst);
      if (ready(seen)) {
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
        return;
      }
      sleep(seen);
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
    }
  }

  // How long a waiter spins: longer than most waits in a pass, far shorter than a time slice.
  static constexpr std::chrono::microseconds SpinTime{5};

 private:
  void sleep(int seen);  // while the value is seen (may return early)
  void wake();           // every sleeper
  std::atomic<int> value_{0};
  std::atomic<int> sleepers_{0};
};

}  // namespace vorn
