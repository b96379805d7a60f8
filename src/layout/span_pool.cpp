#include "layout/span_pool.h"

#include <sched.h>

#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <exception>
#include <mutex>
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
  unsigned active = 0;  // workers still inside the step
  int flags = 0;        // the floating-point flags the workers raised
  std::fenv_t env{};    // the caller's floating-point environment (rounding)
};

}  // namespace

struct SpanPool::Shared {
  std::mutex mutex;
  std::condition_variable work;  // a new step, or the end
  std::condition_variable progress;  // an index finished, or a worker left the step
  unsigned long generation = 0;
  bool stop = false;
  Batch* batch = nullptr;
  std::vector<std::jthread> threads;

  void worker(unsigned id) {
    unsigned long seen = 0;
    for (;;) {
      Batch* b;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [&] { return stop || generation != seen; });
        if (stop) return;
        seen = generation;
        b = batch;
      }
      std::fesetenv(&b->env);
      std::feclearexcept(FE_ALL_EXCEPT);
      for (;;) {
        const std::size_t i = b->next.fetch_add(1);
        if (i >= b->count) break;
        if (i < b->failed.load() && !b->stopped.load()) {
          try {
            (*b->body)(i, id);
          } catch (...) {
            std::lock_guard lock(mutex);
            if (i < b->failed.load()) {
              b->failed.store(i);
              b->error = std::current_exception();
            }
          }
        }
        std::lock_guard lock(mutex);
        b->finished[i] = 1;
        progress.notify_one();
      }
      const int raised = std::fetestexcept(FE_ALL_EXCEPT);
      std::lock_guard lock(mutex);
      b->flags |= raised;
      --b->active;
      progress.notify_one();
    }
  }
};

SpanPool::SpanPool(unsigned jobs) : jobs_(jobs < 1 ? 1 : jobs), shared_(std::make_unique<Shared>()) {
  if (jobs_ == 1) return;
  for (unsigned id = 0; id < jobs_; ++id) {
    try {
      shared_->threads.emplace_back([this, id] { shared_->worker(id); });
    } catch (const std::system_error&) {
      break;  // fewer threads than asked for give the very same result
    }
  }
  jobs_ = shared_->threads.empty() ? 1 : static_cast<unsigned>(shared_->threads.size());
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
  if (jobs_ == 1 || count < 2) {
    for (std::size_t i = 0; i < count; ++i) {
      body(i, 0);
      if (done) done(i);
    }
    return;
  }
  Batch b;
  b.body = &body;
  b.count = count;
  b.failed.store(count);
  b.finished.assign(count, 0);
  b.active = static_cast<unsigned>(shared_->threads.size());
  std::fegetenv(&b.env);
  {
    std::lock_guard lock(shared_->mutex);
    shared_->batch = &b;
    ++shared_->generation;
  }
  shared_->work.notify_all();

  // The done calls in index order, on this thread, as the indices finish.
  std::exception_ptr done_error;
  std::size_t emitted = 0;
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
    if (b.active == 0) break;
    shared_->progress.wait(lock);
  }
  shared_->batch = nullptr;
  lock.unlock();

  if (b.flags != 0) std::feraiseexcept(b.flags);
  if (done_error) std::rethrow_exception(done_error);
  if (b.error) std::rethrow_exception(b.error);
}

}  // namespace kelvarn::layout
