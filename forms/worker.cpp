#include "forms/worker.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "forms/errors.h"
#include "forms/forms.h"
#include "forms/forms_internal.h"

namespace forms {

namespace {

ScopedHandle NewEvent() {
  ScopedHandle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  if (!event) throw Exception(SystemErrorText(GetLastError()));
  return event;
}

// Painted as often as looked at.
constexpr DWORD kPaintEveryMs = kLookEveryMs;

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

WindowThread::WindowThread(const std::function<void()>& look)
    : look_(look), asked_(NewEvent()), answered_(NewEvent()) {}

void WindowThread::Call(const std::function<void()>& call) {
  {
    ExclusiveLock held(lock_);
    pending_ = &call;
  }
  SetEvent(asked_.get());
  // The event orders the two threads' reads and writes: what the window's thread wrote before
  // it let this one go is seen here.
  WaitForSingleObject(answered_.get(), INFINITE);
  if (std::exception_ptr failure = TakeFailure()) std::rethrow_exception(failure);
}

std::exception_ptr WindowThread::TakeFailure() {
  ExclusiveLock held(lock_);
  return std::exchange(failure_, nullptr);
}

void WindowThread::Run(const std::function<void()>& call) {
  try {
    call();
  } catch (...) {
    // The first failure is the one told.
    ExclusiveLock held(lock_);
    if (!failure_) failure_ = std::current_exception();
  }
}

void WindowThread::Look() {
  if (look_) Run(look_);
}

void WindowThread::Serve() {
  const std::function<void()>* call = nullptr;
  {
    ExclusiveLock held(lock_);
    call = std::exchange(pending_, nullptr);
  }
  if (!call) return;
  // What the work left to be shown is shown before what it waits for.
  Look();
  Run(*call);
  SetEvent(answered_.get());
}

void RunOnWorker(const std::function<void(WindowThread&)>& work, const std::function<void()>& look,
                 const std::function<void()>& begun) {
  WindowThread window(look);
  Job job{work, window, nullptr};
  ScopedHandle thread(CreateThread(nullptr, 0, &WorkerMain, &job, 0, nullptr));
  if (!thread) throw Exception(SystemErrorText(GetLastError()));
  if (begun) window.Run(begun);

  // The thread's end comes first, then a call, then the messages: a wait never starves.
  // Painting costs more than copying a small file under Wine, and the two threads share the
  // processor: what the work changed on screen is painted at most every kPaintEveryMs, while
  // sent, posted and input messages are taken at once. The look runs as often.
  const HANDLE waits[] = {thread.get(), window.asked_.get()};
  std::optional<int> quit;  // a quit that came meanwhile, handed on once the work is over
  DWORD paintedAt = GetTickCount() - kPaintEveryMs;
  DWORD lookedAt = GetTickCount();
  for (;;) {
    const DWORD now = GetTickCount();
    if (look && now - lookedAt >= kLookEveryMs) {
      window.Look();
      lookedAt = now;
    }
    const DWORD sincePaint = now - paintedAt;
    const bool paintDue = sincePaint >= kPaintEveryMs;
    DWORD timeout = paintDue ? INFINITE : kPaintEveryMs - sincePaint;
    if (look) timeout = std::min<DWORD>(timeout, kLookEveryMs - (now - lookedAt));
    const DWORD woke = MsgWaitForMultipleObjectsEx(
        2, waits, timeout, paintDue ? QS_ALLINPUT : QS_ALLINPUT & ~QS_PAINT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1) {
      window.Serve();
      continue;
    }
    if (woke == WAIT_TIMEOUT) continue;  // painting or the look is due
    // With two live handles the wait cannot fail; were it to, nothing may leave this frame
    // while the worker still uses it.
    if (woke == WAIT_FAILED) std::abort();
    const UINT which =
        paintDue ? PM_REMOVE : PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, which)) {
      if (msg.message == WM_QUIT) {
        quit = static_cast<int>(msg.wParam);
        continue;
      }
      if (msg.message == WM_PAINT) paintedAt = GetTickCount();
      if (!Application().PreTranslate(msg, detail::ActiveForm())) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  // What the work left to be shown just before it ended.
  window.Look();
  if (quit) PostQuitMessage(*quit);
  if (job.failure) std::rethrow_exception(job.failure);
  if (std::exception_ptr failure = window.TakeFailure()) std::rethrow_exception(failure);
}

}  // namespace forms
