// A program that only records that it was started: one line "NAME|CWD|PATH|CMDLINE" (PATH: the
// stub's own file, as the system started it) appended to the
// file named by BSM_STUB_LOG (default C:\bsm-stub-runs.log), in UTF-8 whatever the system's code
// page, so that every name reads back as it is. With BSM_STUB_LINGER_MS set it stays alive that
// many milliseconds, so that a test can see it running. It always ends with code 0.
#include <windows.h>

#include <cstdlib>
#include <string>

#ifndef BSM_STUB_NAME
#error "BSM_STUB_NAME: the name this stub stands in for"
#endif

namespace {

constexpr char kLogVariable[] = "BSM_STUB_LOG";
constexpr char kDefaultLog[] = "C:\\bsm-stub-runs.log";
constexpr char kLingerVariable[] = "BSM_STUB_LINGER_MS";

std::string EnvOr(const char* name, const char* fallback) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return fallback;
  std::string value(size, '\0');
  const DWORD length = GetEnvironmentVariableA(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value.empty() ? std::string(fallback) : value;
}

std::string Utf8(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
  }
  return text;
}

std::string CurrentDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring dir(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, dir.data());
  dir.resize(length < size ? length : 0);
  return Utf8(dir);
}

// One WriteFile with FILE_APPEND_DATA, so that stubs started side by side do not mix their lines.
void AppendLine(const std::string& logPath, const std::string& line) {
  HANDLE log = CreateFileA(logPath.c_str(), FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;  // nobody to tell: a test sees the missing line
  DWORD written = 0;
  WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(log);
}

}  // namespace

std::string OwnPath() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length < path.size() ? length : 0);
  return Utf8(path);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string line = std::string(BSM_STUB_NAME) + "|" + CurrentDirectory() + "|" + OwnPath() +
                           "|" + Utf8(GetCommandLineW()) + "\r\n";
  AppendLine(EnvOr(kLogVariable, kDefaultLog), line);
  const std::string linger = EnvOr(kLingerVariable, "");
  if (!linger.empty()) Sleep(static_cast<DWORD>(std::strtoul(linger.c_str(), nullptr, 10)));
  return 0;
}
