// A stand-in for a DLL put beside a program in the hope that it loads in place of the system's
// own: every process that loads it appends its own path as one line to kPlantedDllLog. Built as
// mpr.dll, exporting the one function setup.exe took from MPR, so that a program importing it
// starts as it would with the real one.
#include "tools/planted_dll/planted_dll.h"

#include <windows.h>

#include <string>

namespace {

void RecordLoad() {
  std::string line(32768, '\0');
  line.resize(GetModuleFileNameA(nullptr, line.data(), static_cast<DWORD>(line.size())));
  line += "\r\n";
  HANDLE log = CreateFileA(kPlantedDllLog, FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;  // a test sees the missing line
  DWORD written = 0;
  WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(log);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) RecordLoad();
  return TRUE;
}

extern "C" DWORD WINAPI WNetGetConnectionA(LPCSTR, LPSTR, LPDWORD) { return ERROR_NOT_CONNECTED; }
