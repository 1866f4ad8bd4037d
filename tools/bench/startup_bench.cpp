// Times the start of setup.exe to the main menu's first complete paint against two references:
// a bare program of ours that shows the same picture in a plain window (bare_menu.exe), and
// Wine's notepad. Not a test: it prints what it measures.
//
//   startup_bench.exe [--rounds N] [--before PATH] [--trace N]
//
// Needs the sample CD as drive D: with the setup.exe to measure on it, and bare_menu.exe beside
// this program. Each start is timed from outside, from just before CreateProcess until the
// program has a window of its own on screen and its thread waits for input with nothing left
// to do (WaitForInputIdle), which it does only once every paint is done; then the window is
// closed and the process waited for. The programs take turns, the order turning each round,
// so that load on the machine hits them alike. --before PATH adds an earlier setup.exe (any
// Windows path; it is started from D:\ as well) as one more side.
//
// --trace N: no timing table, but N starts of setup.exe (and of --before, and the bare menu) with
// BSM_STARTUP_MARKS set, each followed by a mark of this program's own ("idle") once the menu
// is painted, and each left running 200 ms more before it is closed (what a program does once
// idle, such as the forms it makes then, shows too); run under
// WINEDEBUG=+pid,+timestamp,+loaddll,+debugstr, the trace tells where the time went
// (scripts/bench.sh reads it).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 30000;
// Between two starts: what the last one set off (its windows going, Wine's desktop settling)
// is over by then.
constexpr DWORD kSettleMs = 300;
// Traced, how long a program is left running once idle before it is closed.
constexpr DWORD kTraceAfterIdleMs = 200;
// The smallest window that counts as the program's: the menu's application window, which
// carries its task-bar button, has no size at all.
constexpr int kMinSide = 100;

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / frequency;
}

// A quarter of a millisecond (Sleep(1) takes more than one).
void Pause() {
  using Delay = LONG(NTAPI*)(BOOLEAN, PLARGE_INTEGER);
  static const auto delay = reinterpret_cast<Delay>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDelayExecution")));
  LARGE_INTEGER interval;
  interval.QuadPart = -2500;
  if (delay) {
    delay(FALSE, &interval);
  } else {
    Sleep(1);
  }
}

struct Search {
  DWORD pid;
  HWND found;
};

// A visible top-level window of the process, of a size that shows something.
HWND ShownWindow(DWORD pid) {
  Search s{pid, nullptr};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        RECT r = {};
        if (owner == s->pid && IsWindowVisible(w) && GetWindowRect(w, &r) &&
            r.right - r.left >= kMinSide && r.bottom - r.top >= kMinSide) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

struct Program {
  std::string name;
  std::string commandLine;
  std::vector<double> ms;
};

// One start of `program`: the time to its first complete paint, in ms.
double Start(const Program& program, bool mark) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string command = program.commandLine;
  Sleep(kSettleMs);
  const double start = Now();
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, "D:\\", &si,
                      &pi)) {
    throw std::runtime_error("cannot start " + program.commandLine);
  }
  HWND window = nullptr;
  const double deadline = start + kWaitMs / 1000.0;
  for (;;) {
    if (WaitForInputIdle(pi.hProcess, 0) == 0 && (window = ShownWindow(pi.dwProcessId))) break;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0)
      throw std::runtime_error(program.name + " ended before its window showed");
    if (Now() > deadline) throw std::runtime_error(program.name + " showed no window");
    Pause();
  }
  const double ms = (Now() - start) * 1000;
  if (mark) {
    OutputDebugStringA("bsm-mark: idle");
    // Left running a while, so that what it does once idle shows in the trace too.
    Sleep(kTraceAfterIdleMs);
  }
  PostMessageA(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, kWaitMs) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, kWaitMs);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::string Beside(const char* file) {
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path = self;
  return path.substr(0, path.find_last_of('\\') + 1) + file;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  int traceRounds = 0;
  std::string before;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--trace" && i + 1 < argc) {
      traceRounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--before" && i + 1 < argc) {
      before = argv[++i];
    } else {
      std::fprintf(stderr, "usage: startup_bench.exe [--rounds N] [--before PATH] [--trace N]\n");
      return 2;
    }
  }
  try {
    std::vector<Program> programs = {{"setup.exe", "\"D:\\setup.exe\"", {}}};
    if (!before.empty()) programs.push_back({"setup.exe before", "\"" + before + "\"", {}});
    if (traceRounds > 0) {
      programs.push_back({"bare menu", "\"" + Beside("bare_menu.exe") + "\"", {}});
      SetEnvironmentVariableA("BSM_STARTUP_MARKS", "1");
      for (int r = 0; r < traceRounds; ++r) {
        for (const Program& p : programs) {
          OutputDebugStringA(("bsm-mark: launch " + p.name).c_str());
          Start(p, true);
        }
      }
      return 0;
    }
    programs.push_back({"bare menu", "\"" + Beside("bare_menu.exe") + "\"", {}});
    programs.push_back({"notepad", "notepad.exe", {}});
    // A first start of each warms the caches; it is not counted.
    for (const Program& p : programs) Start(p, false);
    std::printf("Start to the first complete paint, %d rounds (ms)\nround", rounds);
    for (const Program& p : programs) std::printf("  %16s", p.name.c_str());
    std::printf("\n");
    const size_t n = programs.size();
    for (int r = 0; r < rounds; ++r) {
      std::printf("%5d", r + 1);
      std::vector<double> times(n);
      for (size_t k = 0; k < n; ++k) {
        const size_t i = (k + static_cast<size_t>(r)) % n;  // the order turns each round
        times[i] = Start(programs[i], false);
        programs[i].ms.push_back(times[i]);
      }
      for (double t : times) std::printf("  %16.1f", t);
      std::printf("\n");
      std::fflush(stdout);
    }
    const Program& setup = programs[0];
    std::printf("\n%-18s %10s %10s %16s %16s\n", "program", "median", "best", "setup/it median",
                "setup/it best");
    for (const Program& p : programs) {
      std::printf("%-18s %10.1f %10.1f %16.2f %16.2f\n", p.name.c_str(), Median(p.ms), Best(p.ms),
                  Median(setup.ms) / Median(p.ms), Best(setup.ms) / Best(p.ms));
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    return 1;
  }
}
