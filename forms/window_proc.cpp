// The one way a message reaches a C++ object of the library: the object behind the window is
// found, and no exception crosses back into the system.
#include <windows.h>
#include <commctrl.h>

#include <exception>

#include "forms/forms.h"

namespace forms {

namespace {

// Leaves a trace of a handling that failed, for a debugger or a debug-output viewer: the
// message and what the exception said. Called from within the catch block.
void TraceFailure(UINT msg) noexcept {
  const char* what = "an exception that is not a std::exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  char number[16];
  wsprintfA(number, "0x%04X", msg);
  OutputDebugStringA("setup: the handling of window message ");
  OutputDebugStringA(number);
  OutputDebugStringA(" failed: ");
  OutputDebugStringA(what);
  OutputDebugStringA("\n");
}

// Runs a message's handling. A handler that fails part-way leaves the message handled; a paint
// that failed still validates the window, which would otherwise be asked to paint again at
// once, forever. (Event handlers have a barrier of their own, Application().Dispatch, which
// shows the error; this one is for the library's own failures.)
template <class Fn>
LRESULT Guarded(HWND hwnd, UINT msg, Fn&& handle) noexcept {
  try {
    return handle();
  } catch (...) {
    TraceFailure(msg);
    if (msg == WM_PAINT) ValidateRect(hwnd, nullptr);
    return 0;
  }
}

}  // namespace

// The window procedure of the library's window classes: the object behind the window is its
// creation parameter (CreateWindowEx's last argument), a WindowImpl.
LRESULT CALLBACK GuardedWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowImpl* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<WindowImpl*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<WindowImpl*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  if (!self || self->hwnd_ != hwnd) return DefWindowProcA(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    Guarded(hwnd, msg, [&] {
      self->WindowGone();
      return LRESULT{0};
    });
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  return Guarded(hwnd, msg, [&] { return self->WindowProc(msg, wp, lp); });
}

// The same for a standard control (button, edit, combo box) watched through a subclass: the
// subclass's reference data is the control, which holds the window (WindowImpl::Hold).
LRESULT CALLBACK GuardedSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                     DWORD_PTR ref) {
  auto* self = reinterpret_cast<TControl*>(ref);
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &GuardedSubclassProc, id);
    self->subclassed_ = false;
    if (self->hwnd_ == hwnd) {
      self->hwnd_ = nullptr;
      Guarded(hwnd, msg, [&] {
        self->WindowGone();
        return LRESULT{0};
      });
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  return Guarded(hwnd, msg, [&] { return self->SubclassedProc(hwnd, msg, wp, lp); });
}

}  // namespace forms
