// The UI driver: drives another program's windows from outside, as a player would, for the
// end-to-end tests, the install walk and the install benchmark.
//
// Conventions:
// - Nothing waits forever. Waits poll every few milliseconds up to a timeout and report what
//   they found (a null HWND, an empty optional, false). Messages to the target are sent with
//   SendMessageTimeout, so a target that is busy or inside a modal loop cannot block the driver.
//   Actions (a click, a notification) are sent with a callback instead and waited for as long:
//   a target too busy to pick them up in time still gets them, where a timed-out send would be
//   withdrawn.
// - A query that cannot be answered (the window does not exist, the target does not answer a
//   message that only it can answer) throws bsm::ui::Error.
// - Window captions are read from the system's stored copy, which never blocks and is current
//   for every window whose text changes through WM_SETTEXT. Edit boxes and combo boxes keep
//   their own text, so Text() asks them with WM_GETTEXT.
// - Rectangles of controls are in client coordinates of their parent; ClientRect gives the
//   client area in screen coordinates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bsm::ui {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How long the driver waits for one sent message before it gives up on an answer.
inline constexpr DWORD kMessageTimeoutMs = 2000;

// Calls `condition` every few milliseconds until it is true (true) or `timeoutMs` has passed
// (false). An Error thrown by the condition counts as "not yet".
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// ---------------------------------------------------------------------------------------------
// Processes.

class Process {
 public:
  // CreateProcessA(nullptr, commandLine, ..., workingDir or the driver's own when empty), shown
  // normally. Throws Error when the process cannot be started.
  static Process Start(const std::string& commandLine, const std::string& workingDir = "");
  // A process started some other way (by a Unix shell, say), opened by its id. Throws Error
  // when it cannot be opened.
  static Process Open(DWORD pid);

  Process() = default;
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  DWORD Pid() const { return pid_; }
  HANDLE Handle() const { return handle_; }
  bool IsRunning() const;
  // The exit code once the process has ended, or nothing when it still runs after `timeoutMs`.
  std::optional<DWORD> WaitExit(DWORD timeoutMs) const;
  // Ends the process (TerminateProcess) and waits a little for it to go. No-op when it has ended.
  void Kill(UINT exitCode = 1) const;

 private:
  HANDLE handle_ = nullptr;
  DWORD pid_ = 0;
};

// A console program run to its end for what it prints: started without a console window,
// its stdout (and its stderr with `withStderr`; else stderr stays this program's) read
// through a pipe until it closes, then its end waited for up to `timeoutMs`. Its exit code
// (STILL_ACTIVE when it has not ended) and the bytes it wrote, line ends as written. Throws
// Error when it cannot be started.
struct Output {
  DWORD exitCode = 0;
  std::string out;
};
Output RunForOutput(const std::string& commandLine, DWORD timeoutMs, bool withStderr = false);

// ---------------------------------------------------------------------------------------------
// Top-level windows. Only visible windows are found.

// The first visible top-level window whose caption is exactly `caption`, of process `pid`
// (0: any process); null after `timeoutMs`, or as soon as that process has ended.
HWND WaitForWindow(const std::string& caption, DWORD pid, DWORD timeoutMs);
// True once `hwnd` is destroyed or hidden, false if it is still shown after `timeoutMs`.
bool WaitForWindowGone(HWND hwnd, DWORD timeoutMs);
// True once no visible top-level window of `pid` (0: any) has the caption.
bool WaitForWindowGone(const std::string& caption, DWORD pid, DWORD timeoutMs);
// The visible top-level windows of `pid` (0: all), front to back.
std::vector<HWND> FindWindows(DWORD pid);
DWORD WindowPid(HWND hwnd);
std::string ClassName(HWND hwnd);
bool IsVisible(HWND hwnd);
bool IsEnabled(HWND hwnd);
// Outer rectangle in screen coordinates.
RECT WindowRect(HWND hwnd);
// Client area in screen coordinates: its origin on the screen and its size.
RECT ClientRect(HWND hwnd);
// Brings the window (or the top-level window of a control) to the front and activates it.
void BringToFront(HWND hwnd);

// ---------------------------------------------------------------------------------------------
// Controls: the direct child windows of a window.

struct ControlInfo {
  HWND hwnd = nullptr;
  int id = 0;
  std::string className;
  std::string text;
  bool visible = false;
  bool enabled = false;
  RECT rect = {};  // client coordinates of the parent
};

