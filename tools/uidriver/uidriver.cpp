// The UI driver: see uidriver.h.
#include "uidriver.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "core/text.h"

namespace bsm::ui {
namespace {

// Both the step of WaitUntil and the short pause after injected input, so changing it affects how
// fast conditions are noticed and how long a mouse button is held down in Click.
constexpr DWORD kPollMs = 20;
// How long a click or notification is given to be handled before the driver goes on.
constexpr DWORD kHandleWaitMs = 500;
// How long the pointer rests beside a target before it moves onto it.
constexpr DWORD kSettleMs = 60;

// Used in error messages to tell windows apart; a null handle is formatted like another pointer
// value.
std::string Hex(const void* p) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%p", p);
  return buffer;
}

// Turns a null or destroyed window into an Error that names the calling operation. It is a check
// at one moment: the window can still vanish before the next call, so callers keep handling failed
// sends.
void RequireWindow(HWND hwnd, const char* what) {
  if (!hwnd || !IsWindow(hwnd)) {
    throw Error(std::string(what) + ": no window " + Hex(hwnd));
  }
}

// The messages sent by Deliver on this thread whose handling has ended, by number.
thread_local std::set<ULONG_PTR> g_handled;

// The system runs this on the thread that sent the message, which is why the set can be
// thread-local and needs no lock.
void CALLBACK Handled(HWND, UINT, ULONG_PTR number, LRESULT) { g_handled.insert(number); }

// Sends a message that the target must act on (a click, a notification) and waits up to
// `waitMs` for its handling to end: true when it ended, false when it still goes on (a modal
// loop, long work), which it then does on its own. Not SendMessageTimeout: when its time is
// over, Wine withdraws a message that the target's thread has not picked up yet, so a target
// that is slow to reach its queue (a start under load) lost the click without a trace. A
// message sent with a callback is never withdrawn.
bool Deliver(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD waitMs, const char* what) {
  // A fresh number per message keeps the late end of an earlier, timed-out send from being taken
  // for the end of this one. Such a late number simply stays in the set, where no later wait looks
  // for it.
  static thread_local ULONG_PTR lastNumber = 0;
  const ULONG_PTR number = ++lastNumber;
  if (!SendMessageCallbackA(hwnd, msg, wp, lp, Handled, number)) {
    throw Error(std::string(what) + ": the message could not be sent to " + Hex(hwnd));
  }
  // The callback runs when this thread looks at its queue.
  return WaitUntil(
      [&] {
        MSG m;
        // Peeking lets the system run the pending callback; PM_NOREMOVE leaves the messages queued
        // for this thread in place.
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
        // Erasing both tests for the number and forgets it, so a handled message leaves nothing
        // behind in the set.
        return g_handled.erase(number) > 0;
      },
      waitMs);
}

// SendMessageTimeout; the result, or nothing when the target did not answer in time.
std::optional<LRESULT> Ask(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                           DWORD timeoutMs = kMessageTimeoutMs) {
  DWORD_PTR result = 0;
  // A zero return means that no answer came, through timeout or failure. The target's own reply
  // goes to `result`, so a reply of 0 stays distinct from silence.
  if (!SendMessageTimeoutA(hwnd, msg, wp, lp, SMTO_NORMAL, timeoutMs, &result)) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(result);
}

// The same in UTF-16 (SendMessageTimeoutW), for texts that cross the process boundary.
LRESULT AskWide(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const char* what) {
  // Unlike Ask, silence is an Error here, since the callers have no use for a missing length or
  // text. Text catches that Error and falls back on the stored copy.
  RequireWindow(hwnd, what);
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hwnd, msg, wp, lp, SMTO_NORMAL, kMessageTimeoutMs, &result)) {
    throw Error(std::string(what) + ": the window did not answer");
  }
  return static_cast<LRESULT>(result);
}

// UTF-16 to the ANSI code page, as the program under test sees its texts.
std::string Narrow(const std::wstring& text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered before the
  // call.
  if (text.empty()) return {};
  // The first call only measures. As the length is passed explicitly, the size counts no
  // terminator and the string ends up exactly as long as the converted text.
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                        nullptr, nullptr);
  }
  return out;
}

