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

TApplication& TApplication::Instance() {
  static TApplication app;
  return app;
}

void TApplication::Initialize(HINSTANCE instance) {
  instance_ = instance;
  detail::InitCommonControlsOnce();
}

void TApplication::SetTitle(const std::string& title) { title_ = title; }

int TApplication::Run() {
  if (TForm* main = MainForm()) {
    main->Show();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TForm* active = nullptr;
      HWND activeWindow = GetActiveWindow();
      for (TForm* f : detail::LiveForms()) {
        if (f->Handle() && f->Handle() == activeWindow) active = f;
      }
      if (!PreTranslate(msg, active)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  DestroyForms();
  return 0;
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

void TApplication::Dispatch(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    try {
      handler();
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      ShowException(kUnknownErrorText);
    }
  } catch (...) {
    // The error box itself failed (out of memory): nothing is left to tell the user with, and
    // nothing may leave a window procedure.
  }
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
