// Files and folders, the texts the program gives for what failed with them, and the Unix side
// of the bench under Wine.
#include "e2e_support.h"

#include <winver.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "forms/scoped.h"
#include "internal.h"

namespace e2e {

namespace internal {

std::string Lower(std::string s) {
  // The cast to unsigned char is needed: std::tolower is undefined for a negative value, which a
  // plain char above 127 can be.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void ListInto(const std::string& dir, const std::string& prefix, bool recurse, bool wantDirs,
              std::vector<std::string>& out) {
  WIN32_FIND_DATAA fd;
  const forms::ScopedFindHandle find(FindFirstFileA((dir + "\\*").c_str(), &fd));
  // A missing folder adds nothing and is no error, so the callers cannot tell it from an empty
  // one.
  if (!find) return;
  do {
    const std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    const bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isDir) {
      if (wantDirs) out.push_back(prefix + name);
      // The folder itself is not listed when files are wanted, so an empty folder leaves no trace
      // in that list.
      if (recurse) ListInto(dir + "\\" + name, prefix + name + "\\", recurse, wantDirs, out);
    } else if (!wantDirs) {
      out.push_back(prefix + name);
    }
  } while (FindNextFileA(find.get(), &fd));
  // Each level sorts all of `out`, and the outermost call, which sorts last, settles the order. It
  // is by byte value: upper-case names come before lower-case ones.
  std::sort(out.begin(), out.end());
}

}  // namespace internal

using internal::ListInto;

// Loads the version block into `info`, takes the first language and code page from its translation
// table, and uses the two to build the path under which the text is stored.
std::optional<std::string> VersionText(const std::string& program, const std::string& name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(program.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::string info(size, '\0');
  if (!GetFileVersionInfoA(program.c_str(), 0, size, info.data())) return std::nullopt;
  struct Translation {
    WORD language, codePage;
  };
  Translation* translations = nullptr;
  UINT length = 0;
  // A table shorter than one entry counts as none; without this check translations[0] could lie
  // beyond the data.
  if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translations), &length) ||
      length < sizeof(Translation)) {
    return std::nullopt;
  }
  // Eight hexadecimal digits and the closing null: language 0x0409 with code page 0x04b0 gives
  // "040904b0".
  char language[9];
  snprintf(language, sizeof language, "%04x%04x", translations[0].language,
           translations[0].codePage);
  const std::string path = std::string("\\StringFileInfo\\") + language + "\\" + name;
  char* text = nullptr;
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || !text)
    return std::nullopt;
  // `text` points into `info`, so it is copied before that buffer goes.
  return std::string(text);
}

bool FileExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  // The first test must stay: INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so
  // a missing path would otherwise pass for a folder in DirExists.
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

std::int64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened before the shift, so sizes of 4 GB and more come out whole: high 1
  // and low 0 give 4294967296.
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::int64_t FreeBytes(const std::string& dir) {
  std::string d = dir;
  // With the backslash "T:" means the drive's root; without it, the current folder on that drive.
  if (d.empty() || d.back() != '\\') d += '\\';
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExA(d.c_str(), &available, nullptr, nullptr)) {
    throw std::runtime_error("cannot tell the free space of " + d);
  }
  return static_cast<std::int64_t>(available.QuadPart);
}

std::string ReadWholeFile(const std::string& path) {
  // All three kinds of sharing are granted, so a file that another program still holds open for
  // writing can be read. A file that cannot be opened reads as empty, like one of no length.
  const forms::ScopedHandle h(CreateFileA(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
  if (!h) return {};
  std::string data;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h.get(), buf, sizeof(buf), &got, nullptr) && got > 0) data.append(buf, got);
  return data;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  const forms::ScopedHandle h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) throw std::runtime_error("cannot create " + path);
  DWORD put = 0;
  // A write that succeeds but stores fewer bytes than asked counts as a failure too.
  if (!WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
      put != bytes.size())
    throw std::runtime_error("cannot write " + path);
}