// The ANSI counterpart of AskWide, built on Ask: a missing window and a target that stays silent
// both become an Error carrying `what`.
LRESULT MustAsk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const char* what) {
  RequireWindow(hwnd, what);
  auto result = Ask(hwnd, msg, wp, lp);
  if (!result) throw Error(std::string(what) + ": the window did not answer");
  return *result;
}

// The system's copy of the window text; never sends a message to the target.
std::string StoredText(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  // One extra character makes room for the terminator that GetWindowTextA writes; the resize below
  // cuts it off again and also covers a caption that became shorter between the two calls.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(hwnd, &text[0], length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

bool KeepsOwnText(HWND hwnd) {
  // A substring test on the lower-cased class name, so that variants such as "RichEdit20A" or
  // "ComboBoxEx32" count as well as the plain "Edit" and "ComboBox".
  const std::string cls = bsm::Lower(ClassName(hwnd));
  return cls.find("edit") != std::string::npos || cls.find("combobox") != std::string::npos;
}

bool SameText(const std::string& actual, const std::string& wanted) {
  // Both sides are stripped for the second comparison, so "&Open" and "Open" match whichever of
  // them is the wanted text.
  return actual == wanted || WithoutAccelerators(actual) == WithoutAccelerators(wanted);
}

HWND TopLevel(HWND hwnd) {
  // GA_ROOT follows the chain of parents but not of owners, so a dialog owned by a main window is
  // its own top-level window.
  HWND root = GetAncestor(hwnd, GA_ROOT);
  return root ? root : hwnd;
}

// Gives a screen point fit for injected input. A hidden window or one without area is an Error,
// because a click at its coordinates would land on something else.
POINT Centre(HWND hwnd) {
  RequireWindow(hwnd, "Centre");
  if (!IsWindowVisible(hwnd)) throw Error("The window " + Hex(hwnd) + " is not visible");
  RECT r = {};
  GetWindowRect(hwnd, &r);
  if (r.right <= r.left || r.bottom <= r.top) {
    throw Error("The window " + Hex(hwnd) + " has no area");
  }
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// One injected pointer movement onto a screen point; the pointer is set there as well in case
// the injected movement was scaled differently.
void InjectMove(POINT p) {
  // The virtual screen spans the monitors together and its origin can be negative, for instance
  // when a monitor stands to the left of the primary one. Points are therefore taken relative to
  // this origin.
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  // At least 2, because the scaling below divides by the size less one.
  const int width = std::max(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2);
  const int height = std::max(GetSystemMetrics(SM_CYVIRTUALSCREEN), 2);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Absolute movement runs from 0 to 65535 across the virtual screen, so pixels are scaled with
  // rounding. With a width of 1920 and left at 0, x = 960 gives (960 * 65535 + 959) / 1919 =
  // 32785, and x = 1919 gives 65535. The 64-bit product cannot overflow on wide desktops.
  in.mi.dx =
      static_cast<LONG>((static_cast<int64_t>(p.x - left) * 65535 + (width - 1) / 2) / (width - 1));
  in.mi.dy = static_cast<LONG>((static_cast<int64_t>(p.y - top) * 65535 + (height - 1) / 2) /
                               (height - 1));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  SendInput(1, &in, sizeof in);
  POINT now = {};
  if (!GetCursorPos(&now) || now.x != p.x || now.y != p.y) SetCursorPos(p.x, p.y);
}

// Carries no position: the button acts wherever the pointer is, so the pointer must be moved
// first.
void InjectButton(DWORD flags) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

// Goes to whichever window has the keyboard focus at that moment. The scan code is filled in as
// well, for programs that look at it instead of the virtual key.
void InjectKey(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

// The screen's pixels in `area` (screen coordinates), top row first, as 0x00RRGGBB.
std::vector<uint32_t> CaptureScreen(const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // An empty or inverted rectangle gives no pixels rather than an Error; ScreenPixels::At relies
  // on its own range check in that case.
  if (width <= 0 || height <= 0) return {};
  HDC screen = GetDC(nullptr);
  if (!screen) throw Error("No screen device context");
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<uint32_t> pixels;
  bool ok = false;
  if (memory && bitmap && bits) {
    // The previous object is kept so that it can be selected back before the cleanup: a bitmap
    // still selected into a device context cannot be deleted.
    HGDIOBJ old = SelectObject(memory, bitmap);
    // CAPTUREBLT includes layered windows, which a plain SRCCOPY may leave out.
    ok = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    // GDI may batch its drawing calls; the flush makes sure the copy has reached the bitmap's
    // memory before `bits` is read directly.
    GdiFlush();
    if (ok) {
      const auto* p = static_cast<const uint32_t*>(bits);
      pixels.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height));
      // The top byte of a 32-bit BI_RGB pixel has no defined meaning. Clearing it lets CountColor
      // compare whole values.
      for (auto& px : pixels) px &= 0x00FFFFFF;
    }
    SelectObject(memory, old);
  }
  // The handles are released before the failure is thrown, so both outcomes pass through the same
  // cleanup.
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!ok) throw Error("Cannot read the screen");
  return pixels;
}

