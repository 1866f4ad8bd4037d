// Long work off the window's thread: the work runs on a worker thread while the window's thread
// goes on taking its messages (painting, moving, the system's checks that it is alive), and
// whatever the work must do with windows it asks the window's thread to do.
#pragma once

#include <windows.h>

#include <deque>
#include <exception>
#include <functional>

#include "forms/scoped.h"

namespace forms {

// The worker's way back to the window's thread.
class WindowThread {
 public:
  // Runs `call` on the window's thread and waits until it is over. An exception it throws is
  // thrown here, on the worker.
  void Call(const std::function<void()>& call);
  // Has `call` run on the window's thread without waiting for it. Calls run in the order they
  // are made, posted or not: a Call returns once everything posted before it has run. An
  // exception a posted call throws is thrown by the next Call, or once the work is over.
  void Post(std::function<void()> call);

 private:
  friend void RunOnWorker(const std::function<void(WindowThread&)>& work);
  WindowThread();
  // On the window's thread: what was posted, then the call the worker waits for, if any, and
  // the worker let go.
  void Serve();
  // On the window's thread: the next posted call, taken under the lock, if any.
  std::function<void()> NextPosted();
  // On the window's thread: `call`, its exception kept in `failure_`.
  void Run(const std::function<void()>& call);

  ScopedHandle asked_;           // set by the worker once a call is posted or `pending_` is there
  ScopedHandle answered_;        // set by the window's thread once it has run `pending_`
  SRWLOCK lock_ = SRWLOCK_INIT;  // over `posted_` and `pending_`
  std::deque<std::function<void()>> posted_;
  const std::function<void()>* pending_ = nullptr;
  std::exception_ptr failure_;  // the window's thread's; the worker reads it once let go
};

// Runs `work` on a new thread and, until it ends, takes this thread's messages and serves the
// calls it makes. An exception that escapes `work` is thrown here, once it has ended. The
// caller keeps its windows from taking input meanwhile; the active form's dialog keys run as in
// the other loops.
void RunOnWorker(const std::function<void(WindowThread&)>& work);

}  // namespace forms