// All direct children, ordered by id.
std::vector<ControlInfo> Controls(HWND parent);
ControlInfo Describe(HWND control);
// The child with this id, or null.
HWND Control(HWND parent, int id);
// The first child (by id) whose text is `text`, compared as is or with its "&" accelerator
// marks removed; null when there is none.
HWND ControlByText(HWND parent, const std::string& text);
// Text of a window. Edit and combo boxes are asked with WM_GETTEXT (their stored copy goes
// stale); when they do not answer in time, the stored copy is returned.
std::string Text(HWND hwnd);
// The window's text with its "&" accelerator marks removed ("&&" gives "&").
std::string WithoutAccelerators(const std::string& text);
// BM_GETCHECK == BST_CHECKED.
bool IsChecked(HWND button);
std::vector<std::string> ComboItems(HWND combo);
// The selected item's text; empty when nothing is selected.
std::string ComboText(HWND combo);
// The selected index, -1 when nothing is selected.
int ComboSelectedIndex(HWND combo);
int ProgressPos(HWND progressBar);

// ---------------------------------------------------------------------------------------------
// Actions.

// Clicks a push, radio or check button with BM_CLICK. True when the target finished handling
// the click within half a second; false when it is still at it (the click opened a modal
// window or started long work), in which case the click goes on without the driver. The click
// is never lost: a target that has not reached its queue yet gets it when it does.
bool ClickButton(HWND button);
// A real left click at the centre of the window (any class): the top-level window is brought
// to the front, the pointer moved there (see MoveMouseTo) and the button pressed and released
// through SendInput.
void Click(HWND hwnd);
// Moves the pointer onto the centre of `hwnd` or onto a screen point. The pointer first goes
// to a point a few pixels beside the target, rests there, then moves onto it; each move is an
// injected mouse movement, so the windows under it get WM_MOUSEMOVE.
void MoveMouseTo(HWND hwnd);
void MoveMouseTo(POINT screenPoint);
// Replaces the text of an edit box (WM_SETTEXT), as a program would.
void SetEditText(HWND edit, const std::string& text);
// Types `text` into the window, one WM_CHAR per character, as the keyboard would.
void TypeText(HWND hwnd, const std::string& text);
// One key press and release. With a target window the WM_KEYDOWN/WM_KEYUP pair is posted to
// it (and so goes through the target's message loop); without one it is injected through
// SendInput into the foreground window.
void PressKey(WORD vk, HWND target = nullptr);
// Keys pressed in order and released in reverse order through SendInput, e.g. {VK_MENU, 'B'}.
void PressKeys(const std::vector<WORD>& vks);
// Selects the item with CB_SETCURSEL and then tells the parent with WM_COMMAND CBN_SELCHANGE,
// as a user's choice does. Throws Error when the item does not exist.
void SelectComboItem(HWND combo, int index);
// By text: the item that equals `text`, else the first that begins with it.
void SelectComboItem(HWND combo, const std::string& text);
// As the close box does: WM_SYSCOMMAND SC_CLOSE, posted. (Not named CloseWindow: the
// system's CloseWindow(HWND) minimises, and argument lookup would find both.)
void Close(HWND hwnd);

// ---------------------------------------------------------------------------------------------
// Message boxes: standard dialogs of class "#32770".

struct MessageBoxInfo {
  HWND hwnd = nullptr;
  std::string caption;
  std::string text;                  // the static with id 0xFFFF
  std::vector<std::string> buttons;  // visible buttons' texts, by id, accelerators kept
  std::vector<int> buttonIds;        // their ids (IDOK, IDCANCEL, IDYES, ...), same order
};

// The first visible "#32770" dialog of `pid` (0: any) that has a message text; nothing after
// `timeoutMs`.
std::optional<MessageBoxInfo> WaitForMessageBox(DWORD pid, DWORD timeoutMs);
// Reads a message box's caption, text and buttons.
MessageBoxInfo ReadMessageBox(HWND box);
// Clicks the button with that id (IDYES, IDNO, IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE), or
// whose text is `buttonText` (accelerators and letter case ignored), and waits up to
// `timeoutMs` for the box to go. False when the box is still there; throws Error when it has
// no such button.
bool AnswerMessageBox(const MessageBoxInfo& box, int buttonId, DWORD timeoutMs = 5000);
bool AnswerMessageBox(const MessageBoxInfo& box, const std::string& buttonText,
                      DWORD timeoutMs = 5000);

// ---------------------------------------------------------------------------------------------
// Pixels, read from the screen: what the player sees, so the window must not be covered.

// The colour on the screen at a point of the window's client area.
COLORREF ColorAt(HWND hwnd, POINT clientPoint);
// The screen over a rectangle of the window's client area, read at once: for many points, where
// ColorAt would read the screen once for each.
class ScreenPixels {
 public:
  ScreenPixels(HWND hwnd, const RECT& clientArea);
  // The colour at (x, y) from the rectangle's top-left corner.
  COLORREF At(int x, int y) const;

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};
// How many pixels of the window's client area have exactly this colour.
int CountColor(HWND hwnd, COLORREF color);
inline bool ContainsColor(HWND hwnd, COLORREF color) { return CountColor(hwnd, color) > 0; }
// The whole screen as a 24-bit .bmp file. Throws Error when it cannot be written.
void SaveScreenshot(const std::string& path);

}  // namespace bsm::ui
