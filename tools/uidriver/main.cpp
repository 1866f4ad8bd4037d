// uidriver.exe: what the scripts need of the UI driver as a program of its own, one command:
//
//   uidriver hold-desktop   stays on the Wine desktop until it is ended, so that Wine keeps the
//                           desktop open meanwhile (why the bench needs that: scripts/winebench.sh)
//
// Exit code 1 when the desktop cannot be had, 2 for a usage error. The tests drive windows with
// the library itself (uidriver.h).
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "hold-desktop") != 0) {
    std::fprintf(stderr, "usage: uidriver hold-desktop\n");
    return 2;
  }
  if (!GetDesktopWindow()) return 1;
  for (;;) Sleep(INFINITE);
}
