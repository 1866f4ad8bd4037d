// The application object: forms, the message loop, Halt and the guarded event dispatch.
#include <algorithm>
#include <exception>

#include "forms/forms.h"
#include "forms/forms_internal.h"

#include <commctrl.h>

namespace forms {

namespace {

// Shown for an exception that is not a std::exception.
constexpr char kUnknownErrorText[] = "Unknown error";

constexpr char kApplicationClass[] = "BsmApplication";
constexpr char kIconResource[] = "MAINICON";
// A popup with a caption and a system menu (the task-bar button's menu), and no size.
constexpr DWORD kApplicationStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Posted to the application's window when it is activated: the activation goes on to the
// window the player was last in, once the system has finished activating this one.
constexpr UINT kPassActivation = WM_APP + 0x101;
// How long the message loop waits for input before it counts as idle.
constexpr DWORD kIdleWaitMs = 10;

}  // namespace

namespace detail {

HINSTANCE ModuleInstance() {
  HINSTANCE instance = Application().HInstance();
  return instance ? instance : GetModuleHandleA(nullptr);
}

void RegisterWindowClass(const char* name, WNDPROC proc, HICON icon) {
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExA(ModuleInstance(), name, &existing)) return;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = ModuleInstance();
  wc.hIcon = icon;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = name;
  if (!RegisterClassExA(&wc)) {
    throw Exception(std::string("Cannot register window class ") + name + ": " +
                    SystemErrorText(GetLastError()));
  }
}

void InitCommonControlsOnce() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc = {};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
  // A failure here shows as a progress bar that cannot be created, which raises its own error.
  InitCommonControlsEx(&icc);
  done = true;
}

std::vector<TForm*>& LiveForms() {
  static std::vector<TForm*> forms;
  return forms;
}

std::vector<TForm*>& ModalForms() {
  static std::vector<TForm*> forms;
  return forms;
}

TForm* ActiveForm() {
  HWND active = GetActiveWindow();
  for (TForm* f : LiveForms()) {
    if (f->Handle() && f->Handle() == active) return f;
  }
  return nullptr;
}

HWND MessageOwner() {
  auto usable = [](HWND h) { return h && IsWindowVisible(h) && IsWindowEnabled(h); };
  HWND active = GetActiveWindow();
  for (TForm* f : LiveForms()) {
    if (f->Handle() == active && usable(active)) return active;
  }
  for (auto it = ModalForms().rbegin(); it != ModalForms().rend(); ++it) {
    if (usable((*it)->Handle())) return (*it)->Handle();
  }
  for (auto it = LiveForms().rbegin(); it != LiveForms().rend(); ++it) {
    if (usable((*it)->Handle())) return (*it)->Handle();
  }
  return nullptr;
}

}  // namespace detail

void StartupMark(const char* what) {
  static const bool marking = GetEnvironmentVariableA("BSM_STARTUP_MARKS", nullptr, 0) > 0;
  if (marking) OutputDebugStringA((std::string("bsm-mark: ") + what).c_str());
}

TApplication& TApplication::Instance() {
  static TApplication app;
  return app;
}

void TApplication::Initialize(HINSTANCE instance) {
  StartupMark("main");
  instance_ = instance;
  detail::InitCommonControlsOnce();
  if (Handle()) return;
  detail::RegisterWindowClass(kApplicationClass, &GuardedWindowProc,
                              LoadIconA(detail::ModuleInstance(), kIconResource));  // null: no icon
  CreateWindowExA(0, kApplicationClass, title_.c_str(), kApplicationStyle,
                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                  nullptr, nullptr, detail::ModuleInstance(), static_cast<WindowImpl*>(this));
  if (!Handle()) {
    throw Exception(std::string("Cannot create the application window: ") +
                    SystemErrorText(GetLastError()));
  }
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  if (Handle()) SetWindowTextA(Handle(), title_.c_str());
}

