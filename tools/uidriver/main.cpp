// uidriver.exe: the UI driver for scripts. One command per run; results on stdout, errors on
// stderr; exit code 0 on success, 1 when the command failed or its answer is "no", 2 for a
// usage error. Every command stands once, in kCommands: its name, arguments, optional timeout,
// usage line and handler; the usage text is made from that table.
#include "uidriver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui = bsm::ui;

namespace {

struct Options {
  DWORD pid = 0;
  DWORD timeoutMs = 10000;
};

using Args = std::vector<std::string>;

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool ParseNumber(const std::string& s, long long* value) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 0);
  if (!end || *end != '\0') return false;
  *value = v;
  return true;
}

HWND Window(const Options& o, const std::string& caption) {
  HWND hwnd = ui::WaitForWindow(caption, o.pid, o.timeoutMs);
  if (!hwnd) throw ui::Error("No window \"" + caption + "\"");
  return hwnd;
}

HWND ControlOf(HWND window, const std::string& spec) {
  if (spec == "-") return window;
  long long id = 0;
  HWND control = ParseNumber(spec, &id) ? ui::Control(window, static_cast<int>(id))
                                        : ui::ControlByText(window, spec);
  if (!control) throw ui::Error("No control " + spec);
  return control;
}

// The control named by a[1] in the window named by a[0].
HWND ControlArg(const Options& o, const Args& a) { return ControlOf(Window(o, a[0]), a[1]); }

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
}

WORD KeyCode(const std::string& name) {
  static const std::map<std::string, WORD> named = {
      {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
      {"TAB", VK_TAB},       {"SPACE", VK_SPACE},  {"BACK", VK_BACK},     {"DELETE", VK_DELETE},
      {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},  {"UP", VK_UP},         {"DOWN", VK_DOWN},
      {"HOME", VK_HOME},     {"END", VK_END},
  };
  auto it = named.find(name);
  if (it != named.end()) return it->second;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  if (name.size() >= 2 && name[0] == 'F') {
    long long n = 0;
    if (ParseNumber(name.substr(1), &n) && n >= 1 && n <= 12) {
      return static_cast<WORD>(VK_F1 + n - 1);
    }
  }
  long long code = 0;
  if (ParseNumber(name, &code) && code > 0 && code < 256) return static_cast<WORD>(code);
  throw UsageError("Unknown key " + name);
}

int ButtonId(const std::string& name) {
  static const std::map<std::string, int> ids = {
      {"IDOK", IDOK},         {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT}, {"IDRETRY", IDRETRY},
      {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},       {"IDNO", IDNO},
  };
  auto it = ids.find(name);
  return it == ids.end() ? 0 : it->second;
}

void PrintBox(const ui::MessageBoxInfo& box) {
  std::printf("caption\t%s\ntext\t%s\n", box.caption.c_str(), box.text.c_str());
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    std::printf("button\t%d\t%s\n", box.buttonIds[i], box.buttons[i].c_str());
  }
}

// ---- The commands' handlers; each returns the exit code. The table below checks the number
// of arguments before a handler runs.

int Start(const Options&, const Args& a) {
  ui::Process p = ui::Process::Start(a[0], a.size() > 1 ? a[1] : "");
  std::printf("%lu\n", static_cast<unsigned long>(p.Pid()));
  return 0;
}

int Windows(const Options& o, const Args&) {
  for (HWND hwnd : ui::FindWindows(o.pid)) {
    std::printf("%p\t%lu\t%s\t%s\n", static_cast<void*>(hwnd),
                static_cast<unsigned long>(ui::WindowPid(hwnd)), ui::ClassName(hwnd).c_str(),
                ui::Text(hwnd).c_str());
  }
  return 0;
}

int WaitWindow(const Options& o, const Args& a) {
  HWND hwnd = Window(o, a[0]);
  std::printf("%p\t%lu\n", static_cast<void*>(hwnd),
              static_cast<unsigned long>(ui::WindowPid(hwnd)));
  return 0;
}

int WaitGone(const Options& o, const Args& a) {
  if (ui::WaitForWindowGone(a[0], o.pid, o.timeoutMs)) return 0;
  std::fprintf(stderr, "The window \"%s\" is still shown\n", a[0].c_str());
  return 1;
}

