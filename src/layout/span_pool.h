// The worker threads that lay out the spans of a bridge side by side.
//
// A step of the layout that treats every span (or every pier line) on its
// own runs as `for_each(count, body, done)`: the workers take the indices in
// turn, each writing only its own records, and the step ends when all of
// them have (a barrier), so the next step sees the whole of this one.  The
// outcome is the serial one whatever the number of threads:
//  - `done(i)` is called on the calling thread for i = 0, 1, 2, ... in order
//    (the progress events), each once every index up to i is finished;
//  - a failure is the one of the lowest index that failed, as a serial run
//    would have met it first; indices beyond it are not started, and the
//    done calls stop before it;
//  - the floating-point flags that the workers' arithmetic raised are raised
//    again on the calling thread, where the command's net tests them.
// The calling thread is one of the jobs and works on its own step; several
// threads may run steps on one pool at once (the workers serve the oldest
// first), and a body may start a step of its own on the pool.  With one job
// every index runs on the calling thread, in order, exactly as a plain loop.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace kelvarn::layout {

// The cores of the process's CPU affinity set (at least 1): the default
// number of jobs.
unsigned available_cores();

class SpanPool {
 public:
  explicit SpanPool(unsigned jobs);
  ~SpanPool();
  SpanPool(const SpanPool&) = delete;
  SpanPool& operator=(const SpanPool&) = delete;

  unsigned jobs() const { return jobs_; }

  // body(i, worker): worker 0..jobs()-1 names the thread running it within
  // this step, for scratch state of its own (the caller is jobs() - 1).
  void for_each(std::size_t count, const std::function<void(std::size_t, unsigned)>& body,
                const std::function<void(std::size_t)>& done = {});

 private:
  struct Shared;
  unsigned jobs_;
  std::unique_ptr<Shared> shared_;
};

}  // namespace kelvarn::layout
