#include "forms/worker.h"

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

constexpr DWORD kPaintEveryMs = 50;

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
  {
    ExclusiveLock held(lock_);
    pending_ = &call;
  }
  SetEvent(asked_.get());
  // The event orders the two threads' reads and writes: what the window's thread wrote before
  // it let this one go is seen here.
  WaitForSingleObject(answered_.get(), INFINITE);
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WindowThread::Post(std::function<void()> call) {
  {
    ExclusiveLock held(lock_);
    posted_.push_back(std::move(call));
  }
  SetEvent(asked_.get());
}

std::function<void()> WindowThread::NextPosted() {
  ExclusiveLock held(lock_);
  if (posted_.empty()) return {};
  std::function<void()> next = std::move(posted_.front());
  posted_.pop_front();
  return next;
}

void WindowThread::Run(const std::function<void()>& call) {
  try {
    call();
  } catch (...) {
    // The first failure is the one told; what was posted after it still runs, as it would
    // have had the worker waited for each.
    if (!failure_) failure_ = std::current_exception();
  }
}

void WindowThread::Serve() {
  while (std::function<void()> next = NextPosted()) Run(next);
  const std::function<void()>* call = nullptr;
  {
    ExclusiveLock held(lock_);
    call = std::exchange(pending_, nullptr);
  }
  if (!call) return;
  // What was posted after the look above, and so before the call.
  while (std::function<void()> next = NextPosted()) Run(next);
  Run(*call);
  SetEvent(answered_.get());
}

void RunOnWorker(const std::function<void(WindowThread&)>& work) {
  WindowThread window;
  Job job{work, window, nullptr};
  ScopedHandle thread(CreateThread(nullptr, 0, &WorkerMain, &job, 0, nullptr));
  if (!thread) throw Exception(SystemErrorText(GetLastError()));

  // The thread's end comes first, then a call, then the messages: a wait never starves.
  // Painting costs more than copying a small file under Wine, and the two threads share the
  // processor: what the work changed on screen is painted at most every kPaintEveryMs, while
  // sent, posted and input messages are taken at once.
  const HANDLE waits[] = {thread.get(), window.asked_.get()};
  std::optional<int> quit;  // a quit that came meanwhile, handed on once the work is over
  DWORD paintedAt = GetTickCount() - kPaintEveryMs;
  for (;;) {
    const DWORD sincePaint = GetTickCount() - paintedAt;
    const bool paintDue = sincePaint >= kPaintEveryMs;
    const DWORD woke = MsgWaitForMultipleObjectsEx(
        2, waits, paintDue ? INFINITE : kPaintEveryMs - sincePaint,
        paintDue ? QS_ALLINPUT : QS_ALLINPUT & ~QS_PAINT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1) {
      window.Serve();
      continue;
    }
    if (woke == WAIT_TIMEOUT) continue;  // painting is due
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
  // What the work posted just before it ended.
  window.Serve();
  if (quit) PostQuitMessage(*quit);
  if (job.failure) std::rethrow_exception(job.failure);
  if (window.failure_) std::rethrow_exception(window.failure_);
}

}  // namespace forms
