// The kept worker threads: every index of a run once, with widths that grow and shrink
// between runs, and all jobs running at the same time.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "refine/pass/threadpool.h"

using namespace vorn;

namespace {

// Waits, giving way, until ready() holds; false when it still does not after five seconds.
template <class F>
bool waitfor(F ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ready())
    if (std::chrono::steady_clock::now() > until) return false;
    else std::this_thread::yield();
  return true;
}

// A job that waits until the caller lets it go, counting its calls.
struct Gate {
  std::atomic<bool> go{false}, timedout{false};
  std::atomic<int> calls{0};
  const std::function<void(int)> job = [this](int) {
    if (!waitfor([this] { return go.load(); })) timedout = true;
    ++calls;
  };
};

}  // namespace

TEST(ThreadPool, EachIndexOnceWhateverTheWidth) {
  for (int n : {1, 4, 2, 5, 3, 1, 5}) {
    for (int repeat = 0; repeat < 20; ++repeat) {
      std::vector<std::atomic<int>> calls(static_cast<size_t>(n));
      for (auto& c : calls) c = 0;
      threadpoolrun(n, [&](int t) { ++calls[static_cast<size_t>(t)]; });
      for (int t = 0; t < n; ++t) EXPECT_EQ(calls[static_cast<size_t>(t)], 1) << n << " " << t;
    }
  }
}

TEST(ThreadPool, JobsRunTogether) {
  // Each job waits until all have started: this ends only when they run at the same time.
  const int n = 4;
  std::atomic<int> started{0};
  std::atomic<bool> timedout{false};
  threadpoolrun(n, [&](int) {
    ++started;
    if (!waitfor([&] { return started == n; })) timedout = true;
  });
  EXPECT_FALSE(timedout);
  EXPECT_EQ(started, n);
}