// COLORREF keeps red in the lowest byte, the reverse of the captured layout: 0x00FF8000 becomes
// RGB(255, 128, 0), which is 0x000080FF.
COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a timeout of 0, and
// once more after the last sleep. The time spent inside the condition is not cut short, so a slow
// one can make the wait last longer than `timeoutMs`.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    try {
      if (condition()) return true;
    } catch (const Error&) {
      // not yet
    }
    if (GetTickCount64() >= end) return false;
    Sleep(kPollMs);
  }
}

// ---------------------------------------------------------------------------------------------
// Processes

Process Process::Start(const std::string& commandLine, const std::string& workingDir) {
  std::string line = commandLine;
  // CreateProcessA takes a writable buffer, hence the copy of the command line and its explicit
  // terminator.
  line.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      workingDir.empty() ? nullptr : workingDir.c_str(), &si, &pi)) {
    throw Error("Cannot start " + commandLine + " (error " + std::to_string(GetLastError()) + ")");
  }
  // Nothing here uses the main thread's handle. The process handle passes to the Process object,
  // which closes it in its destructor.
  CloseHandle(pi.hThread);
  Process p;
  p.handle_ = pi.hProcess;
  p.pid_ = pi.dwProcessId;
  return p;
}

Process Process::Open(DWORD pid) {
  Process p;
  p.handle_ =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
  if (!p.handle_) {
    throw Error("Cannot open process " + std::to_string(pid) + " (error " +
                std::to_string(GetLastError()) + ")");
  }
  p.pid_ = pid;
  return p;
}

Process::~Process() {
  if (handle_) CloseHandle(handle_);
}

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  // Without this test, moving an object onto itself would close the handle it is about to keep.
  if (this != &other) {
    if (handle_) CloseHandle(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

bool Process::IsRunning() const {
  // A wait of 0 only polls: WAIT_TIMEOUT means that the process object is not signalled yet, so it
  // still runs. An empty Process counts as not running.
  return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(DWORD timeoutMs) const {
  if (!handle_) throw Error("WaitExit: no process");
  // The exit code is asked for only after the process has been seen to end, so STILL_ACTIVE is not
  // returned as if it were the code of a running process.
  if (WaitForSingleObject(handle_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(handle_, &code)) throw Error("WaitExit: no exit code");
  return code;
}

void Process::Kill(UINT exitCode) const {
  if (!IsRunning()) return;
  TerminateProcess(handle_, exitCode);
  // TerminateProcess only starts the end and returns. The wait, limited to five seconds, gives the
  // process time to go before the caller continues.
  WaitForSingleObject(handle_, 5000);
}

Output RunForOutput(const std::string& commandLine, DWORD timeoutMs, bool withStderr) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) throw Error("no pipe");
  // Only the child's end is inherited: the read ends once the child and this side's copy of
  // the write end are closed.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = withStderr ? writeEnd : GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::string line = commandLine;
  PROCESS_INFORMATION pi = {};
  const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  // This must come before the reading: as long as this side holds a write end, ReadFile would not
  // report the end of the pipe, even after the child has gone.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    throw Error("cannot start " + commandLine);
  }
  Output result;
  char buffer[4096];
  DWORD got = 0;
  // The pipe is emptied before the process is waited for. The other way round, a child that writes
  // more than the pipe holds would block on its output while this side waited for its end.
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
    result.out.append(buffer, got);
  CloseHandle(readEnd);
  WaitForSingleObject(pi.hProcess, timeoutMs);
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Top-level windows

namespace {

// Carries the filter into the enumeration callback and the matches out of it, through the LPARAM
// of EnumWindows.
struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

// A named callback: the system calls it with its own calling convention, which a lambda's
// conversion does not give on 32-bit x86.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  if (IsWindowVisible(hwnd) && (s->pid == 0 || WindowPid(hwnd) == s->pid)) {
    s->found.push_back(hwnd);
  }
  // TRUE keeps the enumeration going; a match does not end it, as the full list is wanted.
  return TRUE;
}

}  // namespace