LRESULT TApplication::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) PostMessageA(Handle(), kPassActivation, 0, 0);
      return 0;
    case kPassActivation: {
      if (GetActiveWindow() != Handle()) return 0;
      // The last window of ours the player was in (a form, or a message box over one).
      HWND last = GetLastActivePopup(Handle());
      if (last == Handle() || !IsWindowVisible(last) || !IsWindowEnabled(last)) {
        last = detail::MessageOwner();
      }
      if (last) SetActiveWindow(last);
      return 0;
    }
    case WM_CLOSE: {
      // Closed from the task bar: as the main form's close box, which a modal dialog or message
      // box would not let the player reach either.
      TForm* main = MainForm();
      if (main && main->Handle() && IsWindowEnabled(main->Handle())) {
        PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
      }
      return 0;
    }
    default:
      return DefWindowProcA(Handle(), msg, wp, lp);
  }
}

int TApplication::Run() {
  if (TForm* main = MainForm()) {
    // Shown first without taking the activation, which goes to the main form.
    StartupMark("show");
    if (Handle()) ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    main->Show();
    MSG msg;
    for (;;) {
      if (laterForms_) {
        // The forms made later come once the loop has nothing to do: every paint done, nothing
        // posted, and no input in the time it waits for some.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
          if (MsgWaitForMultipleObjectsEx(0, nullptr, kIdleWaitMs, QS_ALLINPUT,
                                          MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT) {
            MakeLaterForms();
          }
          continue;
        }
        if (msg.message == WM_QUIT) break;
      } else if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        break;
      }
      if (!PreTranslate(msg, detail::ActiveForm())) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  DestroyForms();
  DestroyHeldWindow();
  return 0;
}

void TApplication::CreateFormsLater(std::function<void()> make, int failureCode) {
  laterForms_ = std::move(make);
  laterFormsFailureCode_ = failureCode;
}

void TApplication::MakeLaterForms() {
  if (!laterForms_) return;
  // Taken first: a call from inside `make` (a form's constructor) finds nothing to do.
  const std::function<void()> make = std::move(laterForms_);
  laterForms_ = nullptr;
  StartupMark("later forms");
  // A failure was shown: the exit code tells the rest.
  if (!Dispatch(make)) Halt(laterFormsFailureCode_);
}

int TApplication::RunGuarded(const std::function<void()>& start, int failureCode) {
  int result = 0;
  const auto startAndRun = [&] {
    start();
    result = Run();
  };
  if (Dispatch(startAndRun)) return result;
  // The failure was shown (or, should the error box itself fail, the exit code tells it).
  try {
    DestroyForms();
  } catch (...) {
    // Ending anyway: a form that cannot be destroyed goes with the process.
  }
  return failureCode;
}

void TApplication::Halt(int exitCode) {
  // A Halt from a destruction handler does not start over: it finishes destroying the forms
  // that are left and ends the process with the first call's code.
  if (!halting_) {
    halting_ = true;
    haltCode_ = exitCode;
  }
  DestroyForms();
  ExitProcess(static_cast<UINT>(haltCode_));
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    // Taken off the list first, so that a Halt from its OnDestroy skips it.
    std::unique_ptr<TForm> form = std::move(forms_.back());
    forms_.pop_back();
    form->DestroyNow();  // its OnDestroy while the whole object is there
    form.reset();
  }
}

bool TApplication::Dispatch(const std::function<void()>& handler) {
  if (!handler) return true;
  try {
    try {
      handler();
      return true;
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      ShowException(kUnknownErrorText);
    }
  } catch (...) {
    // The error box itself failed (out of memory): nothing is left to tell the user with, and
    // nothing may leave a window procedure.
  }
  return false;
}

void TApplication::ShowException(const std::string& text) {
  std::string message = text;
  if (message.empty() || message.back() != '.') message += '.';
  MessageBoxA(detail::MessageOwner(), message.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

bool TApplication::PreTranslate(MSG& msg, TForm* form) {
  if (!form) return false;
  try {
    return form->DialogKey(msg);
  } catch (...) {
    return false;  // the key then goes its ordinary way
  }
}

}  // namespace forms