void MakeDirs(const std::string& path) {
  // Starts behind the root, so the path must be a full one with a drive letter. "C:\a\b" makes
  // "C:\a" at i = 4 and "C:\a\b" at i = 6. Results are ignored because parents often exist
  // already; a caller that must know asks DirExists.
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
}

void RemoveTree(const std::string& path) {
  if (FileExists(path)) {  // a file where the folder would be
    // DeleteFileA refuses a read-only file, so the attribute is cleared first.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA fd;
  const forms::ScopedFindHandle find(FindFirstFileA((path + "\\*").c_str(), &fd));
  if (find) {
    do {
      const std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Contents go before their folder: RemoveDirectoryA takes only an empty one.
        RemoveTree(child);
      } else {
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(find.get(), &fd));
  }
  RemoveDirectoryA(path.c_str());
}

std::vector<std::string> ListFiles(const std::string& dir) {
  std::vector<std::string> out;
  std::string d = dir;
  // ListInto adds its own backslash, so "D:\" is passed on as "D:" and searched as "D:\*".
  if (!d.empty() && d.back() == '\\') d.pop_back();
  ListInto(d, "", true, false, out);
  return out;
}

std::vector<std::string> ListDirs(const std::string& dir) {
  std::vector<std::string> out;
  std::string d = dir;
  if (!d.empty() && d.back() == '\\') d.pop_back();
  ListInto(d, "", false, true, out);
  return out;
}

std::int64_t ClusterBytes(const std::string& dir) {
  std::string d = dir;
  if (d.empty() || d.back() != '\\') d += '\\';
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(d.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                         &clusters)) {
    throw std::runtime_error("cannot tell the cluster size of " + d);
  }
  // One factor is widened first, so the product is made in 64 bits: 8 sectors of 512 bytes give
  // 4096.
  return static_cast<std::int64_t>(sectorsPerCluster) * bytesPerSector;
}

std::vector<std::string> EntriesWithoutRoom(const std::vector<std::string>& entries,
                                            std::int64_t freeBytes, std::int64_t cluster,
                                            bool goOn) {
  std::vector<std::string> without;
  for (const std::string& entry : entries) {
    const std::int64_t size = FileSize(std::string(kCdRoot) + entry);
    if (size < 0) throw std::runtime_error("the CD has no " + entry);
    // Rounds up to whole clusters: with clusters of 4096, 4097 bytes take 8192 and an empty file
    // takes 0. `cluster` must not be zero.
    const std::int64_t room = (size + cluster - 1) / cluster * cluster;
    if (room <= freeBytes) {
      freeBytes -= room;
      continue;
    }
    // `freeBytes` stays as it was, so a later, smaller file may still fit. With 8192 free and
    // files of 4096, 8192 and 4096, only the second is returned; without `goOn` the third is not
    // even tried.
    without.push_back(entry);
    if (!goOn) break;
  }
  return without;
}

