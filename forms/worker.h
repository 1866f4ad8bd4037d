// Long work off the window's thread: the work runs on a worker thread while the window's thread
// goes on taking its messages (painting, moving, the system's checks that it is alive), and
// whatever the work must do with windows it asks the window's thread to do.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

#include "forms/scoped.h"

namespace forms {

// The worker's way back to the window's thread.
class WindowThread {
 public:
  // Runs `call` on the window's thread and waits until it is over. An exception it throws is
  // thrown here, on the worker; so is one the look (RunOnWorker) threw since the last call.
  void Call(const std::function<void()>& call);

 private:
  friend void RunOnWorker(const std::function<void(WindowThread&)>& work,
                          const std::function<void()>& look, const std::function<void()>& begun);
  explicit WindowThread(const std::function<void()>& look);
  // On the window's thread: the look, then the call the worker waits for, if any, and the
  // worker let go.
  void Serve();
  // On the window's thread: the look, if there is one.
  void Look();
  // On the window's thread: `call`, the first exception of all kept in `failure_`.
  void Run(const std::function<void()>& call);
  // The first exception kept, taken.
  std::exception_ptr TakeFailure();

  const std::function<void()>& look_;
  ScopedHandle asked_;           // set by the worker once `pending_` is there
  ScopedHandle answered_;        // set by the window's thread once it has run `pending_`
  SRWLOCK lock_ = SRWLOCK_INIT;  // over `pending_` and `failure_`
  const std::function<void()>* pending_ = nullptr;
  std::exception_ptr failure_;
};

// How often RunOnWorker's look runs while the work runs, at the most, in milliseconds.
inline constexpr DWORD kLookEveryMs = 50;

// Runs `work` on a new thread and, until it ends, takes this thread's messages and serves the
// calls it makes. `begun`, if given, runs on this thread once, as soon as the work has started
// and before any of its calls is served: what is shown at the start, which the work need not
// wait for, is done beside it. `look`, if given, runs on this thread every few tens of
// milliseconds while the work runs, before each call and once the work is over: the work leaves
// what is to be shown where `look` finds it (under a lock of its own), which costs it no wait
// and no call into the system. An exception that escapes `work` is thrown here, once it has
// ended; one that `begun` or `look` throws, by the next call, or here. The caller keeps its
// windows from taking input meanwhile; the active form's dialog keys run as in the other loops.
void RunOnWorker(const std::function<void(WindowThread&)>& work,
                 const std::function<void()>& look = {}, const std::function<void()>& begun = {});

}  // namespace forms
