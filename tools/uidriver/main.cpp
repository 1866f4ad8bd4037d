// uidriver.exe: what the scripts need of the UI driver as a program of its own, one command:
//
//   uidriver hold-desktop [VERDICT-FILE]
//       stays on the Wine desktop until it is ended, so that Wine keeps the desktop open
//       meanwhile (why the bench needs that: scripts/winebench.sh). Should the desktop's own
//       process end first, it says how on standard output and in VERDICT-FILE, one line:
//         "given-up exit=N"    Wine gave the desktop up: its name was taken away before its
//                              process ended, which only the server's own closing does;
//         "taken-down exit=N"  the process ended with the desktop still named: it was killed,
//                              it crashed or it was told to close by a program;
//       and ends with exit code 0 or 3 for these two.
//
// Exit code 1 when the desktop cannot be had, 2 for a usage error. The tests drive windows with
// the library itself (uidriver.h).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The name of this thread's desktop, empty when it has none.
std::wstring DesktopName() {
  HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  wchar_t name[256] = {};
  DWORD needed = 0;
  if (!desktop || !GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name, &needed))
    return {};
  return name;
}

// Whether a desktop of that name can still be opened.
bool StillNamed(const std::wstring& name) {
  HDESK desktop = OpenDesktopW(name.c_str(), 0, FALSE, DESKTOP_READOBJECTS);
  if (!desktop) return false;
  CloseDesktop(desktop);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || std::strcmp(argv[1], "hold-desktop") != 0) {
    std::fprintf(stderr, "usage: uidriver hold-desktop [VERDICT-FILE]\n");
    return 2;
  }
  HWND window = GetDesktopWindow();
  DWORD pid = 0;
  if (!window || !GetWindowThreadProcessId(window, &pid) || !pid) return 1;
  const std::wstring name = DesktopName();
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // Without a handle on the desktop's process there is nothing to watch: just stay.
  if (!process || name.empty()) {
    for (;;) Sleep(INFINITE);
  }
  WaitForSingleObject(process, INFINITE);
  // This thread still holds the desktop, so its name goes only when the server unlinks it.
  const bool givenUp = !StillNamed(name);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  char line[64];
  std::snprintf(line, sizeof line, "%s exit=%lu\n", givenUp ? "given-up" : "taken-down",
                static_cast<unsigned long>(code));
  std::printf("hold-desktop: the desktop's process (%lu) ended: %s",
              static_cast<unsigned long>(pid), line);
  std::fflush(stdout);
  if (argc == 3) {
    if (FILE* verdict = std::fopen(argv[2], "wb")) {
      std::fputs(line, verdict);
      std::fclose(verdict);
    }
  }
  return givenUp ? 0 : 3;
}