std::vector<std::string> OnDisk(std::vector<std::string> entries) {
  for (std::string& e : entries) {
    // rfind from position 0 matches only at the start, so "ads\" deeper in a path is left alone.
    if (e.rfind("ads\\", 0) == 0) e.replace(0, 3, "Ads");
  }
  // Sorted after the renaming, since "Ads" and "ads" sort to different places and the result must
  // match ListInto's order.
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> ListFilesHere(const std::string& dir) {
  std::vector<std::string> out;
  std::string d = dir;
  if (!d.empty() && d.back() == '\\') d.pop_back();
  ListInto(d, "", false, false, out);
  return out;
}

std::string SystemReason(DWORD code) {
  char* buffer = nullptr;
  // The system allocates the text and stores its address in `buffer`, hence the cast and the
  // LocalFree below. Inserts such as %1 stay as they are, as no arguments are given for them.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  // A code the system has no text for leaves `buffer` null and gives an empty reason.
  std::string text = buffer ? std::string(buffer, length) : std::string();
  LocalFree(buffer);
  while (!text.empty() && std::string("\r\n .").find(text.back()) != std::string::npos)
    text.pop_back();
  return text;
}

std::string CopyErrorText(const std::string& source, const std::string& target, DWORD code) {
  return "Could not copy " + source + " to " + target + ".\n" + SystemReason(code);
}

namespace {

// A word for the Unix shell, as it is.
std::string ShellQuoted(const std::string& word) {
  // Inside single quotes the shell takes everything literally except the single quote, which has
  // to close the quoting, stand escaped and open it again: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Starts a Unix program under Wine; Wine hands back no handle that waits for it.
bool StartUnix(const std::string& program, const std::vector<std::string>& arguments) {
  using DosName = WCHAR*(CDECL*)(LPCSTR);
  // Wine's kernel32 exports this function and Windows' own does not; there the lookup gives null
  // and nothing is started.
  const auto dosName = reinterpret_cast<DosName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (!dosName) return false;
  WCHAR* path = dosName(program.c_str());
  if (!path) return false;
  std::wstring commandLine = L"\"" + std::wstring(path) + L"\"";
  HeapFree(GetProcessHeap(), 0, path);
  // Each byte is widened by itself, which is right for ASCII only. RunUnix passes just its
  // script's path here; the real arguments travel inside the script.
  for (const std::string& a : arguments)
    commandLine += L" \"" + std::wstring(a.begin(), a.end()) + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
  // constant.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    return false;
  }
  // Not waited for: its handles are let go at once.
  const forms::ScopedHandle thread(pi.hThread), process(pi.hProcess);
  return true;
}

}  // namespace

bool RunUnix(const std::string& program, const std::vector<std::string>& arguments) {
  // The program runs from a script that leaves its exit status in a file when it is done,
  // which is waited for. /tmp is shared with the programs of every other bench, whose process
  // IDs repeat from prefix to prefix: the script's name is taken only where no file has it.
  static int runs = 0;
  // Wine's drive Z: is the Unix root: "/tmp/x" becomes "Z:\tmp\x".
  const auto windows = [](std::string unix) {
    std::replace(unix.begin(), unix.end(), '/', '\\');
    return "Z:" + unix;
  };
  std::string base;
  for (int tries = 0;; ++tries) {
    base = "/tmp/bsm-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
    // CREATE_NEW tests for the file and makes it in one step, so two benches cannot both take a
    // name. The handle closes on leaving the loop body, before WriteWholeFile opens the script
    // without sharing.
    const forms::ScopedHandle claimed(CreateFileA(windows(base + ".sh").c_str(), GENERIC_WRITE, 0,
                                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                                  nullptr));
    if (claimed) break;
    // Only a name already taken is worth another try; any other error would come again for every
    // name.
    if (GetLastError() != ERROR_FILE_EXISTS || tries == 1000)
      throw std::runtime_error("cannot make a script for " + program + " in /tmp");
  }
  std::string script = ShellQuoted(program);
  for (const std::string& a : arguments) script += " " + ShellQuoted(a);
  script += "\necho $? > " + ShellQuoted(base + ".done") + "\n";
  WriteWholeFile(windows(base + ".sh"), script);
  // Left by a run of the same name that gave up waiting.
  DeleteFileA(windows(base + ".done").c_str());
  bool ran = false;
  if (StartUnix("/bin/sh", {base + ".sh"})) {
    const std::string done = windows(base + ".done");
    for (int waited = 0; waited < 60000; waited += 50) {
      // The shell creates the file before echo writes to it, so an empty one means the status is
      // still to come.
      if (FileExists(done) && !ReadWholeFile(done).empty()) {
        // The line break belongs to the match: the status must be exactly 0. Any other status, a
        // failed start and a timeout all give false.
        ran = ReadWholeFile(done).rfind("0\n", 0) == 0;
        break;
      }
      Sleep(50);
    }
    DeleteFileA(done.c_str());
  }
  DeleteFileA(windows(base + ".sh").c_str());
  return ran;
}

std::string UnixPath(const std::string& dosPath) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return {};
  const std::wstring wide(dosPath.begin(), dosPath.end());
  char* path = unixName(wide.c_str());
  if (!path) return {};
  std::string result = path;
  // Wine allocates the name on the process heap, so it is freed there once copied.
  HeapFree(GetProcessHeap(), 0, path);
  return result;
}

}  // namespace e2e
