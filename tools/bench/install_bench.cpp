// Times the install's copy loop against a bare loop of the system's copy call over the same
// files, in one Wine prefix and one run. Not a test: it prints what it measures.
//
//   install_bench.exe [--rounds N]
//
// Needs the sample CD as drive D: with the setup.exe to measure on it. Each round starts that
// setup.exe from the CD, drives its install through the dialogs into C:\bsm-bench\ui and times
// the copy loop from outside: from the moment the copy dialog names the first file to the
// moment it moves on to the Start menu. Then it copies the same manifest entries from D:\ into
// C:\bsm-bench\bare with nothing but CopyFileA, in a process of its own like the install, and
// times that. It prints the medians, the best times and their ratios (install / bare); the
// install adds no copying work of its own, so the ratios should stay close to 1.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "install/filecopy_ids.h"
#include "install/installdir_ids.h"
#include "install/manifest.h"
#include "menu/install_ids.h"
#include "tools/uidriver/uidriver.h"

namespace {

namespace ui = bsm::ui;

using e2e::kCdRoot;

constexpr DWORD kWaitMs = 60000;
constexpr char kBenchDir[] = "C:\\bsm-bench";
constexpr char kUiDir[] = "C:\\bsm-bench\\ui";
constexpr char kBareDir[] = "C:\\bsm-bench\\bare";
// What the copy dialog's file label holds before a run names a file.
constexpr char kFileNameAtDesign[] = "bob.exe";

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

HWND Need(HWND hwnd, const std::string& what) {
  if (!hwnd) throw std::runtime_error("no " + what);
  return hwnd;
}

// The window's text as the system stores it: never waits for the busy program.
std::string StoredText(HWND hwnd) {
  char text[512] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// What a round leaves: the two copies, the record, the group and the shell's window on it.
void CleanUp() {
  for (const bool demo : {true, false}) {
    for (HWND w : ui::FindWindows(0)) {
      if (StoredText(w) == e2e::GameName(demo)) PostMessageA(w, WM_CLOSE, 0, 0);
    }
    e2e::RemoveTree(e2e::GroupFolder(demo));
  }
  e2e::DeleteRecord();
  e2e::RemoveTree(kUiDir);
  e2e::RemoveTree(kBareDir);
}

// A window of the process with this caption, shown or hidden.
HWND FindAnyWindow(DWORD pid, const std::string& caption) {
  struct Search {
    DWORD pid;
    const std::string& caption;
    HWND found;
  } search{pid, caption, nullptr};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (ui::WindowPid(w) == s->pid && StoredText(w) == s->caption) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct UiRound {
  double copyLoop = 0;  // first file named .. Start-menu step begins
  double wholeRun = 0;  // OK pressed .. "Installation ..." with OK usable
  bool isDemo = true;
};

// One install through the program's dialogs into kUiDir.
UiRound InstallThroughTheUi() {
  ui::Process setup = ui::Process::Start(std::string(kCdRoot) + "setup.exe", kCdRoot);
  HWND menu = Need(ui::WaitForWindow(e2e::kMenuCaption, setup.Pid(), kWaitMs), "main window");
  // The copy dialog exists, hidden, from the start: its file label is watched from before
  // the run begins, so no change is missed.
  HWND copyDlg = Need(FindAnyWindow(setup.Pid(), e2e::kCopyCaption), "copy dialog");
  HWND fileName = Need(GetDlgItem(copyDlg, ids::CopyDlg::FileName), "file label");
  HWND done = Need(GetDlgItem(copyDlg, ids::CopyDlg::DoneBtn), "copy dialog's OK");

  ui::ClickButton(ui::Control(menu, ids::InstallForm::BsmInstall));
  HWND destination = Need(ui::WaitForWindow(e2e::kDestinationCaption, setup.Pid(), kWaitMs), "destination dialog");
  UiRound round;
  round.isDemo = !ui::IsVisible(ui::Control(destination, ids::GetInstallDirs::FullInstall));
  ui::SetEditText(ui::Control(destination, ids::GetInstallDirs::Destination), kUiDir);

  // Posted, so that this thread is free to watch from the first moment.
  const double pressed = Now();
  PostMessageA(ui::Control(destination, ids::GetInstallDirs::OKButton), BM_CLICK, 0, 0);
  const std::vector<std::string> entries = bsm::Manifest(round.isDemo, false);
  auto isEntry = [&](const std::string& text) {
    return std::find(entries.begin(), entries.end(), text) != entries.end();
  };
  double first = 0, last = 0;
  const double deadline = pressed + kWaitMs / 1000.0;
  while (Now() < deadline) {
    const std::string text = StoredText(fileName);
    if (first == 0 && isEntry(text)) first = Now();
    if (first != 0 && !isEntry(text) && text != kFileNameAtDesign) {
      last = Now();
      break;
    }
    Sleep(1);
  }
  if (first == 0 || last == 0) throw std::runtime_error("the copy loop was not seen to end");
  if (!ui::WaitUntil([&] { return IsWindowEnabled(done) != FALSE; }, kWaitMs)) {
    throw std::runtime_error("the install did not end; it reads \"" + StoredText(fileName) + "\"");
  }
  round.wholeRun = Now() - pressed;
  round.copyLoop = last - first;

  // The shell's window on the new group: closed, so that no explorer is left behind.
  if (!e2e::CloseGroupWindow(round.isDemo, kWaitMs)) {
    std::fprintf(stderr, "install_bench: the shell's window on the group did not show, or did not go\n");
  }
  ui::ClickButton(done);
  ui::WaitForWindowGone(copyDlg, kWaitMs);
  ui::ClickButton(ui::Control(menu, ids::InstallForm::Exit));
  if (setup.WaitExit(kWaitMs) != 0u) throw std::runtime_error("setup.exe did not end with 0");
  return round;
}

constexpr char kBareTimeFile[] = "C:\\bsm-bench\\bare-seconds.txt";

// The bare loop itself, run in a process of its own (install_bench.exe --bare-loop demo|full):
// the same entries, copied with nothing but CopyFileA into kBareDir; the time goes to
// kBareTimeFile.
int RunBareLoop(bool isDemo) {
  const std::vector<std::string> entries = bsm::Manifest(isDemo, false);
  const std::string dir = std::string(kBareDir) + "\\";
  CreateDirectoryA(kBenchDir, nullptr);
  CreateDirectoryA(kBareDir, nullptr);
  for (const char* sub : {"Music", "Ads", "sfx"}) CreateDirectoryA((dir + sub).c_str(), nullptr);
  // The install's loop runs in a program that has been up for a while: let this one's start
  // (and what the system does about a new process) be over first.
  Sleep(500);
  const double start = Now();
  for (const std::string& entry : entries) {
    if (!CopyFileA((std::string(kCdRoot) + entry).c_str(), (dir + entry).c_str(), FALSE)) {
      std::fprintf(stderr, "install_bench: CopyFileA failed on %s\n", entry.c_str());
      return 1;
    }
  }
  const double took = Now() - start;
  FILE* out = std::fopen(kBareTimeFile, "w");
  if (!out) return 1;
  std::fprintf(out, "%.6f\n", took);
  std::fclose(out);
  return 0;
}

// Starts the bare loop in a process of its own and watches, as it watches the install: the
// copying runs in another process than the watcher in both cases, with the same polling
// beside it.
double BareCopyLoop(bool isDemo) {
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  DeleteFileA(kBareTimeFile);
  ui::Process copier = ui::Process::Start(std::string("\"") + self + "\" --bare-loop " +
                                          (isDemo ? "demo" : "full"));
  const double deadline = Now() + kWaitMs / 1000.0;
  while (copier.IsRunning() && Now() < deadline) {
    StoredText(GetDesktopWindow());
    Sleep(1);
  }
  if (copier.WaitExit(kWaitMs) != 0u) throw std::runtime_error("the bare loop failed");
  double took = 0;
  FILE* in = std::fopen(kBareTimeFile, "r");
  const bool read = in && std::fscanf(in, "%lf", &took) == 1;
  if (in) std::fclose(in);
  if (!read) throw std::runtime_error("the bare loop left no time");
  return took;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--bare-loop") return RunBareLoop(std::string(argv[2]) == "demo");
  int rounds = 9;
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
    // A first install warms the caches and tells the edition; it is not counted.
    const bool isDemo = InstallThroughTheUi().isDemo;
    const std::vector<std::string> entries = bsm::Manifest(isDemo, false);
    CleanUp();
    BareCopyLoop(isDemo);
    CleanUp();

    std::vector<double> installs, bares, wholes, ratios;
    std::printf("install copy loop vs bare CopyFileA loop, %zu files from D:\\ to C:\\ (%s edition)\n",
                entries.size(), isDemo ? "demo" : "full");
    std::printf("round  install copy loop  bare loop  ratio  whole install run\n");
    for (int r = 1; r <= rounds; ++r) {
      // Each round pairs the two loops close in time; which goes first alternates.
      double bare = 0;
      if (r % 2 == 0) bare = BareCopyLoop(isDemo);
      const UiRound u = InstallThroughTheUi();
      if (r % 2 != 0) bare = BareCopyLoop(isDemo);
      CleanUp();
      ratios.push_back(u.copyLoop / bare);
      installs.push_back(u.copyLoop);
      bares.push_back(bare);
      wholes.push_back(u.wholeRun);
      std::printf("%5d  %15.1f ms  %6.1f ms  %5.2f  %14.1f ms\n", r, u.copyLoop * 1000, bare * 1000,
                  u.copyLoop / bare, u.wholeRun * 1000);
      std::fflush(stdout);
    }
    const double install = Median(installs), bare = Median(bares);
    const double installMin = *std::min_element(installs.begin(), installs.end());
    const double bareMin = *std::min_element(bares.begin(), bares.end());
    std::printf("install copy loop: median %.1f ms, best %.1f ms\n", install * 1000, installMin * 1000);
    std::printf("bare CopyFileA loop: median %.1f ms, best %.1f ms\n", bare * 1000, bareMin * 1000);
    std::printf("whole install run (OK to \"Installation Successful!\"): median %.1f ms\n",
                Median(wholes) * 1000);
    std::printf("ratio install / bare: %.3f of the medians, %.3f of the best (target <= 1.10); "
                "the rounds' own ratios have the median %.3f\n",
                install / bare, installMin / bareMin, Median(ratios));
    DeleteFileA(kBareTimeFile);
    RemoveDirectoryA(kBenchDir);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "install_bench: %s\n", e.what());
    CleanUp();
    return 1;
  }
}
