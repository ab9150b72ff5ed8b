#include "refine/pass/waitword.h"

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#else
#include <condition_variable>
#include <mutex>
#endif

namespace vorn {

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the kernel waits on the counter's own word");

#if defined(__linux__)

namespace {
int* word(std::atomic<int>& a) { return reinterpret_cast<int*>(&a); }
}  // namespace

// The kernel compares the word with seen under its own lock before the thread sleeps, and a
// wake after a change finds the sleeper queued.
void WaitWord::sleep(int seen) {
  syscall(SYS_futex, word(value_), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void WaitWord::wake() { syscall(SYS_futex, word(value_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0); }

#else

// One lock for every word: the value is tested under it, and a waker takes it before it
// notifies, so a sleeper that has tested is waiting by then.
namespace {
std::mutex sleeplock;
std::condition_variable sleeping;
}  // namespace

void WaitWord::sleep(int seen) {
  std::unique_lock<std::mutex> lock(sleeplock);
  if (value_.load(std::memory_order_seq_cst) == seen) sleeping.wait(lock);
}

void WaitWord::wake() {
  { std::lock_guard<std::mutex> lock(sleeplock); }
  sleeping.notify_all();
}

#endif

}  // namespace vorn