std::vector<HWND> FindWindows(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

namespace {
HWND FindByCaption(const std::string& caption, DWORD pid) {
  for (HWND hwnd : FindWindows(pid)) {
    // Compares the stored caption, so a target that is hung does not hold up the search through
    // the windows.
    if (StoredText(hwnd) == caption) return hwnd;
  }
  return nullptr;
}
}  // namespace

HWND WaitForWindow(const std::string& caption, DWORD pid, DWORD timeoutMs) {
  HWND found = nullptr;
  // A process that has ended shows no more windows: the wait ends with it (after one last look),
  // so that a program that died at its start fails its test at once, not after the timeout.
  HANDLE process = pid ? OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr;
  // The result of the wait is not used, because it is also true when the process ended without a
  // window; `found` tells the two apart.
  WaitUntil(
      [&] {
        // Sampled before the search, so that when it is true the search below took place after the
        // end and is the final look.
        const bool ended = process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        found = FindByCaption(caption, pid);
        return found != nullptr || ended;
      },
      timeoutMs);
  if (process) CloseHandle(process);
  return found;
}

bool WaitForWindowGone(HWND hwnd, DWORD timeoutMs) {
  return WaitUntil([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); }, timeoutMs);
}

bool WaitForWindowGone(const std::string& caption, DWORD pid, DWORD timeoutMs) {
  return WaitUntil([&] { return FindByCaption(caption, pid) == nullptr; }, timeoutMs);
}

