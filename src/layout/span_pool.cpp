#include "layout/span_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <exception>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace kelvarn::layout {

unsigned available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

namespace {

// One step handed to the workers.
struct Batch {
  const std::function<void(std::size_t, unsigned)>* body = nullptr;
  std::size_t count = 0;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> failed{0};  // the lowest failed index, count while none
  std::atomic<bool> stopped{false};    // the caller's own done call failed
  std::exception_ptr error;            // the failure of index `failed`
  std::vector<unsigned char> finished;
  std::size_t finished_count = 0;
  unsigned active = 0;  // workers inside the step
  int flags = 0;        // the floating-point flags the workers raised
  std::fenv_t env{};    // the caller's floating-point environment (rounding)
  std::condition_variable progress;  // an index finished, or a worker left the step
};

}  // namespace

// The steps of every caller wait in one queue, oldest first; a worker joins
// the oldest that has indices left.  A caller works on its own step too, so
// that a step is finished even while every worker is busy elsewhere (a
// step started from inside another step's body cannot wait for ever).
struct SpanPool::Shared {
  std::mutex mutex;
  std::condition_variable work;  // a new step, or the end
  bool stop = false;
  std::deque<Batch*> queue;  // steps with indices not yet taken
  std::vector<std::jthread> threads;

  // Runs index i of b on this thread (worker id), and marks it finished.
  void run_index(Batch& b, std::size_t i, unsigned id) {
    if (i < b.failed.load() && !b.stopped.load()) {
      try {
        (*b.body)(i, id);
      } catch (...) {
        std::lock_guard lock(mutex);
        if (i < b.failed.load()) {
          b.failed.store(i);
          b.error = std::current_exception();
        }
      }
    }
    std::lock_guard lock(mutex);
    b.finished[i] = 1;
    ++b.finished_count;
    b.progress.notify_one();
  }

  // The next index of b for this thread, or none: then b leaves the queue.
  // Called with the mutex held.
  std::optional<std::size_t> take(Batch& b) {
    const std::size_t i = b.next.fetch_add(1);
    if (i < b.count) return i;
    if (const auto at = std::find(queue.begin(), queue.end(), &b); at != queue.end()) queue.erase(at);
    return std::nullopt;
  }

  void worker(unsigned id) {
    std::unique_lock lock(mutex);
    for (;;) {
      work.wait(lock, [&] { return stop || !queue.empty(); });
      if (stop) return;
      Batch& b = *queue.front();
      ++b.active;
      lock.unlock();
      std::fesetenv(&b.env);
      std::feclearexcept(FE_ALL_EXCEPT);
      for (;;) {
        std::optional<std::size_t> i;
        {
          std::lock_guard hold(mutex);
          i = take(b);
        }
        if (!i) break;
        run_index(b, *i, id);
      }
      const int raised = std::fetestexcept(FE_ALL_EXCEPT);
      lock.lock();
      b.flags |= raised;
      --b.active;
      b.progress.notify_one();
    }
  }
};

SpanPool::SpanPool(unsigned jobs) : jobs_(jobs < 1 ? 1 : jobs), shared_(std::make_unique<Shared>()) {
  // The calling thread is one of the jobs: jobs - 1 threads beside it.
  for (unsigned id = 0; id + 1 < jobs_; ++id) {
    try {
      shared_->threads.emplace_back([this, id] { shared_->worker(id); });
    } catch (const std::system_error&) {
      break;  // fewer threads than asked for give the very same result
    }
  }
  jobs_ = static_cast<unsigned>(shared_->threads.size()) + 1;
}

SpanPool::~SpanPool() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->work.notify_all();
  shared_->threads.clear();  // joins
}

void SpanPool::for_each(std::size_t count, const std::function<void(std::size_t, unsigned)>& body,
                        const std::function<void(std::size_t)>& done) {
  // The calling thread's worker id: the one after the pool's threads.
  const unsigned own_id = jobs_ - 1;
  if (jobs_ == 1 || count < 2) {
    for (std::size_t i = 0; i < count; ++i) {
      body(i, own_id);
      if (done) done(i);
    }
    return;
  }
  Batch b;
  b.body = &body;
  b.count = count;
  b.failed.store(count);
  b.finished.assign(count, 0);
  std::fegetenv(&b.env);
  {
    std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back(&b);
  }
  shared_->work.notify_all();

  // The done calls in index order, on this thread, as the indices finish;
  // between them this thread takes indices of its own step.
  std::exception_ptr done_error;
  std::size_t emitted = 0;
  bool taking = true;
  std::unique_lock lock(shared_->mutex);
  for (;;) {
    while (!done_error && emitted < count && emitted < b.failed.load() && b.finished[emitted]) {
      lock.unlock();
      try {
        if (done) done(emitted);
      } catch (...) {
        done_error = std::current_exception();
        b.stopped.store(true);
      }
      lock.lock();
      ++emitted;
    }
    if (taking) {
      if (const std::optional<std::size_t> i = shared_->take(b)) {
        lock.unlock();
        shared_->run_index(b, *i, own_id);
        lock.lock();
        continue;
      }
      taking = false;
    }
    // Every index taken: the step ends when every one has finished and no
    // worker is still inside it.
    if (b.active == 0 && b.finished_count == count) break;
    b.progress.wait(lock);
  }
  lock.unlock();

  if (b.flags != 0) std::feraiseexcept(b.flags);
  if (done_error) std::rethrow_exception(done_error);
  if (b.error) std::rethrow_exception(b.error);
}

}  // namespace kelvarn::layout
