#include "forms/worker.h"

#include <cstdlib>
#include <optional>

#include "forms/errors.h"

namespace forms {

namespace {

ScopedHandle NewEvent() {
  ScopedHandle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  if (!event) throw Exception(SystemErrorText(GetLastError()));
  return event;
}

struct Job {
  const std::function<void(WindowThread&)>& work;
  WindowThread& window;
  std::exception_ptr failure;
};

DWORD WINAPI WorkerMain(void* data) {
  auto* job = static_cast<Job*>(data);
  // Nothing may leave a thread's first routine: what the work threw goes to the window's
  // thread, which throws it again once the worker has ended.
  try {
    job->work(job->window);
  } catch (...) {
    job->failure = std::current_exception();
  }
  return 0;
}

}  // namespace

WindowThread::WindowThread() : asked_(NewEvent()), answered_(NewEvent()) {}

void WindowThread::Call(const std::function<void()>& call) {
  pending_ = &call;
  // The events order the two threads' reads and writes: what is written before one is set is
  // seen by the thread its wait lets go.
  SetEvent(asked_.get());
  WaitForSingleObject(answered_.get(), INFINITE);
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WindowThread::Serve() {
  try {
    (*pending_)();
  } catch (...) {
    failure_ = std::current_exception();
  }
  pending_ = nullptr;
  SetEvent(answered_.get());
}

void RunOnWorker(const std::function<void(WindowThread&)>& work) {
  WindowThread window;
  Job job{work, window, nullptr};
  ScopedHandle thread(CreateThread(nullptr, 0, &WorkerMain, &job, 0, nullptr));
  if (!thread) throw Exception(SystemErrorText(GetLastError()));

  // The thread's end comes first, then a call, then the messages: a wait never starves.
  const HANDLE waits[] = {thread.get(), window.asked_.get()};
  std::optional<int> quit;  // a quit that came meanwhile, handed on once the work is over
  for (;;) {
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(2, waits, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1) {
      window.Serve();
      continue;
    }
    // With two live handles the wait cannot fail; were it to, nothing may leave this frame
    // while the worker still uses it.
    if (woke == WAIT_FAILED) std::abort();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = static_cast<int>(msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (quit) PostQuitMessage(*quit);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace forms