DWORD WindowPid(HWND hwnd) {
  // Stays 0 when the window has already gone, which CollectWindow does not mistake for the process
  // it looks for.
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

std::string ClassName(HWND hwnd) {
  RequireWindow(hwnd, "ClassName");
  char name[256] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

bool IsVisible(HWND hwnd) {
  RequireWindow(hwnd, "IsVisible");
  return IsWindowVisible(hwnd) != FALSE;
}

bool IsEnabled(HWND hwnd) {
  RequireWindow(hwnd, "IsEnabled");
  return IsWindowEnabled(hwnd) != FALSE;
}

RECT WindowRect(HWND hwnd) {
  RequireWindow(hwnd, "WindowRect");
  RECT r = {};
  GetWindowRect(hwnd, &r);
  return r;
}

RECT ClientRect(HWND hwnd) {
  RequireWindow(hwnd, "ClientRect");
  RECT r = {};
  GetClientRect(hwnd, &r);
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  // GetClientRect starts at 0,0, so shifting by the origin gives screen coordinates: a 640 by 480
  // client area at (100, 130) becomes (100, 130, 740, 610).
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

void BringToFront(HWND hwnd) {
  RequireWindow(hwnd, "BringToFront");
  HWND top = TopLevel(hwnd);
  // Leaves the window order and activation alone when the window is already in front.
  if (GetForegroundWindow() == top) return;
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(top);
  // The system may refuse or delay the change of foreground window. The wait is best effort: after
  // a second the caller goes on without being told.
  WaitUntil([&] { return GetForegroundWindow() == top; }, 1000);
}

// ---------------------------------------------------------------------------------------------
// Controls

ControlInfo Describe(HWND control) {
  RequireWindow(control, "Describe");
  ControlInfo info;
  info.hwnd = control;
  info.id = GetDlgCtrlID(control);
  info.className = ClassName(control);
  info.text = Text(control);
  info.visible = IsWindowVisible(control) != FALSE;
  info.enabled = IsWindowEnabled(control) != FALSE;
  GetWindowRect(control, &info.rect);
  // A RECT is laid out as two POINTs, so both corners are converted from screen to parent
  // coordinates in one call.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&info.rect), 2);
  return info;
}

std::vector<ControlInfo> Controls(HWND parent) {
  RequireWindow(parent, "Controls");
  std::vector<ControlInfo> result;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    result.push_back(Describe(child));
  }
  // The sort is stable because ids can repeat, as labels often share one: equal ids keep their
  // window order, which decides what ControlByText finds first.
  std::stable_sort(result.begin(), result.end(),
                   [](const ControlInfo& a, const ControlInfo& b) { return a.id < b.id; });
  return result;
}

// Looks at ids alone and sends no message, so it also works on a busy target, where Controls may
// have to wait for texts. With a repeated id the first child in window order is returned.
HWND Control(HWND parent, int id) {
  RequireWindow(parent, "Control");
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id) return child;
  }
  return nullptr;
}

HWND ControlByText(HWND parent, const std::string& text) {
  for (const ControlInfo& c : Controls(parent)) {
    if (SameText(c.text, text)) return c.hwnd;
  }
  return nullptr;
}

std::string Text(HWND hwnd) {
  RequireWindow(hwnd, "Text");
  if (!KeepsOwnText(hwnd)) return StoredText(hwnd);
  try {
    // The length is used for sizing, and the second message reports how much was copied. If the
    // text grows in between, the copy is cut to the length first reported.
    const LRESULT length = AskWide(hwnd, WM_GETTEXTLENGTH, 0, 0, "Text");
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    const LRESULT got =
        AskWide(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), "Text");
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
    return Narrow(text);
  } catch (const Error&) {
    return StoredText(hwnd);  // busy: the stored copy is the best there is
  }
}

std::string WithoutAccelerators(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // A doubled mark is consumed as a pair and kept as one character, while a single one is
      // dropped, even at the end: "Save && &Exit" becomes "Save & Exit".
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out.push_back('&');
        ++i;
      }
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

bool IsChecked(HWND button) {
  // The indeterminate state of a three-state box counts as not checked.
  return MustAsk(button, BM_GETCHECK, 0, 0, "IsChecked") == BST_CHECKED;
}

