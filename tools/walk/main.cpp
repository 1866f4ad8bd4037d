// install_walk.exe: walks an install through setup.exe's windows for scripts/run.sh.
//
//   install_walk.exe [--pictures] [--until-destination] [--big-copy]
//
// Starts D:\setup.exe from D:\ and walks the install into the destination the dialog offers,
// up to "Installation Successful!", then closes the group's shell window and the copy dialog
// and leaves by Exit. --until-destination stops at the destination dialog and goes back by
// Cancel (Yes to the question) and Exit. --big-copy makes two files of the CD that follow each
// other big (sparse) for the walk, so that the copy dialog is seen while it copies the second;
// they are put back, and their installed copies deleted, afterwards.
//
// It writes one line per event on stdout:
//   picture NAME X Y W H CAPTION   (--pictures) the window CAPTION, outer rectangle on the
//                                  screen, is ready for its picture NAME; the walk goes on when
//                                  a line comes on stdin
//   log TEXT                       something to tell
//   exit CODE                      setup.exe has ended with CODE
// Failures go to stderr, with exit code 1; a usage error gives 2.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "e2e_support.h"
#include "install_walk.h"

namespace {

namespace ui = bsm::ui;

// The two files of the sample CD that --big-copy makes big, and their sizes: the copy dialog
// names the second while it copies it.
constexpr char kFirstBig[] = "sfx\\TAP.sfx";
constexpr char kSecondBig[] = "sfx\\ORDERS.sfx";
constexpr std::int64_t kFirstBigBytes = 200ll << 20;
constexpr std::int64_t kSecondBigBytes = 1ll << 30;

bool pictures = false;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Asks for a picture of the window once what it shows has settled, and waits until it is taken.
void Picture(const std::string& name, HWND window, DWORD settleMs) {
  if (!pictures) return;
  Sleep(settleMs);
  const RECT r = ui::WindowRect(window);
  Say("picture " + name + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
      std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) + " " +
      e2e::StoredText(window));
  char answer[64];
  if (!std::fgets(answer, sizeof answer, stdin))
    throw std::runtime_error("no answer to the picture " + name);
}

int Walk(bool untilDestination, bool bigCopy) {
  if (bigCopy) {
    e2e::GrowOnCd(kFirstBig, kFirstBigBytes);
    e2e::GrowOnCd(kSecondBig, kSecondBigBytes);
  }
  e2e::InstallWalk walk;
  Picture("menu", walk.Menu(), 1000);
  HWND destination = walk.OpenDestination();
  Picture("destination", destination, 500);
  if (untilDestination) {
    walk.Cancel();
  } else {
    const std::string installDir = walk.DestinationText();
    walk.Confirm();
    walk.WaitForCopyDialog();
    if (bigCopy) walk.WaitForEntry(kSecondBig);
    Picture("copying", walk.CopyDialog(), 0);
    walk.WaitForEnd();
    if (!walk.CloseGroupWindow())
      Say("log the shell's window on the group did not show, or did not go");
    Picture("copy-done", walk.CopyDialog(), 1000);
    Say("log the copy dialog reads: " + walk.CopyDialogText());
    walk.CloseCopyDialog();
    Picture("menu-after", walk.Menu(), 500);
    if (bigCopy) {
      e2e::RestoreCd();
      const std::string dir = installDir.back() == '\\' ? installDir : installDir + "\\";
      for (const char* entry : {kFirstBig, kSecondBig}) DeleteFileA((dir + entry).c_str());
    }
  }
  Say("exit " + std::to_string(walk.Exit()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Lines as written, without carriage returns, for the script that reads them.
  _setmode(_fileno(stdout), _O_BINARY);
  SetProcessDPIAware();  // rectangles in the screen's own pixels at any DPI
  bool untilDestination = false, bigCopy = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pictures") {
      pictures = true;
    } else if (arg == "--until-destination") {
      untilDestination = true;
    } else if (arg == "--big-copy") {
      bigCopy = true;
    } else {
      std::fprintf(stderr,
                   "usage: install_walk.exe [--pictures] [--until-destination] [--big-copy]\n");
      return 2;
    }
  }
  try {
    return Walk(untilDestination, bigCopy);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "install_walk: %s\n", e.what());
    if (bigCopy) e2e::RestoreCd();
    return 1;
  }
}