int Controls(const Options& o, const Args& a) {
  for (const ui::ControlInfo& c : ui::Controls(Window(o, a[0]))) {
    std::printf("%d\t%s\t%d\t%d\t%s\t%s\n", c.id, c.className.c_str(), c.visible ? 1 : 0,
                c.enabled ? 1 : 0, RectText(c.rect).c_str(), c.text.c_str());
  }
  return 0;
}

int Text(const Options& o, const Args& a) {
  std::printf("%s\n", ui::Text(ControlArg(o, a)).c_str());
  return 0;
}

int WaitText(const Options& o, const Args& a) {
  HWND control = ControlArg(o, a);
  if (ui::WaitUntil([&] { return ui::Text(control) == a[2]; }, o.timeoutMs)) return 0;
  std::fprintf(stderr, "The control shows \"%s\"\n", ui::Text(control).c_str());
  return 1;
}

int Enabled(const Options& o, const Args& a) {
  const bool enabled = ui::IsEnabled(ControlOf(Window(o, a[0]), a.size() > 1 ? a[1] : "-"));
  std::printf("%d\n", enabled ? 1 : 0);
  return enabled ? 0 : 1;
}

int WaitEnabled(const Options& o, const Args& a) {
  HWND control = ControlArg(o, a);
  return ui::WaitUntil([&] { return ui::IsEnabled(control); }, o.timeoutMs) ? 0 : 1;
}

int Checked(const Options& o, const Args& a) {
  const bool checked = ui::IsChecked(ControlArg(o, a));
  std::printf("%d\n", checked ? 1 : 0);
  return checked ? 0 : 1;
}

int Combo(const Options& o, const Args& a) {
  HWND combo = ControlArg(o, a);
  const int selected = ui::ComboSelectedIndex(combo);
  const std::vector<std::string> items = ui::ComboItems(combo);
  for (size_t i = 0; i < items.size(); ++i) {
    std::printf("%s%zu\t%s\n", static_cast<int>(i) == selected ? "*" : " ", i, items[i].c_str());
  }
  return 0;
}

int Select(const Options& o, const Args& a) {
  HWND combo = ControlArg(o, a);
  long long index = 0;
  if (ParseNumber(a[2], &index)) {
    ui::SelectComboItem(combo, static_cast<int>(index));
  } else {
    ui::SelectComboItem(combo, a[2]);
  }
  std::printf("%s\n", ui::ComboText(combo).c_str());
  return 0;
}

int Progress(const Options& o, const Args& a) {
  std::printf("%d\n", ui::ProgressPos(ControlArg(o, a)));
  return 0;
}

int ClickCommand(const Options& o, const Args& a) {
  HWND control = ControlArg(o, a);
  const std::string cls = ui::ClassName(control);
  if (cls == "Button" || cls == "button") {
    ui::ClickButton(control);
  } else {
    ui::Click(control);
  }
  return 0;
}

int MouseClick(const Options& o, const Args& a) {
  ui::Click(ControlArg(o, a));
  return 0;
}

int Hover(const Options& o, const Args& a) {
  HWND control = ControlArg(o, a);
  ui::BringToFront(control);
  ui::MoveMouseTo(control);
  return 0;
}

int SetText(const Options& o, const Args& a) {
  ui::SetEditText(ControlArg(o, a), a[2]);
  return 0;
}

int Type(const Options& o, const Args& a) {
  ui::TypeText(ControlArg(o, a), a[2]);
  return 0;
}

int Key(const Options& o, const Args& a) {
  const WORD vk = KeyCode(a[0]);
  if (a.size() > 1) {
    ui::PressKey(vk, ControlOf(Window(o, a[1]), a.size() > 2 ? a[2] : "-"));
  } else {
    ui::PressKey(vk);
  }
  return 0;
}

int CloseCommand(const Options& o, const Args& a) {
  ui::Close(Window(o, a[0]));
  return 0;
}