namespace {
std::string ComboLine(HWND combo, int index) {
  // Asked in UTF-16: Wine hands a cross-process CB_GETLBTEXT of the ANSI kind back unconverted.
  const LRESULT length =
      AskWide(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0, "ComboItems");
  if (length == CB_ERR) throw Error("ComboItems: no item " + std::to_string(index));
  std::wstring line(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got = AskWide(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                              reinterpret_cast<LPARAM>(&line[0]), "ComboItems");
  // An error on reading gives an empty line, whereas an error on the length above, as for an index
  // out of range, is thrown.
  line.resize(got == CB_ERR ? 0 : static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
  return Narrow(line);
}
}  // namespace

std::vector<std::string> ComboItems(HWND combo) {
  const LRESULT count = MustAsk(combo, CB_GETCOUNT, 0, 0, "ComboItems");
  std::vector<std::string> items;
  // If the box reports CB_ERR, which is -1, the loop does not run and the list is empty. Lines are
  // fetched one message at a time, so the contents should not change meanwhile.
  for (int i = 0; i < count; ++i) items.push_back(ComboLine(combo, i));
  return items;
}

int ComboSelectedIndex(HWND combo) {
  const LRESULT index = MustAsk(combo, CB_GETCURSEL, 0, 0, "ComboSelectedIndex");
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

std::string ComboText(HWND combo) {
  const int index = ComboSelectedIndex(combo);
  return index < 0 ? std::string() : ComboLine(combo, index);
}

int ProgressPos(HWND progressBar) {
  // The position is in the bar's own range, which need not be a percentage.
  return static_cast<int>(MustAsk(progressBar, PBM_GETPOS, 0, 0, "ProgressPos"));
}

// ---------------------------------------------------------------------------------------------
// Actions

bool ClickButton(HWND button) {
  RequireWindow(button, "ClickButton");
  // False when the click is still being handled (a modal loop, long work): it goes on.
  return Deliver(button, BM_CLICK, 0, 0, kHandleWaitMs, "ClickButton");
}

void MoveMouseTo(POINT screenPoint) {
  // Coming from three pixels to the left makes the last step a real change of position even when
  // the pointer already rests on the target.
  POINT beside = {screenPoint.x - 3, screenPoint.y};
  InjectMove(beside);
  Sleep(kSettleMs);
  InjectMove(screenPoint);
  Sleep(kSettleMs);
}

void MoveMouseTo(HWND hwnd) { MoveMouseTo(Centre(hwnd)); }

void Click(HWND hwnd) {
  // Computed first, so that a hidden or empty window throws before the window order or the pointer
  // has been touched.
  const POINT centre = Centre(hwnd);
  // Must precede the press: injected input goes to whatever lies under the pointer, which could be
  // a window covering the target.
  BringToFront(hwnd);
  MoveMouseTo(centre);
  InjectButton(MOUSEEVENTF_LEFTDOWN);
  Sleep(kPollMs);
  InjectButton(MOUSEEVENTF_LEFTUP);
  Sleep(kPollMs);
}

void SetEditText(HWND edit, const std::string& text) {
  if (!MustAsk(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), "SetEditText")) {
    throw Error("SetEditText: the window refused the text");
  }
}

void TypeText(HWND hwnd, const std::string& text) {
  for (char c : text) {
    // Each character waits for its answer before the next is sent, which keeps them in order. The
    // cast stops a byte such as 0xE9, negative in a signed char, from being widened into a huge
    // WPARAM; the 1 is the repeat count.
    MustAsk(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1, "TypeText");
  }
}

void PressKey(WORD vk, HWND target) {
  if (!target) {
    InjectKey(vk, false);
    InjectKey(vk, true);
    Sleep(kPollMs);
    return;
  }
  RequireWindow(target, "PressKey");
  // Bits 16 to 23 of a key message hold the scan code and the low word the repeat count. Enter,
  // with scan code 0x1C, is posted as 0x001C0001 for the press; the release adds bits 30 and 31,
  // for a key that was down and is going up, giving 0xC01C0001.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
  // Posting returns before the target has handled the key, so a caller has to wait for the effect
  // it expects. Posted keys also leave the system's key state unchanged; combinations with Alt or
  // Ctrl go through PressKeys.
  PostMessageA(target, WM_KEYDOWN, vk, scan | 1);
  PostMessageA(target, WM_KEYUP, vk, scan | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

void PressKeys(const std::vector<WORD>& vks) {
  for (WORD vk : vks) InjectKey(vk, false);
  // Releasing in reverse keeps the modifier down until the last key is up: for {VK_MENU, 'B'} the
  // order is Alt down, B down, B up, Alt up.
  for (auto it = vks.rbegin(); it != vks.rend(); ++it) InjectKey(*it, true);
  Sleep(kPollMs);
}

void SelectComboItem(HWND combo, int index) {
  const LRESULT count = MustAsk(combo, CB_GETCOUNT, 0, 0, "SelectComboItem");
  // Checked beforehand because CB_SETCURSEL with -1 is a valid request that clears the selection.
  if (index < 0 || index >= count) {
    throw Error("SelectComboItem: no item " + std::to_string(index) + " of " +
                std::to_string(count));
  }
  if (MustAsk(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0, "SelectComboItem") != index) {
    throw Error("SelectComboItem: the box did not select item " + std::to_string(index));
  }
  HWND parent = GetParent(combo);
  // CB_SETCURSEL does not notify the parent by itself, so the notification is built here: the
  // control id in the low word, the code in the high word. Id 1001 with CBN_SELCHANGE (1) gives
  // 0x000103E9.
  const WPARAM wp = MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(combo)), CBN_SELCHANGE);
  // The parent's handler may open a modal window: the driver does not wait for it to end.
  Deliver(parent, WM_COMMAND, wp, reinterpret_cast<LPARAM>(combo), kHandleWaitMs,
          "SelectComboItem");
}

void SelectComboItem(HWND combo, const std::string& text) {
  const std::vector<std::string> items = ComboItems(combo);
  // The exact match is tried over the whole list first, so a longer item placed earlier does not
  // win: in {"Lowest", "Low"}, "Low" selects index 1 while "Lo" selects index 0. Comparison is
  // case-sensitive.
  auto it = std::find(items.begin(), items.end(), text);
  if (it == items.end()) {
    it = std::find_if(items.begin(), items.end(),
                      [&](const std::string& item) { return item.rfind(text, 0) == 0; });
  }
  if (it == items.end()) throw Error("SelectComboItem: no item \"" + text + "\"");
  SelectComboItem(combo, static_cast<int>(it - items.begin()));
}

void Close(HWND hwnd) {
  RequireWindow(hwnd, "Close");
  // Posted, so it returns at once, and the target may still ask a question or refuse to close. Use
  // WaitForWindowGone to learn the outcome.
  PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// ---------------------------------------------------------------------------------------------
// Message boxes

namespace {
constexpr int kMessageTextId = 0xFFFF;

bool IsMessageBox(HWND hwnd) {
  // The class is shared by standard dialogs in general, so the message text's id is required too.
  // ClassName throws if the window vanishes after the first test, which WaitForMessageBox's
  // polling treats as "not yet".
  return IsWindow(hwnd) && ClassName(hwnd) == "#32770" && Control(hwnd, kMessageTextId);
}
}  // namespace

MessageBoxInfo ReadMessageBox(HWND box) {
  RequireWindow(box, "ReadMessageBox");
  MessageBoxInfo info;
  info.hwnd = box;
  info.caption = StoredText(box);
  for (const ControlInfo& c : Controls(box)) {
    if (c.id == kMessageTextId) {
      info.text = c.text;
    } else if (bsm::Lower(c.className) == "button" && c.visible) {
      // Text and id are added together, so that one index serves both vectors; AnswerMessageBox by
      // text depends on this.
      info.buttons.push_back(c.text);
      info.buttonIds.push_back(c.id);
    }
  }
  return info;
}

std::optional<MessageBoxInfo> WaitForMessageBox(DWORD pid, DWORD timeoutMs) {
  HWND found = nullptr;
  const bool ok = WaitUntil(
      [&] {
        for (HWND hwnd : FindWindows(pid)) {
          if (IsMessageBox(hwnd)) {
            found = hwnd;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  if (!ok) return std::nullopt;
  // Reading happens after the wait, outside its handling of Error, so a box that closes at this
  // moment makes the call throw.
  return ReadMessageBox(found);
}

bool AnswerMessageBox(const MessageBoxInfo& box, int buttonId, DWORD timeoutMs) {
  RequireWindow(box.hwnd, "AnswerMessageBox");
  HWND button = nullptr;
  for (size_t i = 0; i < box.buttonIds.size(); ++i) {
    // The id must be among the buttons recorded in `box`, but the handle is looked up afresh,
    // since the record holds no button handles.
    if (box.buttonIds[i] == buttonId) button = Control(box.hwnd, buttonId);
  }
  if (!button) {
    throw Error("AnswerMessageBox: the box \"" + box.caption + "\" has no button " +
                std::to_string(buttonId));
  }
  // The result is ignored: a click still being handled is no failure here, as the box going away
  // is what decides.
  ClickButton(button);
  return WaitForWindowGone(box.hwnd, timeoutMs);
}

bool AnswerMessageBox(const MessageBoxInfo& box, const std::string& buttonText, DWORD timeoutMs) {
  const std::string wanted = bsm::Lower(WithoutAccelerators(buttonText));
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    if (bsm::Lower(WithoutAccelerators(box.buttons[i])) == wanted) {
      return AnswerMessageBox(box, box.buttonIds[i], timeoutMs);
    }
  }
  throw Error("AnswerMessageBox: the box \"" + box.caption + "\" has no button \"" + buttonText +
              "\"");
}

// ---------------------------------------------------------------------------------------------
// Pixels

COLORREF ColorAt(HWND hwnd, POINT clientPoint) {
  RequireWindow(hwnd, "ColorAt");
  POINT p = clientPoint;
  ClientToScreen(hwnd, &p);
  const std::vector<uint32_t> pixels = CaptureScreen(RECT{p.x, p.y, p.x + 1, p.y + 1});
  return ToColorRef(pixels.at(0));
}

// The pixels are a snapshot taken in the constructor; later changes on the screen do not show in
// At. An empty rectangle stores nothing, and At then throws for each point asked of it.
ScreenPixels::ScreenPixels(HWND hwnd, const RECT& clientArea)
    : width_(clientArea.right - clientArea.left), height_(clientArea.bottom - clientArea.top) {
  RequireWindow(hwnd, "ScreenPixels");
  POINT topLeft = {clientArea.left, clientArea.top};
  ClientToScreen(hwnd, &topLeft);
  pixels_ = CaptureScreen(RECT{topLeft.x, topLeft.y, topLeft.x + width_, topLeft.y + height_});
}

COLORREF ScreenPixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw Error("ScreenPixels: " + std::to_string(x) + "," + std::to_string(y) +
                " is outside the rectangle read");
  }
  return ToColorRef(
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
}

int CountColor(HWND hwnd, COLORREF color) {
  const RECT area = ClientRect(hwnd);
  // The colour is rearranged once into the captured layout, with red in the third byte, instead of
  // converting every pixel: RGB(255, 128, 0) is sought as 0x00FF8000.
  const uint32_t wanted = (static_cast<uint32_t>(GetRValue(color)) << 16) |
                          (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
  const std::vector<uint32_t> pixels = CaptureScreen(area);
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), wanted));
}

void SaveScreenshot(const std::string& path) {
  const RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const std::vector<uint32_t> pixels = CaptureScreen(screen);
  const int width = screen.right - screen.left;
  const int height = screen.bottom - screen.top;
  // Rows of a .bmp are padded to a multiple of four bytes: a width of 1366 needs 4098 bytes and
  // gets 4100. The padding stays zero from the vector's initial fill.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<unsigned char> image(stride * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    // A .bmp file stores the bottom row first.
    unsigned char* row = &image[stride * static_cast<size_t>(height - 1 - y)];
    for (int x = 0; x < width; ++x) {
      const uint32_t px =
          pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      // A 24-bit .bmp stores blue, green, red, in that order.
      row[x * 3 + 0] = static_cast<unsigned char>(px & 0xFF);
      row[x * 3 + 1] = static_cast<unsigned char>((px >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<unsigned char>((px >> 16) & 0xFF);
    }
  }
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  // A positive height declares the bottom-up row order used above; a negative one would show the
  // picture upside down.
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(image.size());
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  // The pixels follow the two headers directly, at 14 + 40 = 54 bytes.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + image.size());

  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!out) throw Error("Cannot create " + path);
  const bool ok = std::fwrite(&file, sizeof file, 1, out.get()) == 1 &&
                  std::fwrite(&info, sizeof info, 1, out.get()) == 1 &&
                  std::fwrite(image.data(), 1, image.size(), out.get()) == image.size();
  // Buffered data may fail to reach the disk only at the close, so that result counts as well. The
  // file is released from the pointer to be closed exactly once; after a failed write the pointer
  // still owns it and closes it during the throw.
  if (!ok || std::fclose(out.release()) != 0) throw Error("Cannot write " + path);
}

}  // namespace bsm::ui
