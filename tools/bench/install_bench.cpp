// Times the whole install run phase by phase against a bare program that makes the same system
// calls in the same order with nothing else, in one Wine prefix and one run. Not a test: it
// prints what it measures.
//
//   install_bench.exe [--rounds N]      (21 rounds when not given)
//
// Needs the sample CD as drive D: with the setup.exe to measure on it, and bare_install.exe
// beside this program. Each round walks setup.exe from the CD through its dialogs (the walk of
// scripts/run.sh) into C:\bsm-bench\ui, and runs bare_install.exe into C:\bsm-bench\bare; which
// goes first alternates. Both are watched the same way, from outside: from the moment the
// watcher lets the run go (OK posted to the destination dialog; the bare program's start event
// set, once it is up and idle) it polls, in order, for what each phase leaves behind:
//
//   first look          the install folder: the copy dialog shown and painted, the first folder
//   folders             the last subfolder
//   free-space test     the first file copied (the test, and what comes before the first copy)
//   copy loop           the last file whole
//   group folder        the Start-menu group
//   game link ...       each shortcut of the group, in the order they are made; a link is there
//                       when the shell writes it, and what the shell does after that (Wine
//                       starts its menu builder and waits for it) falls into the next phase
//   window, notification  the record's key: the shell asked for its window on the group, and
//                       told of the change, then the key made. Neither call leaves a trace of
//                       its own before the key, and under Wine the window itself shows a few
//                       seconds after the run (a new explorer process): its time is printed
//                       apart, from the run's start
//   record              the record's last value
//   closing word        "Installation Successful!" in the copy dialog (or the bare window)
//
// It prints, phase by phase and for the whole run, the median and the best of each side over
// the rounds and their ratios (install / bare).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "install/filecopy_ids.h"
#include "core/manifest.h"
#include "tools/uidriver/uidriver.h"
#include "install_walk.h"

