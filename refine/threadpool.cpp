/*
 * Runs one job on several threads, the caller taking index 0 and kept worker threads the indices
 * from 1 up. A call publishes the job, its width and a new generation number under the mutex,
 * wakes the workers, does its own share and waits until pending_ is 0. Workers are created on
 * demand and sleep between jobs until the pool is destroyed.
 */
#include "refine/threadpool.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn {

namespace {

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  void run(int n, const std::function<void(int)>& job) {
    if (n <= 1) {
      job(0);
      return;
    }
    if (injob) {
      // The workers are busy with the job that calls: its indices one after another here.
      for (int t = 0; t < n; ++t) job(t);
      return;
    }
    std::unique_lock<std::mutex> lock(m_);
    while (static_cast<int>(workers_.size()) < n - 1) {
      const int id = static_cast<int>(workers_.size()) + 1;
      workers_.emplace_back([this, id] { loop(id); });
    }
    job_ = &job;
    width_ = n;
    // Counts the workers that take part; the caller does index 0 itself.
    pending_ = n - 1;
    ++generation_;
    lock.unlock();
    start_.notify_all();
    injob = true;
    job(0);
    injob = false;
    lock.lock();
    // The job is held by pointer only, so the call must not return while a worker still uses it.
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
  }

 private:
  void loop(int id) {
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      start_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      // Workers left from a wider job sit this one out and must not lower pending_.
      if (id >= width_) continue;
      const std::function<void(int)>* job = job_;
      lock.unlock();
      injob = true;
      (*job)(id);
      injob = false;
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  static thread_local bool injob;  // this thread runs a job of the pool
  std::mutex m_;
  std::condition_variable start_, done_;
  std::vector<std::thread> workers_;
  const std::function<void(int)>* job_ = nullptr;
  int width_ = 0, pending_ = 0;
  unsigned generation_ = 0;
  bool stop_ = false;
};

thread_local bool Pool::injob = false;

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void threadpoolrun(int n, const std::function<void(int)>& job) { pool().run(n, job); }

}  // namespace vorn
