// What the form library's tests share: a display check, a message pump and a helper that
// answers the program's message boxes from a second thread.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace forms_test {

// A guard against hangs, not a speed target: far above anything these tests need.
inline constexpr DWORD kPatienceMs = 20000;

// Window tests need an X display and the Wine prefix the caller chose (Wine hands both on
// from the Unix environment). Without them they would fail in odd places, hang, or work in
// someone else's prefix, so the whole program stops at once with a clear reason.
class DisplayRequired : public ::testing::Environment {
 public:
  void SetUp() override {
    char prefix[MAX_PATH] = {};
    if (GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix) == 0) {
      Abort("WINEPREFIX is not set: export the Wine prefix to test in before ctest");
    }
    char display[256] = {};
    if (GetEnvironmentVariableA("DISPLAY", display, sizeof display) == 0) {
      Abort("DISPLAY is not set: start Xvfb and export DISPLAY (and WINEPREFIX) before ctest");
    }
    HWND probe = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (!probe) Abort((std::string("cannot create a window on display ") + display).c_str());
    DestroyWindow(probe);
  }

 private:
  [[noreturn]] static void Abort(const char* why) {
    std::fprintf(stderr, "FATAL: %s\n", why);
    std::fflush(stderr);
    std::exit(1);
  }
};

// Handles the messages that are waiting, then those posted meanwhile, until the queue is empty.
inline void PumpPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ADD_FAILURE() << "unexpected WM_QUIT while pumping";
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Handles messages until `done` holds; false when it did not within kPatienceMs.
inline bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > kPatienceMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    PumpPending();
  }
  return true;
}

// What a message box showed.
struct BoxSeen {
  bool found = false;
  std::string caption;
  std::string text;
  HICON icon = nullptr;              // the icon it shows, null without one
  std::vector<std::string> buttons;  // button captions, in window order
  int defaultId = 0;                 // dialog ID of the default button, 0 for none
  HWND owner = nullptr;
};

inline std::string TextOf(HWND hwnd) {
  char buffer[1024] = {};
  // Same process, another thread: WM_GETTEXT is answered by the box's own loop.
  SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                      SMTO_ABORTIFHUNG, kPatienceMs, nullptr);
  return buffer;
}

// A test name from a case's description: its letters and digits.
inline std::string CaseName(const char* what) {
  std::string name;
  for (const char* p = what; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
}

// Prints a case of a parameterised test as its description.
template <class Case>
struct DescribedCase {
  static std::string Name(const ::testing::TestParamInfo<Case>& info) {
    return CaseName(info.param.what);
  }
};

// A visible message box (#32770) of this process, or null.
inline HWND FindMessageBox() {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        char cls[64] = {};
        GetClassNameA(hwnd, cls, sizeof cls);
        if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && std::string(cls) == "#32770") {
          reinterpret_cast<Search*>(lp)->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits on a thread of its own for the next message box of this process, records what it
// shows and presses the button with dialog ID `answer` (IDOK, IDNO, ...), or its close box
// for 0. Once the box is gone, or none came, it calls `then` on its own thread: a test that
// waits in a message loop for `then` goes on either way.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(int answer, std::function<void()> then = {})
      : then_(std::move(then)), thread_([this, answer] { Run(answer); }) {}
  ~BoxAnswerer() { Join(); }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  // What the box showed; waits until the thread is done.
  const BoxSeen& Seen() {
    Join();
    return seen_;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  void Run(int answer) {
    const DWORD start = GetTickCount();
    HWND box = nullptr;
    while (!(box = FindMessageBox())) {
      if (GetTickCount() - start > kPatienceMs) {
        if (then_) then_();
        return;
      }
      Sleep(20);
    }
    seen_.found = true;
    seen_.caption = TextOf(box);
    seen_.owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char cls[64] = {};
      GetClassNameA(child, cls, sizeof cls);
      if (std::string(cls) == "Button") {
        seen_.buttons.push_back(TextOf(child));
        if ((GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
          seen_.defaultId = GetDlgCtrlID(child);
        }
      } else if (std::string(cls) == "Static") {
        DWORD_PTR icon = 0;
        SendMessageTimeoutA(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, &icon);
        if (icon) {
          seen_.icon = reinterpret_cast<HICON>(icon);
        } else if (GetDlgCtrlID(child) == 0xFFFF) {
          seen_.text = TextOf(child);
        }
      }
    }
    HWND button = answer ? GetDlgItem(box, answer) : nullptr;
    if (button) {
      SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, nullptr);
    } else {
      // The close box; also for a button the box lacks, so that the test goes on and its
      // checks on the buttons report it.
      PostMessageA(box, WM_CLOSE, 0, 0);
    }
    while (IsWindow(box) && GetTickCount() - start < 2 * kPatienceMs) Sleep(20);
    if (then_) then_();
  }

  BoxSeen seen_;
  std::function<void()> then_;
  std::thread thread_;
};

}  // namespace forms_test