// wait-box and answer-box: the box the program shows, printed; answer-box then clicks a[0].
int Box(const Options& o, const Args& a, bool answer) {
  auto box = ui::WaitForMessageBox(o.pid, o.timeoutMs);
  if (!box) {
    std::fprintf(stderr, "No message box\n");
    return 1;
  }
  PrintBox(*box);
  if (!answer) return 0;
  const int id = ButtonId(a[0]);
  const bool gone = id ? ui::AnswerMessageBox(*box, id, o.timeoutMs)
                       : ui::AnswerMessageBox(*box, a[0], o.timeoutMs);
  if (gone) return 0;
  std::fprintf(stderr, "The message box is still shown\n");
  return 1;
}
int WaitBox(const Options& o, const Args& a) { return Box(o, a, false); }
int AnswerBox(const Options& o, const Args& a) { return Box(o, a, true); }

int Rect(const Options& o, const Args& a) {
  HWND window = Window(o, a[0]);
  if (a.size() > 1 && a[1] != "-") {
    std::printf("%s\n", RectText(ui::WindowRect(ControlOf(window, a[1]))).c_str());
  } else {
    std::printf("window\t%s\nclient\t%s\n", RectText(ui::WindowRect(window)).c_str(),
                RectText(ui::ClientRect(window)).c_str());
  }
  return 0;
}

int HasColor(const Options& o, const Args& a) {
  long long rgb = 0;
  if (a[2].size() != 6 || !ParseNumber("0x" + a[2], &rgb)) throw UsageError("Colour RRGGBB");
  const COLORREF color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  const int count = ui::CountColor(ControlArg(o, a), color);
  std::printf("%d\n", count);
  return count > 0 ? 0 : 1;
}

int Screenshot(const Options&, const Args& a) {
  ui::SaveScreenshot(a[0]);
  return 0;
}

// A program on the desktop for as long as it runs: Wine keeps the desktop open meanwhile (why the
// bench needs that: scripts/winebench.sh).
int HoldDesktop(const Options&, const Args&) {
  if (!GetDesktopWindow()) return 1;
  for (;;) Sleep(INFINITE);
}

constexpr size_t kNoTimeout = static_cast<size_t>(-1);

struct Command {
  const char* name;
  const char* arguments;  // as the usage shows them
  size_t required;        // how many arguments must be given
  size_t timeoutAfter;    // the optional last argument MS follows this many; kNoTimeout: none
  const char* what;       // the usage's description; "\n" starts a further line
  int (*run)(const Options&, const Args&);
};

const Command kCommands[] = {
    {"start", "CMDLINE [DIR]", 1, kNoTimeout, "start a program; prints its pid", Start},
    {"windows", "", 0, kNoTimeout, "visible top-level windows: hwnd pid class caption", Windows},
    {"wait-window", "WIN [MS]", 1, 1, "prints hwnd and pid", WaitWindow},
    {"wait-gone", "WIN [MS]", 1, 1, "until no such window is shown", WaitGone},
    {"controls", "WIN", 1, kNoTimeout, "id class visible enabled x,y,w,h text (one per line)",
     Controls},
    {"text", "WIN CTL", 2, kNoTimeout, "prints the text", Text},
    {"wait-text", "WIN CTL TEXT [MS]", 3, 3, "until the control shows TEXT", WaitText},
    {"enabled", "WIN [CTL]", 1, kNoTimeout, "exit 0 when enabled, 1 when disabled", Enabled},
    {"wait-enabled", "WIN CTL [MS]", 2, 2, "until the control is enabled", WaitEnabled},
    {"checked", "WIN CTL", 2, kNoTimeout, "prints 1 or 0; exit 0 when checked", Checked},
    {"combo", "WIN CTL", 2, kNoTimeout, "items, the selected one marked with \"*\"", Combo},
    {"select", "WIN CTL INDEX|TEXT", 3, kNoTimeout, "select a combo item and notify the window",
     Select},
    {"progress", "WIN CTL", 2, kNoTimeout, "prints the progress bar's position", Progress},
    {"click", "WIN CTL", 2, kNoTimeout, "buttons: BM_CLICK; other controls: a real mouse click",
     ClickCommand},
    {"mouse-click", "WIN CTL", 2, kNoTimeout, "a real mouse click at the control's centre",
     MouseClick},
    {"hover", "WIN CTL", 2, kNoTimeout, "move the pointer onto the control", Hover},
    {"set-text", "WIN CTL TEXT", 3, kNoTimeout, "WM_SETTEXT", SetText},
    {"type", "WIN CTL TEXT", 3, kNoTimeout, "one WM_CHAR per character", Type},
    {"key", "KEY [WIN [CTL]]", 1, kNoTimeout,
     "press a key (RETURN, ESCAPE, TAB, SPACE, BACK, DELETE, LEFT,\n"
     "RIGHT, UP, DOWN, HOME, END, F1..F12, a letter or digit, or a\n"
     "number); into the foreground window, or posted to WIN/CTL",
     Key},
    {"close", "WIN", 1, kNoTimeout, "as the close box does", CloseCommand},
    {"wait-box", "[MS]", 0, 0, "prints a message box: caption, text, buttons", WaitBox},
    {"answer-box", "BUTTON [MS]", 1, 1,
     "waits for a message box and clicks BUTTON (its text, or\n"
     "IDOK IDCANCEL IDABORT IDRETRY IDIGNORE IDYES IDNO)",
     AnswerBox},
    {"rect", "WIN [CTL]", 1, kNoTimeout,
     "screen rectangle of the window (outer) or control: x,y,w,h;\n"
     "for a window also its client area",
     Rect},
    {"has-color", "WIN CTL|- RRGGBB", 3, kNoTimeout,
     "exit 0 when the colour is on screen inside the control", HasColor},
    {"screenshot", "FILE.bmp", 1, kNoTimeout, "the whole screen", Screenshot},
    {"hold-desktop", "", 0, kNoTimeout, "use the desktop until ended, so that it stays open",
     HoldDesktop},
};

