#include "refine/pass/threadpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn {

namespace {

// A thread that has ended its part looks for the next run, and the caller for the end of its
// run, for a few microseconds before it sleeps: in a pass the threads mostly wait for the
// caller, which commits one block while they compute the next, and a longer look spends their
// processor time on waiting (a woken thread is not waited for: shared work goes on without it).
constexpr auto SpinTime = std::chrono::microseconds(20);

// Spins until ready() or the spin time is over; true when ready.
template <class F>
bool spinfor(F ready) {
  const auto until = std::chrono::steady_clock::now() + SpinTime;
  for (;;) {
    for (int k = 0; k < 64; ++k) {
      if (ready()) return true;
      spinpause();
    }
    if (std::chrono::steady_clock::now() > until) return ready();
  }
}

class Pool {
 public:
  ~Pool() { end(); }

  // The workers end; the next run starts them anew.
  void end() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
      generation_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    stop_ = false;
  }

  void run(int n, const std::function<void(int)>& job, PoolWork work) {
    if (n <= 1) {
      job(0);
      return;
    }
    if (!injob) endbackground();
    if (injob || started_) {
      // The workers are busy with the job that calls or with a started one: its indices one
      // after another here (a shared job's work all in the first).
      for (int t = 0; t < (work == PoolWork::Shared ? 1 : n); ++t) job(t);
      return;
    }
    launch(n, job, work);
    injob = true;
    job(0);
    injob = false;
    wait();
  }

  // job(1) .. job(n - 1) on the workers; the caller goes on.
  void start(int n, const std::function<void(int)>& job, PoolWork work) {
    if (n <= 1) return;
    endbackground();
    launch(n, job, work);
    started_ = true;
  }

  void background(int n, const std::function<void(int)>& job, PoolWork work) {
    if (n <= 1) {
      job(0);
      return;
    }
    start(n, job, work);
    background_ = true;
  }

  void finish() {
    if (background_) return endbackground();
    if (!started_) return;
    wait();
    started_ = false;
  }

  // The caller's own index of the background work, then the wait for the workers.
  void endbackground() {
    if (!background_) return;
    background_ = false;
    (*job_)(0);
    finish();
  }

  bool idle() const { return !injob && !started_; }

 private:
  void launch(int n, const std::function<void(int)>& job, PoolWork work) {
    {
      std::lock_guard<std::mutex> lock(m_);
      while (static_cast<int>(workers_.size()) < n - 1) {
        const int id = static_cast<int>(workers_.size()) + 1;
        workers_.emplace_back([this, id] { loop(id); });
      }
      job_ = &job;
      width_ = n;
      shared_ = work == PoolWork::Shared;
      // Every index: the workers still to end it. Shared: none has entered yet.
      pending_.store(shared_ ? 0 : n - 1, std::memory_order_relaxed);
      // Under the lock: a thread about to sleep sees the new run or gets the notification.
      generation_.fetch_add(1, std::memory_order_release);
    }
    start_.notify_all();
  }

  // Shared work is closed first: a worker that has not entered it yet leaves it out, so the
  // caller waits only for those that are in it, never for one that has not woken.
  void wait() {
    if (shared_) pending_.fetch_or(Closed, std::memory_order_acq_rel);
    const auto ended = [this] { return (pending_.load(std::memory_order_acquire) & ~Closed) == 0; };
    if (!spinfor(ended)) {
      std::unique_lock<std::mutex> lock(m_);
      done_.wait(lock, ended);
    }
  }

  // Enters shared work unless the caller has closed it; under the lock, so that the work is
  // the one whose job was read.
  bool enter() {
    for (unsigned s = pending_.load(std::memory_order_acquire); (s & Closed) == 0;)
      if (pending_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel)) return true;
    return false;
  }

  void loop(int id) {
    unsigned seen = 0;
    for (;;) {
      const auto fresh = [&] { return generation_.load(std::memory_order_acquire) != seen; };
      if (!spinfor(fresh)) {
        std::unique_lock<std::mutex> lock(m_);
        start_.wait(lock, fresh);
      }
      // The run's generation, job and width together: a thread that is not part of one run
      // may look while the next is being set up.
      const std::function<void(int)>* job;
      int width;
      {
        std::lock_guard<std::mutex> lock(m_);
        if (stop_) return;
        seen = generation_.load(std::memory_order_relaxed);
        job = job_;
        width = width_;
        if (id < width && shared_ && !enter()) width = 0;
      }
      if (id >= width) continue;
      injob = true;
      (*job)(id);
      injob = false;
      if (((pending_.fetch_sub(1, std::memory_order_acq_rel) - 1) & ~Closed) == 0) {
        std::lock_guard<std::mutex> lock(m_);
        done_.notify_one();
      }
    }
  }

  static thread_local bool injob;  // this thread runs a job of the pool
  std::mutex m_;
  std::condition_variable start_, done_;
  std::vector<std::thread> workers_;
  const std::function<void(int)>* job_ = nullptr;
  int width_ = 0;
  static constexpr unsigned Closed = 1u << 31;
  // Every index: the workers that have not ended the run; shared work: Closed once the caller
  // waits, and the workers in it.
  std::atomic<unsigned> pending_{0};
  std::atomic<unsigned> generation_{0};
  bool shared_ = false;  // set with the job, under the lock
  bool stop_ = false;
  bool started_ = false;     // a started run has not been finished
  bool background_ = false;  // and it is background work
};

thread_local bool Pool::injob = false;

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void threadpoolrun(int n, const std::function<void(int)>& job, PoolWork work) { pool().run(n, job, work); }

void threadpooleach(int threads, int count, const std::function<void(int)>& task) {
  const int n = std::min(threads, count);
  if (n <= 1) {
    for (int k = 0; k < count; ++k) task(k);
    return;
  }
  std::atomic<int> next{0};
  pool().run(n, [&](int) {
    for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) task(k);
  }, PoolWork::Shared);
}

void threadpoolstart(int n, const std::function<void(int)>& job, PoolWork work) { pool().start(n, job, work); }

void threadpoolfinish() { pool().finish(); }

void threadpoolbackground(int n, const std::function<void(int)>& job, PoolWork work) {
  pool().background(n, job, work);
}

void threadpoolendbackground() { pool().endbackground(); }

bool threadpoolidle() { return pool().idle(); }

void threadpoolend() {
  if (pool().idle()) pool().end();
}

}  // namespace vorn
