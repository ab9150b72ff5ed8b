// Worker threads kept from run to run until threadpoolend, so that a pass does not start and
// join threads for every block of work (a new thread also sets up its thread-local state anew).
#pragma once
#include <functional>

namespace vorn {

// EachIndex: every job(t) runs. Shared: the jobs take their work from shared counters, so
// that job(0) alone would do it all; a worker that has not begun its job when the caller
// waits for the run leaves it out (one descheduled or still waking does not hold it up).
enum class PoolWork { EachIndex, Shared };

// One turn of a loop that waits holding the processor: the processor's pause hint, where it
// has one.
inline void spinpause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Calls job(t) for t = 0 .. n - 1 at the same time, t = 0 on the calling thread, and returns
// when all have ended. Called from inside a job, it calls job(0) .. job(n - 1) in turn on the
// calling thread (shared work: job(0) alone).
void threadpoolrun(int n, const std::function<void(int)>& job, PoolWork work = PoolWork::EachIndex);

// task(k) for k = 0 .. count - 1 on up to threads threads, each taking the next k from a shared
// counter (shared work); in order on the calling thread when one thread is all there is.
void threadpooleach(int threads, int count, const std::function<void(int)>& task);

// Calls job(t) for t = 1 .. n - 1 on the worker threads and returns at once; threadpoolfinish
// returns when they have ended (at once when nothing was started). job must live until then;
// a threadpoolrun in between runs its indices in turn on the calling thread.
void threadpoolstart(int n, const std::function<void(int)>& job, PoolWork work = PoolWork::EachIndex);
void threadpoolfinish();

// Work the caller need not wait for: job(1) .. job(n - 1) start on the workers as with
// threadpoolstart (with n of 1, job(0) runs at once), and job(0) runs on the calling thread
// when the pool next waits for them: at its next run on more than one thread, start or
// finish, or at threadpoolendbackground, which returns at once when no such work is left.
// Only where threadpoolidle holds.
void threadpoolbackground(int n, const std::function<void(int)>& job, PoolWork work = PoolWork::EachIndex);
void threadpoolendbackground();
// True when the calling thread runs no job of the pool and nothing is started.
bool threadpoolidle();
// Ends the worker threads when threadpoolidle holds (the next run starts them anew): a
// process that ends does not have to stop threads that are still looking for work.
void threadpoolend();

}  // namespace vorn
