// uidriver.exe: the UI driver for scripts. One command per run; results on stdout, errors on
// stderr; exit code 0 on success, 1 when the command failed or its answer is "no", 2 for a
// usage error. See Usage() for the commands.
#include "uidriver.h"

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

const char kUsage[] =
    "usage: uidriver [--pid N] [--timeout MS] COMMAND ARGS...\n"
    "  WIN is a window caption (exact); it is waited for up to the timeout (default 10000 ms).\n"
    "  MS, where a command takes it, is that command's timeout in place of --timeout.\n"
    "  CTL is a control id (decimal or 0x hex) or its text (\"&\" marks may be left out);\n"
    "  \"-\" stands for the window itself where a control is optional.\n"
    "commands:\n"
    "  start CMDLINE [DIR]          start a program; prints its pid\n"
    "  windows                      visible top-level windows: hwnd pid class caption\n"
    "  wait-window WIN [MS]         prints hwnd and pid\n"
    "  wait-gone WIN [MS]           until no such window is shown\n"
    "  controls WIN                 id class visible enabled x,y,w,h text (one per line)\n"
    "  text WIN CTL                 prints the text\n"
    "  wait-text WIN CTL TEXT [MS]  until the control shows TEXT\n"
    "  enabled WIN [CTL]            exit 0 when enabled, 1 when disabled\n"
    "  wait-enabled WIN CTL [MS]    until the control is enabled\n"
    "  checked WIN CTL              prints 1 or 0; exit 0 when checked\n"
    "  combo WIN CTL                items, the selected one marked with \"*\"\n"
    "  select WIN CTL INDEX|TEXT    select a combo item and notify the window\n"
    "  progress WIN CTL             prints the progress bar's position\n"
    "  click WIN CTL                buttons: BM_CLICK; other controls: a real mouse click\n"
    "  mouse-click WIN CTL          a real mouse click at the control's centre\n"
    "  hover WIN CTL                move the pointer onto the control\n"
    "  set-text WIN CTL TEXT        WM_SETTEXT\n"
    "  type WIN CTL TEXT            one WM_CHAR per character\n"
    "  key KEY [WIN [CTL]]          press a key (RETURN, ESCAPE, TAB, SPACE, BACK, DELETE, LEFT,\n"
    "                               RIGHT, UP, DOWN, HOME, END, F1..F12, a letter or digit, or a\n"
    "                               number); into the foreground window, or posted to WIN/CTL\n"
    "  close WIN                    as the close box does\n"
    "  wait-box [MS]                prints a message box: caption, text, buttons\n"
    "  answer-box BUTTON [MS]       waits for a message box and clicks BUTTON (its text, or\n"
    "                               IDOK IDCANCEL IDABORT IDRETRY IDIGNORE IDYES IDNO)\n"
    "  rect WIN [CTL]               screen rectangle of the window (outer) or control: x,y,w,h;\n"
    "                               for a window also its client area\n"
    "  has-color WIN CTL|- RRGGBB   exit 0 when the colour is on screen inside the control\n"
    "  screenshot FILE.bmp          the whole screen\n";

struct Options {
  DWORD pid = 0;
  DWORD timeoutMs = 10000;
};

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

void Need(const std::vector<std::string>& args, size_t count) {
  if (args.size() < count) throw UsageError("Missing arguments");
}

// The wait commands take their timeout as an optional last argument, after `fixed` others.
const std::map<std::string, size_t> kTimeoutAfter = {
    {"wait-window", 1}, {"wait-gone", 1},  {"wait-text", 3},
    {"wait-enabled", 2}, {"wait-box", 0}, {"answer-box", 1},
};

