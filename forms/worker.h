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
  // thrown here, on the worker.
  void Call(const std::function<void()>& call);

 private:
  friend void RunOnWorker(const std::function<void(WindowThread&)>& work);
  WindowThread();
  // On the window's thread: the call the worker waits for, run, and the worker let go.
  void Serve();

  ScopedHandle asked_;     // set by the worker once `pending_` is there
  ScopedHandle answered_;  // set by the window's thread once it has run it
  const std::function<void()>* pending_ = nullptr;
  std::exception_ptr failure_;
};

// Runs `work` on a new thread and, until it ends, takes this thread's messages and serves the
// calls it makes. An exception that escapes `work` is thrown here, once it has ended. The
// caller keeps its windows from taking input meanwhile; the active form's dialog keys run as in
// the other loops.
void RunOnWorker(const std::function<void(WindowThread&)>& work);

}  // namespace forms