namespace {

namespace ui = bsm::ui;

constexpr DWORD kWaitMs = 60000;
constexpr char kBenchDir[] = "C:\\bsm-bench";
constexpr char kUiDir[] = "C:\\bsm-bench\\ui";
constexpr char kBareDir[] = "C:\\bsm-bench\\bare";
constexpr char kBareCopyCaption[] = "Bare copy";
// How long each side is left alone before its run is let go: what its start or the round
// before set off (painting, the shell window closing) is over by then.
constexpr DWORD kSettleMs = 300;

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

// A pause between two looks of the watcher: a quarter of a millisecond (Sleep(1) takes more
// than one), so that a short phase is still told from the next.
void Pause() {
  using Delay = LONG(NTAPI*)(BOOLEAN, PLARGE_INTEGER);
  static const auto delay = reinterpret_cast<Delay>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDelayExecution")));
  LARGE_INTEGER interval;
  interval.QuadPart = -2500;  // 100-ns units, relative
  if (delay) {
    delay(FALSE, &interval);
  } else {
    Sleep(1);
  }
}

using e2e::FindAnyWindow;
using e2e::StoredText;

struct Phase {
  const char* name;
  std::function<bool()> reached;
};

// What a run into `dir` leaves, phase by phase, in the order it leaves it; `label` is the
// window whose text says the run is over.
std::vector<Phase> PhasesOf(const std::string& dir, bool isDemo, HWND label) {
  const std::vector<std::string> entries = bsm::Manifest(isDemo, false);
  const std::string first = dir + "\\" + entries.front();
  const std::string last = dir + "\\" + entries.back();
  const std::int64_t lastSize = e2e::FileSize(std::string(e2e::kCdRoot) + entries.back());
  const std::string group = e2e::GroupFolder(isDemo);
  const std::string groupName = e2e::GameName(isDemo);
  auto file = [](const std::string& path) { return [path] { return e2e::FileExists(path); }; };
  return {
      {"first look", [dir] { return e2e::DirExists(dir); }},
      {"folders", [sfx = dir + "\\sfx"] { return e2e::DirExists(sfx); }},
      {"free-space test", file(first)},
      {"copy loop", [last, lastSize] { return e2e::FileSize(last) == lastSize; }},
      {"group folder", [group] { return e2e::DirExists(group); }},
      {"game link", file(group + "\\" + groupName + ".lnk")},
      {"internet shortcut", file(group + "\\" + e2e::kInternetShortcutFile)},
      {"uninstall link", file(group + "\\Uninstall.lnk")},
      {"readme link", file(group + "\\readme.lnk")},
      {"walk-through link", file(group + "\\Walk Through.lnk")},
      {"window, notification", [] { return e2e::RecordExists(); }},
      {"record",
       [] { return e2e::ValueType(HKEY_LOCAL_MACHINE, e2e::kProductKey, "NoRepair").has_value(); }},
      {"closing word", [label] { return StoredText(label) == e2e::kSucceeded; }},
  };
}

// The lengths of the phases of a run let go at `start`, then the time from the start until the
// shell's window on the group shows; in seconds.
std::vector<double> Watch(double start, const std::vector<Phase>& phases, bool isDemo) {
  std::vector<double> lengths;
  double previous = start;
  const double deadline = start + kWaitMs / 1000.0;
  for (const Phase& phase : phases) {
    while (!phase.reached()) {
      if (Now() > deadline)
        throw std::runtime_error(std::string("the run did not get past ") + phase.name);
      Pause();
    }
    const double now = Now();
    lengths.push_back(now - previous);
    previous = now;
  }
  const std::string groupName = e2e::GameName(isDemo);
  auto windowShown = [&groupName] {
    for (HWND w : ui::FindWindows(0)) {
      if (StoredText(w) == groupName) return true;
    }
    return false;
  };
  while (!windowShown()) {
    if (Now() > deadline) throw std::runtime_error("the shell's window on the group did not show");
    Pause();
  }
  lengths.push_back(Now() - start);
  return lengths;
}

// What a round leaves: the two installs, the record, the group and the shell's window on it.
void CleanUp() {
  for (const bool demo : {true, false}) {
    e2e::CloseFolderWindows(e2e::GameName(demo));
    ui::WaitForWindowGone(e2e::GameName(demo), 0, kWaitMs);
    e2e::RemoveTree(e2e::GroupFolder(demo));
  }
  e2e::DeleteRecord();
  e2e::RemoveTree(kUiDir);
  e2e::RemoveTree(kBareDir);
}

// One install through the program's dialogs into kUiDir; the edition it installed.
std::vector<double> InstallRound(bool* isDemo = nullptr) {
  e2e::InstallWalk walk(e2e::kCdRoot, kWaitMs);
  walk.OpenDestination();
  walk.SetDestination(kUiDir);
  if (isDemo) *isDemo = walk.IsDemo();
  const auto phases = PhasesOf(kUiDir, walk.IsDemo(), walk.FileNameLabel());
  Sleep(kSettleMs);
  const double start = Now();
  walk.Confirm();
  const std::vector<double> lengths = Watch(start, phases, walk.IsDemo());
  walk.WaitForEnd();
  if (!walk.CloseGroupWindow())
    std::fprintf(stderr, "install_bench: the shell's window on the group did not go\n");
  walk.CloseCopyDialog();
  if (walk.Exit() != 0) throw std::runtime_error("setup.exe did not end with 0");
  return lengths;
}

struct Event {
  std::string name;
  HANDLE handle;
  explicit Event(const std::string& what)
      : name("bsm-bench-" + what + "-" + std::to_string(GetCurrentProcessId())),
        handle(CreateEventA(nullptr, TRUE, FALSE, name.c_str())) {
    if (!handle) throw std::runtime_error("cannot make the event " + name);
  }
  ~Event() { CloseHandle(handle); }
};

// The same install by bare_install.exe into kBareDir, watched the same way.
std::vector<double> BareRound(bool isDemo) {
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string program = self;
  program = program.substr(0, program.find_last_of('\\') + 1) + "bare_install.exe";
  const Event ready("ready"), go("go"), quit("quit");
  ui::Process bare =
      ui::Process::Start("\"" + program + "\" " + kBareDir + " " + (isDemo ? "demo" : "full") +
                         " " + ready.name + " " + go.name + " " + quit.name);
  if (WaitForSingleObject(ready.handle, kWaitMs) != WAIT_OBJECT_0)
    throw std::runtime_error("the bare program did not start");
  HWND copyWindow = FindAnyWindow(bare.Pid(), kBareCopyCaption);
  if (!copyWindow) throw std::runtime_error("the bare program has no copy window");
  const auto phases = PhasesOf(kBareDir, isDemo, GetDlgItem(copyWindow, ids::CopyDlg::FileName));
  Sleep(kSettleMs);
  const double start = Now();
  SetEvent(go.handle);
  const std::vector<double> lengths = Watch(start, phases, isDemo);
  if (!e2e::CloseGroupWindow(isDemo, kWaitMs))
    std::fprintf(stderr, "install_bench: the shell's window on the group did not go\n");
  SetEvent(quit.handle);
  if (bare.WaitExit(kWaitMs) != 0u) throw std::runtime_error("the bare program did not end with 0");
  return lengths;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: install_bench.exe [--rounds N]\n");
      return 2;
    }
  }
  try {
    CleanUp();
    CreateDirectoryA(kBenchDir, nullptr);
    // A first run of each warms the caches and tells the edition; it is not counted.
    bool isDemo = true;
    InstallRound(&isDemo);
    CleanUp();
    BareRound(isDemo);
    CleanUp();

    const std::vector<Phase> names = PhasesOf(kUiDir, isDemo, nullptr);
    const size_t n = names.size();
    // install[p][r], bare[p][r], in ms; then the whole run and the shell's window.
    std::vector<std::vector<double>> install(n + 2), bare(n + 2);
    auto keep = [n](std::vector<std::vector<double>>& into, const std::vector<double>& lengths) {
      double whole = 0;
      for (size_t p = 0; p < n; ++p) {
        into[p].push_back(lengths[p] * 1000);
        whole += lengths[p] * 1000;
      }
      into[n].push_back(whole);
      into[n + 1].push_back(lengths[n] * 1000);
    };
    std::printf(
        "The install run phase by phase: setup.exe (%s edition, %zu files) against a bare program "
        "making\n"
        "the same system calls, %d rounds\n",
        isDemo ? "demo" : "full", bsm::Manifest(isDemo, false).size(), rounds);
    std::printf("round  whole run: install  bare    ratio\n");
    for (int r = 1; r <= rounds; ++r) {
      // Each round pairs the two runs close in time; which goes first alternates.
      std::vector<double> b;
      if (r % 2 == 0) b = BareRound(isDemo);
      CleanUp();
      const std::vector<double> u = InstallRound();
      CleanUp();
      if (r % 2 != 0) b = BareRound(isDemo);
      CleanUp();
      keep(install, u);
      keep(bare, b);
      std::printf("%5d  %15.1f ms  %6.1f ms  %5.2f\n", r, install[n].back(), bare[n].back(),
                  install[n].back() / bare[n].back());
      std::fflush(stdout);
    }
    std::printf("\n%-20s %21s %21s %13s\n", "", "install (ms)", "bare (ms)", "install / bare");
    std::printf("%-20s %10s %10s %10s %10s %6s %6s\n", "phase", "median", "best", "median", "best",
                "median", "best");
    auto row = [&](const char* name, size_t p) {
      const double um = Median(install[p]), ub = Best(install[p]), bm = Median(bare[p]),
                   bb = Best(bare[p]);
      std::printf("%-20s %10.2f %10.2f %10.2f %10.2f %6.2f %6.2f\n", name, um, ub, bm, bb,
                  bm > 0 ? um / bm : 0.0, bb > 0 ? ub / bb : 0.0);
    };
    for (size_t p = 0; p < n; ++p) row(names[p].name, p);
    row("whole run", n);
    std::printf("\nafter the run:\n");
    row("window shows", n + 1);
    RemoveDirectoryA(kBenchDir);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "install_bench: %s\n", e.what());
    CleanUp();
    return 1;
  }
}