std::string Usage() {
  std::string text =
      "usage: uidriver [--pid N] [--timeout MS] COMMAND ARGS...\n"
      "  WIN is a window caption (exact); it is waited for up to the timeout (default 10000 ms).\n"
      "  MS, where a command takes it, is that command's timeout in place of --timeout.\n"
      "  CTL is a control id (decimal or 0x hex) or its text (\"&\" marks may be left out);\n"
      "  \"-\" stands for the window itself where a control is optional.\n"
      "commands:\n";
  constexpr size_t kColumn = 29;
  for (const Command& c : kCommands) {
    std::string head = std::string(c.name) + (*c.arguments ? " " : "") + c.arguments;
    head.resize(std::max(head.size() + 1, kColumn), ' ');
    std::string what = c.what;
    for (size_t at = what.find('\n'); at != std::string::npos; at = what.find('\n', at + 1)) {
      what.insert(at + 1, std::string(2 + kColumn, ' '));
    }
    text += "  " + head + what + "\n";
  }
  return text;
}

// The command's exit code.
int Run(Options o, const std::string& name, Args a) {
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (name == c.name) command = &c;
  }
  if (!command) throw UsageError("Unknown command " + name);
  if (command->timeoutAfter != kNoTimeout && a.size() == command->timeoutAfter + 1) {
    long long ms = 0;
    if (!ParseNumber(a.back(), &ms) || ms < 0) throw UsageError("Timeout " + a.back());
    o.timeoutMs = static_cast<DWORD>(ms);
    a.pop_back();
  }
  if (a.size() < command->required) throw UsageError("Missing arguments");
  return command->run(o, a);
}

}  // namespace

int main(int argc, char** argv) {
  // Rectangles and points in the screen's own pixels, as the programs it drives draw in them,
  // whatever the screen's DPI.
  SetProcessDPIAware();
  Options o;
  Args args(argv + 1, argv + argc);
  size_t i = 0;
  try {
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
      long long n = 0;
      if (i + 1 >= args.size() || !ParseNumber(args[i + 1], &n) || n < 0) {
        throw UsageError("Option " + args[i] + " needs a number");
      }
      if (args[i] == "--pid") {
        o.pid = static_cast<DWORD>(n);
      } else if (args[i] == "--timeout") {
        o.timeoutMs = static_cast<DWORD>(n);
      } else {
        throw UsageError("Unknown option " + args[i]);
      }
      ++i;
    }
    if (i >= args.size()) throw UsageError("No command");
    const int code = Run(o, args[i], Args(args.begin() + i + 1, args.end()));
    std::fflush(stdout);
    return code;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "uidriver: %s\n%s", e.what(), Usage().c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "uidriver: %s\n", e.what());
    return 1;
  }
}