// The command's exit code.
int Run(Options o, const std::string& command, std::vector<std::string> a) {
  auto timeoutAt = kTimeoutAfter.find(command);
  if (timeoutAt != kTimeoutAfter.end() && a.size() == timeoutAt->second + 1) {
    long long ms = 0;
    if (!ParseNumber(a.back(), &ms) || ms < 0) throw UsageError("Timeout " + a.back());
    o.timeoutMs = static_cast<DWORD>(ms);
    a.pop_back();
  }
  if (command == "start") {
    Need(a, 1);
    ui::Process p = ui::Process::Start(a[0], a.size() > 1 ? a[1] : "");
    std::printf("%lu\n", static_cast<unsigned long>(p.Pid()));
    return 0;
  }
  if (command == "windows") {
    for (HWND hwnd : ui::FindWindows(o.pid)) {
      std::printf("%p\t%lu\t%s\t%s\n", static_cast<void*>(hwnd),
                  static_cast<unsigned long>(ui::WindowPid(hwnd)), ui::ClassName(hwnd).c_str(),
                  ui::Text(hwnd).c_str());
    }
    return 0;
  }
  if (command == "wait-window") {
    Need(a, 1);
    HWND hwnd = Window(o, a[0]);
    std::printf("%p\t%lu\n", static_cast<void*>(hwnd),
                static_cast<unsigned long>(ui::WindowPid(hwnd)));
    return 0;
  }
  if (command == "wait-gone") {
    Need(a, 1);
    if (ui::WaitForWindowGone(a[0], o.pid, o.timeoutMs)) return 0;
    std::fprintf(stderr, "The window \"%s\" is still shown\n", a[0].c_str());
    return 1;
  }
  if (command == "controls") {
    Need(a, 1);
    for (const ui::ControlInfo& c : ui::Controls(Window(o, a[0]))) {
      std::printf("%d\t%s\t%d\t%d\t%s\t%s\n", c.id, c.className.c_str(), c.visible ? 1 : 0,
                  c.enabled ? 1 : 0, RectText(c.rect).c_str(), c.text.c_str());
    }
    return 0;
  }
  if (command == "text") {
    Need(a, 2);
    std::printf("%s\n", ui::Text(ControlOf(Window(o, a[0]), a[1])).c_str());
    return 0;
  }
  if (command == "wait-text") {
    Need(a, 3);
    HWND control = ControlOf(Window(o, a[0]), a[1]);
    if (ui::WaitUntil([&] { return ui::Text(control) == a[2]; }, o.timeoutMs)) return 0;
    std::fprintf(stderr, "The control shows \"%s\"\n", ui::Text(control).c_str());
    return 1;
  }
  if (command == "enabled") {
    Need(a, 1);
    const bool enabled = ui::IsEnabled(ControlOf(Window(o, a[0]), a.size() > 1 ? a[1] : "-"));
    std::printf("%d\n", enabled ? 1 : 0);
    return enabled ? 0 : 1;
  }
  if (command == "wait-enabled") {
    Need(a, 2);
    HWND control = ControlOf(Window(o, a[0]), a[1]);
    return ui::WaitUntil([&] { return ui::IsEnabled(control); }, o.timeoutMs) ? 0 : 1;
  }
  if (command == "checked") {
    Need(a, 2);
    const bool checked = ui::IsChecked(ControlOf(Window(o, a[0]), a[1]));
    std::printf("%d\n", checked ? 1 : 0);
    return checked ? 0 : 1;
  }
  if (command == "combo") {
    Need(a, 2);
    HWND combo = ControlOf(Window(o, a[0]), a[1]);
    const int selected = ui::ComboSelectedIndex(combo);
    const std::vector<std::string> items = ui::ComboItems(combo);
    for (size_t i = 0; i < items.size(); ++i) {
      std::printf("%s%zu\t%s\n", static_cast<int>(i) == selected ? "*" : " ", i,
                  items[i].c_str());
    }
    return 0;
  }
  if (command == "select") {
    Need(a, 3);
    HWND combo = ControlOf(Window(o, a[0]), a[1]);
    long long index = 0;
    if (ParseNumber(a[2], &index)) {
      ui::SelectComboItem(combo, static_cast<int>(index));
    } else {
      ui::SelectComboItem(combo, a[2]);
    }
    std::printf("%s\n", ui::ComboText(combo).c_str());
    return 0;
  }
  if (command == "progress") {
    Need(a, 2);
    std::printf("%d\n", ui::ProgressPos(ControlOf(Window(o, a[0]), a[1])));
    return 0;
  }
  if (command == "click" || command == "mouse-click") {
    Need(a, 2);
    HWND control = ControlOf(Window(o, a[0]), a[1]);
    const std::string cls = ui::ClassName(control);
    if (command == "click" && (cls == "Button" || cls == "button")) {
      ui::ClickButton(control);
    } else {
      ui::Click(control);
    }
    return 0;
  }
  if (command == "hover") {
    Need(a, 2);
    HWND control = ControlOf(Window(o, a[0]), a[1]);
    ui::BringToFront(control);
    ui::MoveMouseTo(control);
    return 0;
  }
  if (command == "set-text") {
    Need(a, 3);
    ui::SetEditText(ControlOf(Window(o, a[0]), a[1]), a[2]);
    return 0;
  }
  if (command == "type") {
    Need(a, 3);
    ui::TypeText(ControlOf(Window(o, a[0]), a[1]), a[2]);
    return 0;
  }
  if (command == "key") {
    Need(a, 1);
    const WORD vk = KeyCode(a[0]);
    if (a.size() > 1) {
      ui::PressKey(vk, ControlOf(Window(o, a[1]), a.size() > 2 ? a[2] : "-"));
    } else {
      ui::PressKey(vk);
    }
    return 0;
  }
  if (command == "close") {
    Need(a, 1);
    ui::Close(Window(o, a[0]));
    return 0;
  }
  if (command == "wait-box" || command == "answer-box") {
    if (command == "answer-box") Need(a, 1);
    auto box = ui::WaitForMessageBox(o.pid, o.timeoutMs);
    if (!box) {
      std::fprintf(stderr, "No message box\n");
      return 1;
    }
    PrintBox(*box);
    if (command == "wait-box") return 0;
    const int id = ButtonId(a[0]);
    const bool gone = id ? ui::AnswerMessageBox(*box, id, o.timeoutMs)
                         : ui::AnswerMessageBox(*box, a[0], o.timeoutMs);
    if (gone) return 0;
    std::fprintf(stderr, "The message box is still shown\n");
    return 1;
  }
  if (command == "rect") {
    Need(a, 1);
    HWND window = Window(o, a[0]);
    if (a.size() > 1 && a[1] != "-") {
      std::printf("%s\n", RectText(ui::WindowRect(ControlOf(window, a[1]))).c_str());
    } else {
      std::printf("window\t%s\nclient\t%s\n", RectText(ui::WindowRect(window)).c_str(),
                  RectText(ui::ClientRect(window)).c_str());
    }
    return 0;
  }
  if (command == "has-color") {
    Need(a, 3);
    long long rgb = 0;
    if (a[2].size() != 6 || !ParseNumber("0x" + a[2], &rgb)) throw UsageError("Colour RRGGBB");
    const COLORREF color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    const int count = ui::CountColor(ControlOf(Window(o, a[0]), a[1]), color);
    std::printf("%d\n", count);
    return count > 0 ? 0 : 1;
  }
  if (command == "screenshot") {
    Need(a, 1);
    ui::SaveScreenshot(a[0]);
    return 0;
  }
  throw UsageError("Unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  // Rectangles and points in the screen's own pixels, as the programs it drives draw in them,
  // whatever the screen's DPI.
  SetProcessDPIAware();
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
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
    const std::string command = args[i];
    const int code = Run(o, command, std::vector<std::string>(args.begin() + i + 1, args.end()));
    std::fflush(stdout);
    return code;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "uidriver: %s\n%s", e.what(), kUsage);
    return 2;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "uidriver: %s\n", e.what());
    return 1;
  }
}