TEST(ThreadPool, RunsAfterTheThreadsHaveGoneToSleep) {
  // Pauses longer than the threads look for work: each run must wake them again, and a
  // thread left out of a narrow run must not take part in the next one twice.
  for (int n : {4, 2, 4, 3}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<std::atomic<int>> calls(static_cast<size_t>(n));
    for (auto& c : calls) c = 0;
    threadpoolrun(n, [&](int t) {
      if (t > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the caller ends first
      ++calls[static_cast<size_t>(t)];
    });
    for (int t = 0; t < n; ++t) EXPECT_EQ(calls[static_cast<size_t>(t)], 1) << n << " " << t;
  }
}

TEST(ThreadPool, ARunInsideAJobRunsItsIndicesInTurnOnThatThread) {
  // Every job of the outer run starts an inner one: each inner index once, on the thread of
  // the job that started it, while the outer jobs still run together.
  const int n = 4, inner = 3;
  std::vector<std::atomic<int>> calls(static_cast<size_t>(n * inner));
  for (auto& c : calls) c = 0;
  std::atomic<int> elsewhere{0}, started{0};
  std::atomic<bool> timedout{false};
  threadpoolrun(n, [&](int t) {
    ++started;
    if (!waitfor([&] { return started == n || timedout; })) timedout = true;
    const std::thread::id self = std::this_thread::get_id();
    threadpoolrun(inner, [&](int u) {
      ++calls[static_cast<size_t>(t * inner + u)];
      if (std::this_thread::get_id() != self) ++elsewhere;
    });
  });
  EXPECT_FALSE(timedout);
  for (int k = 0; k < n * inner; ++k) EXPECT_EQ(calls[static_cast<size_t>(k)], 1) << k;
  EXPECT_EQ(elsewhere, 0);
  // The pool is whole again afterwards.
  std::vector<std::atomic<int>> again(static_cast<size_t>(n));
  for (auto& c : again) c = 0;
  threadpoolrun(n, [&](int t) { ++again[static_cast<size_t>(t)]; });
  for (int t = 0; t < n; ++t) EXPECT_EQ(again[static_cast<size_t>(t)], 1);
}

TEST(ThreadPool, AStartedRunGoesOnWhileTheCallerWorksUntilFinished) {
  // The workers wait for the caller: they can end only while it goes on after the start. A
  // run made in between takes its indices in turn on the caller; finish waits for the workers.
  const int n = 4;
  std::vector<std::atomic<int>> calls(static_cast<size_t>(n));
  for (auto& c : calls) c = 0;
  std::atomic<bool> go{false}, timedout{false};
  const std::function<void(int)> job = [&](int t) {
    if (!waitfor([&] { return go.load(); })) timedout = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++calls[static_cast<size_t>(t)];
  };
  threadpoolstart(n, job);
  const std::thread::id self = std::this_thread::get_id();
  int between = 0;
  bool elsewhere = false;
  threadpoolrun(3, [&](int) {
    ++between;
    elsewhere = elsewhere || std::this_thread::get_id() != self;
  });
  go = true;
  threadpoolfinish();
  EXPECT_FALSE(timedout);
  EXPECT_EQ(calls[0], 0);
  for (int t = 1; t < n; ++t) EXPECT_EQ(calls[static_cast<size_t>(t)], 1) << t;
  EXPECT_EQ(between, 3);
  EXPECT_FALSE(elsewhere);
  threadpoolfinish();  // nothing started: returns at once
  std::vector<std::atomic<int>> again(static_cast<size_t>(n));
  for (auto& c : again) c = 0;
  threadpoolrun(n, [&](int t) { ++again[static_cast<size_t>(t)]; });
  for (int t = 0; t < n; ++t) EXPECT_EQ(again[static_cast<size_t>(t)], 1);
}

TEST(ThreadPool, BackgroundWorkEndsBeforeTheNextRunWhichHasAllTheThreads) {
  // The background jobs take a while; the run after them must see them all ended, the
  // caller's own among them, and run on the workers together rather than in turn.
  const int n = 4;
  std::vector<std::atomic<int>> done(static_cast<size_t>(n));
  for (auto& d : done) d = 0;
  const std::thread::id self = std::this_thread::get_id();
  std::atomic<bool> zerohere{false};
  const std::function<void(int)> job = [&](int t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    if (t == 0) zerohere = std::this_thread::get_id() == self;
    ++done[static_cast<size_t>(t)];
  };
  ASSERT_TRUE(threadpoolidle());
  threadpoolbackground(n, job);
  EXPECT_FALSE(threadpoolidle());
  std::atomic<int> seen{0}, started{0};
  std::atomic<bool> together{true};
  threadpoolrun(n, [&](int) {
    for (int t = 0; t < n; ++t) seen += done[static_cast<size_t>(t)];
    ++started;
    if (!waitfor([&] { return started == n; })) together = false;
  });
  EXPECT_EQ(seen, n * n);
  EXPECT_TRUE(together);
  EXPECT_TRUE(zerohere);
  EXPECT_TRUE(threadpoolidle());
  threadpoolendbackground();  // nothing left: returns at once
}

TEST(ThreadPool, EndingBackgroundWorkLeavesAStartedRunAlone) {
  // The started jobs wait for the caller: threadpoolendbackground must not wait for them.
  const int n = 3;
  Gate g;
  threadpoolstart(n, g.job);
  threadpoolendbackground();
  EXPECT_EQ(g.calls, 0);
  g.go = true;
  threadpoolfinish();
  EXPECT_FALSE(g.timedout);
  EXPECT_EQ(g.calls, n - 1);
  // Background work waits in its turn for an end of its own, or for a finish; each index once.
  std::atomic<int> background{0};
  const std::function<void(int)> count = [&](int) { ++background; };
  threadpoolbackground(n, count);
  threadpoolendbackground();
  EXPECT_EQ(background, n);
  threadpoolbackground(n, count);
  threadpoolfinish();
  threadpoolendbackground();
  EXPECT_EQ(background, 2 * n);
  threadpoolbackground(1, count);
  EXPECT_EQ(background, 2 * n + 1);
  EXPECT_TRUE(threadpoolidle());
}

TEST(ThreadPool, EndedThreadsStartAnewAndWorkLeftKeepsThem) {
  // Work still started when the threads are ended keeps them: ending them then would leave
  // it undone, and the caller would wait for it for ever.
  const int n = 3;
  Gate g;
  threadpoolbackground(n, g.job);
  threadpoolend();
  g.go = true;
  threadpoolendbackground();
  EXPECT_FALSE(g.timedout);
  EXPECT_EQ(g.calls, n);
  // Ended, twice: the next runs start them again, every index once and all together.
  threadpoolend();
  threadpoolend();
  for (int width : {4, 2, 4}) {
    std::vector<std::atomic<int>> each(static_cast<size_t>(width));
    for (auto& e : each) e = 0;
    std::atomic<int> started{0};
    std::atomic<bool> together{true};
    threadpoolrun(width, [&](int t) {
      ++each[static_cast<size_t>(t)];
      ++started;
      if (!waitfor([&] { return started == width; })) together = false;
    });
    EXPECT_TRUE(together) << width;
    for (int t = 0; t < width; ++t) EXPECT_EQ(each[static_cast<size_t>(t)], 1) << width << " " << t;
    threadpoolend();
  }
  EXPECT_TRUE(threadpoolidle());
}

TEST(ThreadPool, SharedWorkIsDoneOnceAndNoWorkerEntersItAfterTheWait) {
  // Items taken from a counter, by a run, by a started run and as background work; now and
  // then after a pause, so that the workers sleep and some wake only after the caller has
  // taken everything. No item twice or never, and no job called once its run has ended (the
  // job and what it refers to live only in the loop's body).
  enum Way { Run, Start, Background };
  std::atomic<int> late{0};
  for (int repeat = 0; repeat < 600; ++repeat) {
    if (repeat % 60 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int n = 2 + repeat % 4, items = repeat % 7 == 0 ? 1 : 29;
    const Way way = static_cast<Way>(repeat % 3);
    std::vector<std::atomic<int>> done(static_cast<size_t>(items));
    for (auto& d : done) d = 0;
    std::atomic<int> next{0};
    std::atomic<bool> over{false};
    const std::function<void(int)> job = [&](int) {
      if (over) ++late;
      for (int k; (k = next.fetch_add(1)) < items;) ++done[static_cast<size_t>(k)];
    };
    if (way == Run) {
      threadpoolrun(n, job, PoolWork::Shared);
    } else if (way == Start) {
      threadpoolstart(n, job, PoolWork::Shared);
      job(0);
      threadpoolfinish();
    } else {
      threadpoolbackground(n, job, PoolWork::Shared);
      threadpoolendbackground();
    }
    over = true;
    for (int k = 0; k < items; ++k) ASSERT_EQ(done[static_cast<size_t>(k)], 1) << repeat << " item " << k;
  }
  EXPECT_EQ(late, 0);
  // Every index still runs in a run of every index afterwards.
  std::vector<std::atomic<int>> calls(4);
  for (auto& c : calls) c = 0;
  threadpoolrun(4, [&](int t) { ++calls[static_cast<size_t>(t)]; });
  for (int t = 0; t < 4; ++t) EXPECT_EQ(calls[static_cast<size_t>(t)], 1) << t;
}

TEST(ThreadPool, SharedWorkInsideAJobIsTheFirstIndexAlone) {
  // The workers are busy with the outer run: the inner one is done by its job(0) on the
  // thread that asks, every item of it.
  const int n = 3, items = 10;
  std::atomic<int> items_done{0}, otherindex{0};
  threadpoolrun(n, [&](int) {
    std::atomic<int> next{0};
    threadpoolrun(4, [&](int u) {
      if (u != 0) ++otherindex;
      for (int k; (k = next.fetch_add(1)) < items;) ++items_done;
    }, PoolWork::Shared);
  });
  EXPECT_EQ(items_done, n * items);
  EXPECT_EQ(otherindex, 0);
}

TEST(ThreadPool, IdleThreadsSleepSoonAfterARun) {
  // Between passes the caller computes alone: the workers must not take the processor then.
  threadpoolrun(4, [](int) {});
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  timespec a{}, b{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
  const double ms = (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) * 1e-6;
  EXPECT_LT(ms, 5.) << "processor time of the idle pool in 20 ms";
}
