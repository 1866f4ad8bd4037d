/*
 * Prepares, inspects and resets the machine on which the end-to-end tests run a setup.exe, through
 * Windows API calls made under Wine. Environment variables choose the edition and the program.
 * That program's own header then decides which registry view the registry helpers open, so they
 * look where the program itself would write. Changes to CD files leave a suffixed copy beside the
 * original, from which RestoreCd rebuilds the disc. CleanMachine ties these parts together and
 * depends on its order: processes end first, then the disc, registry and folders are put right.
 * Edition and bitness are worked out once per process, so their variables must be set before the
 * first call.
 */
#include "e2e_support.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "forms/forms.h"
#include "menu/install_ids.h"
#include "tools/uidriver/uidriver.h"

#if !defined(BSM_TEST_SETUP_UNIX) || !defined(BSM_TEST_BUILD_EDITION)
#error \
    "BSM_TEST_SETUP_UNIX and BSM_TEST_BUILD_EDITION: this build's setup.exe (a Unix path) and its edition"
#endif

namespace e2e {
namespace {

namespace ui = bsm::ui;

// Wine's Z: drive is the Unix root.
std::string UnixToWindows(std::string path) {
  // Needs an absolute path, as the drive is put straight before it: "/tmp/setup.exe" becomes
  // "Z:\tmp\setup.exe".
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Closes its registry key on whichever path a function returns. A failed open leaves the handle
// null and nothing is closed. Do not copy one: both copies would close the same handle.
struct Key {
  HKEY h = nullptr;
  ~Key() {
    if (h) RegCloseKey(h);
  }
};

// What a test keeps of a CD file it changes, beside it.
constexpr char kKeptSuffix[] = ".bsm-keep";

std::string OnCd(const std::string& entry) { return std::string(kCdRoot) + entry; }

// The length is compared first, since the subtraction would wrap round for a string shorter than
// the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Appends either files or folders, never both, with names relative to the starting folder:
// `prefix` grows with the depth, so a file x.txt in the subfolder ads comes out as "ads\x.txt".
// `dir` must have no trailing backslash. A folder that cannot be listed adds nothing and raises no
// error.
void ListInto(const std::string& dir, const std::string& prefix, bool recurse, bool wantDirs,
              std::vector<std::string>& out) {
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    const bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isDir) {
      if (wantDirs) out.push_back(prefix + name);
      if (recurse) ListInto(dir + "\\" + name, prefix + name + "\\", recurse, wantDirs, out);
    } else if (!wantDirs) {
      out.push_back(prefix + name);
    }
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  // Each level sorts all of `out`, so the outermost call leaves the whole list in order, whatever
  // order the file system returned.
  std::sort(out.begin(), out.end());
}

}  // namespace

// An explicitly named program wins over everything else, the edition included. The paths in these
// variables are Unix paths and come back as Z: paths.
std::string SetupUnderTest() {
  const char* chosen = std::getenv("BSM_SETUP_UNDER_TEST");
  if (chosen && *chosen) return UnixToWindows(chosen);
  // This build's program serves when its edition and the one under test agree, that is, both are
  // full or both are not.
  if (IsFullEdition() == (std::string(BSM_TEST_BUILD_EDITION) == "full")) {
    return UnixToWindows(BSM_TEST_SETUP_UNIX);
  }
  const char* full = std::getenv("BSM_TEST_FULL_SETUP");
  if (!full || !*full) {
    throw std::runtime_error(
        "the full edition is under test: set BSM_SETUP_UNDER_TEST or BSM_TEST_FULL_SETUP");
  }
  return UnixToWindows(full);
}

// The answer is kept after the first success. If the lambda throws, the static stays uninitialised
// and the next call tries again.
bool SetupIs32Bit() {
  // The optional header's magic: 0x10b for PE32, 0x20b for PE32+.
  static const bool is32 = [] {
    const std::string image = ReadWholeFile(SetupUnderTest());
    // An unreadable file arrives here as an empty string. The minimum of 0x40 bytes guarantees
    // that the four-byte offset at 0x3c can be read.
    if (image.size() < 0x40) throw std::runtime_error("cannot read " + SetupUnderTest());
    uint32_t pe = 0;
    std::memcpy(&pe, image.data() + 0x3c, sizeof pe);
    // 26 bytes are the 4 of the signature, the 20 of the file header and the 2 of the magic read
    // below. The signature's length is given explicitly because it contains null characters.
    if (image.size() < size_t{pe} + 26 || image.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
      throw std::runtime_error(SetupUnderTest() + " is not a Windows program");
    }
    uint16_t magic = 0;
    std::memcpy(&magic, image.data() + pe + 24, sizeof magic);
    return magic == 0x10b;
  }();
  return is32;
}

// Windows redirects a 32-bit program's HKLM\Software keys to a separate view. Without this flag a
// 64-bit test would look in the other view and miss what a 32-bit setup wrote. Other roots get no
// flag.
REGSAM RegistryView(HKEY root) {
  return root == HKEY_LOCAL_MACHINE && SetupIs32Bit() ? KEY_WOW64_32KEY : 0;
}

// An unset or empty BSM_TEST_EDITION means the edition of this build. The result is kept, so
// changing the variable later has no effect.
bool IsFullEdition() {
  static const bool full = [] {
    const std::string edition = Env("BSM_TEST_EDITION", BSM_TEST_BUILD_EDITION);
    if (edition != "demo" && edition != "full") {
      throw std::runtime_error("BSM_TEST_EDITION must be demo or full, not \"" + edition + "\"");
    }
    return edition == "full";
  }();
  return full;
}

// A variable that is set but empty counts as unset.
std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// Only the first character is used, so "T", "T:" and "T:\" all give "T:\". An empty result means
// that there is no such drive.
std::string TinyDriveRoot() {
  const std::string letter = Env("BSM_TINY_DRIVE");
  return letter.empty() ? std::string() : letter.substr(0, 1) + ":\\";
}

bool StrictSetUp() { return Env("BSM_STRICT_SETUP") == "1"; }

void PutSetupOnCd() {
  const std::string target = std::string(kCdRoot) + "setup.exe";
  // CopyFileA cannot overwrite a read-only file, which an earlier test may have left. The result
  // is ignored because the target need not exist yet.
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!CopyFileA(SetupUnderTest().c_str(), target.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy " + SetupUnderTest() + " to " + target);
  }
}

// The suffix is what RestoreCd recognises, so the entry comes back even if PutBackOnCd is never
// reached. MoveFileA does not overwrite, so hiding an entry twice throws instead of losing the
// first copy.
void HideOnCd(const std::string& entry) {
  if (!MoveFileA(OnCd(entry).c_str(), (OnCd(entry) + kKeptSuffix).c_str())) {
    throw std::runtime_error("cannot move " + OnCd(entry) + " aside");
  }
}

void PutBackOnCd(const std::string& entry) {
  if (!MoveFileA((OnCd(entry) + kKeptSuffix).c_str(), OnCd(entry).c_str())) {
    throw std::runtime_error("cannot put " + OnCd(entry) + " back");
  }
}

void MakeReadOnlyOnCd(const std::string& entry) {
  // The attribute is read back to see that it took hold. The first condition is needed for a
  // missing entry: INVALID_FILE_ATTRIBUTES has all bits set and would pass the second one alone.
  if (!SetFileAttributesA(OnCd(entry).c_str(), FILE_ATTRIBUTE_READONLY) ||
      !(Attributes(OnCd(entry)) & FILE_ATTRIBUTE_READONLY)) {
    throw std::runtime_error("cannot make " + OnCd(entry) + " read-only");
  }
}

void GrowOnCd(const std::string& entry, std::int64_t bytes) {
  const std::string path = OnCd(entry);
  // TRUE makes the copy fail if a kept one already exists, so a second call cannot replace the
  // true original with the grown file.
  if (!CopyFileA(path.c_str(), (path + kKeptSuffix).c_str(), TRUE)) {
    throw std::runtime_error("cannot keep a copy of " + path);
  }
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  LARGE_INTEGER size;
  size.QuadPart = bytes;
  // `bytes` is the final length, not an amount to add: the file pointer goes there from the start
  // of the file and the end is set at that point.
  const bool grown = h != INVALID_HANDLE_VALUE && SetFilePointerEx(h, size, nullptr, FILE_BEGIN) &&
                     SetEndOfFile(h);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (!grown)
    throw std::runtime_error("cannot make " + path + " " + std::to_string(bytes) + " bytes long");
}

void RestoreCd() {
  // The disc of the image bench cannot have been changed.
  if (Env("BSM_CD_IMAGE_MOUNTED") == "1") return;
  std::vector<std::string> files;
  // Takes just the drive letter and colon, as ListInto adds the backslash. The list is complete
  // before the first rename, so the renames cannot disturb the search.
  ListInto(std::string(kCdRoot).substr(0, 2), "", true, false, files);
  for (const std::string& f : files) {
    const std::string path = OnCd(f);
    if (EndsWith(f, kKeptSuffix)) {
      // For "setup.exe.bsm-keep" this is the path of "setup.exe". Whatever now stands under that
      // name, file or folder, must go first, because MoveFileA does not replace it. After HideOnCd
      // there may be nothing there, and the failed deletions do no harm.
      const std::string original = path.substr(0, path.size() - std::string(kKeptSuffix).size());
      SetFileAttributesA(original.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (DirExists(original)) RemoveTree(original);
      DeleteFileA(original.c_str());
      MoveFileA(path.c_str(), original.c_str());
    } else if (Attributes(path) & FILE_ATTRIBUTE_READONLY) {
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }
}

// Gives the logged runs in the order of the log. A missing log reads as empty text and so gives no
// runs.
std::vector<StubRun> StubRuns() {
  std::vector<StubRun> runs;
  std::istringstream lines(ReadWholeFile(Env("BSM_STUB_LOG", "C:\\bsm-stub-runs.log")));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto a = line.find('|');
    // The first two bars split the line and later ones stay in the last field: "a|b|c|d" gives
    // "a", "b" and "c|d". Lines with fewer than two bars are skipped.
    const auto b = a == std::string::npos ? a : line.find('|', a + 1);
    if (b == std::string::npos) continue;
    runs.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return runs;
}

void ClearStubRuns() { DeleteFileA(Env("BSM_STUB_LOG", "C:\\bsm-stub-runs.log").c_str()); }

// Also false when the key exists but cannot be opened for reading.
bool KeyExists(HKEY root, const std::string& key) {
  Key k;
  return RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) == ERROR_SUCCESS;
}

void DeleteKeyTree(HKEY root, const std::string& key) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS | RegistryView(root), &k.h) ==
      ERROR_SUCCESS) {
    // With a null subkey this empties the key but leaves the key itself. It has to come first,
    // because RegDeleteKeyExA below refuses a key that still has subkeys.
    RegDeleteTreeA(k.h, nullptr);
  }
  RegDeleteKeyExA(root, key.c_str(), RegistryView(root), 0);
}

// No value tells a missing key or value from an empty string, which is returned as such. The type
// is not checked, and variables in an expandable string stay unexpanded.
std::optional<std::string> ReadStringValue(HKEY root, const std::string& key,
                                           const std::string& name) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::string data(size, '\0');
  if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Stored strings normally count their terminator: "C:\X" takes 5 bytes and comes back as 4
  // characters. All trailing nulls are dropped, so data that ends in zero bytes comes back shorter
  // than it is stored.
  data.resize(size);
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

std::optional<DWORD> ValueType(HKEY root, const std::string& key, const std::string& name) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0;
  if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  return type;
}

// Creates the key if it is missing. The stored size includes the terminating null, as REG_SZ
// expects.
void WriteStringValue(HKEY root, const std::string& key, const std::string& name,
                      const std::string& value) {
  Key k;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | RegistryView(root),
                      nullptr, &k.h, nullptr) != ERROR_SUCCESS ||
      RegSetValueExA(k.h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write registry value " + key + "\\" + name);
  }
}

void WriteDwordValue(HKEY root, const std::string& key, const std::string& name, DWORD value) {
  Key k;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | RegistryView(root),
                      nullptr, &k.h, nullptr) != ERROR_SUCCESS ||
      RegSetValueExA(k.h, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof(value)) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write registry value " + key + "\\" + name);
  }
}

// A missing key or value is no error, so this can be called without checking first.
void DeleteValue(HKEY root, const std::string& key, const std::string& name) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS | RegistryView(root), &k.h) ==
      ERROR_SUCCESS) {
    RegDeleteValueA(k.h, name.c_str());
  }
}

// Stores exactly the bytes given, under any type. Unlike WriteStringValue it adds no terminator; a
// caller who wants one must put it in `data`.
void WriteValue(HKEY root, const std::string& key, const std::string& name, DWORD type,
                const std::string& data) {
  Key k;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | RegistryView(root),
                      nullptr, &k.h, nullptr) != ERROR_SUCCESS ||
      RegSetValueExA(k.h, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size())) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write registry value " + key + "\\" + name);
  }
}

std::vector<std::string> ValueNames(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // Must be reset in each round: the call replaces it with the length of the name found, which
    // would leave too little room for a longer name next time.
    DWORD size = sizeof name;
    if (RegEnumValueA(k.h, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Counts direct subkeys only. A missing key gives 0, just as an empty one does.
DWORD SubkeyCount(HKEY root, const std::string& key) {
  Key k;
  DWORD subkeys = 0;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return 0;
  RegQueryInfoKeyA(k.h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  return subkeys;
}

bool RecordExists() { return KeyExists(HKEY_LOCAL_MACHINE, kProductKey); }
void DeleteRecord() { DeleteKeyTree(HKEY_LOCAL_MACHINE, kProductKey); }

bool FileExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  // The first test matters here: INVALID_FILE_ATTRIBUTES has the directory bit set, so a missing
  // path would otherwise pass as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

// Returns -1 if the path cannot be queried, which EntriesWithoutRoom relies on to notice a missing
// CD entry.
std::int64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Gives the bytes available to the calling user, which a quota can make fewer than the drive's
// total free space.
std::int64_t FreeBytes(const std::string& dir) {
  std::string d = dir;
  if (d.empty() || d.back() != '\\') d += '\\';
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExA(d.c_str(), &available, nullptr, nullptr)) {
    throw std::runtime_error("cannot tell the free space of " + d);
  }
  return static_cast<std::int64_t>(available.QuadPart);
}

// The wide sharing flags let it read a log or marker that another process still has open. A file
// that cannot be opened and an empty file both give an empty string.
std::string ReadWholeFile(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string data;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got > 0) data.append(buf, got);
  CloseHandle(h);
  return data;
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  DWORD put = 0;
  const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(h);
  // A short write counts as failure too.
  if (!ok || put != bytes.size()) throw std::runtime_error("cannot write " + path);
}

// Starts at 3 to pass over the "C:\" of an absolute path: "C:\a\b" creates "C:\a", then "C:\a\b".
// Results are ignored because parents often exist already, so a real failure goes unreported.
void MakeDirs(const std::string& path) {
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
}

// Works from the innermost level outwards, since RemoveDirectoryA takes only empty folders, and
// clears attributes because read-only files cannot be deleted. Failures are silent. `path` must
// not be empty: the search pattern would then be "\*", the root of the current drive.
void RemoveTree(const std::string& path) {
  if (FileExists(path)) {  // a file where the folder would be
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(find, &fd));
    // The search must be closed before the folder is removed, as an open search handle keeps the
    // folder in use.
    FindClose(find);
  }
  RemoveDirectoryA(path.c_str());
}

std::vector<std::string> ListFiles(const std::string& dir) {
  std::vector<std::string> out;
  std::string d = dir;
  if (!d.empty() && d.back() == '\\') d.pop_back();
  ListInto(d, "", true, false, out);
  return out;
}

// Lists the direct subfolders only, whereas ListFiles goes down the whole tree.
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
  // Widened before multiplying, so the product is worked out in 64 bits. For example, 8 sectors of
  // 512 bytes make 4096.
  return static_cast<std::int64_t>(sectorsPerCluster) * bytesPerSector;
}

// Plays through copying the entries in order and returns those that do not fit. With 12288 bytes
// free and clusters of 4096, a 5000-byte file takes 8192 and leaves 4096. A 9000-byte one then
// fails and takes nothing. With `goOn` a following 4000-byte file still fits; without it the list
// ends at the first failure.
std::vector<std::string> EntriesWithoutRoom(const std::vector<std::string>& entries,
                                            std::int64_t freeBytes, std::int64_t cluster,
                                            bool goOn) {
  std::vector<std::string> without;
  for (const std::string& entry : entries) {
    const std::int64_t size = FileSize(std::string(kCdRoot) + entry);
    if (size < 0) throw std::runtime_error("the CD has no " + entry);
    // Rounds up to whole clusters: (5000 + 4095) / 4096 is 2, so 8192 bytes. An exact multiple
    // stays as it is and an empty file needs no room.
    const std::int64_t room = (size + cluster - 1) / cluster * cluster;
    if (room <= freeBytes) {
      freeBytes -= room;
      continue;
    }
    without.push_back(entry);
    if (!goOn) break;
  }
  return without;
}

std::vector<std::string> OnDisk(std::vector<std::string> entries) {
  for (std::string& e : entries) {
    if (e.rfind("ads\\", 0) == 0) e.replace(0, 3, "Ads");
  }
  // Sorted after the renaming, because capitals sort before small letters and "Ads\" may belong
  // elsewhere than "ads\". The order then matches that of ListFiles.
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

// Windows allocates the buffer, which LocalFree gives back. An unknown code leaves it null and
// gives an empty text.
std::string SystemReason(DWORD code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = buffer ? std::string(buffer, length) : std::string();
  LocalFree(buffer);
  // Strips the line end, blanks and full stop: "Access is denied.\r\n" becomes "Access is denied".
  while (!text.empty() && std::string("\r\n .").find(text.back()) != std::string::npos)
    text.pop_back();
  return text;
}

std::string CopyErrorText(const std::string& source, const std::string& target, DWORD code) {
  return "Could not copy " + source + " to " + target + ".\n" + SystemReason(code);
}

// Reads the stored fields without resolving the link, so the target need not exist. Returns no
// value if the link cannot be loaded.
std::optional<LinkInfo> ReadShellLink(const std::string& path) {
  const HRESULT init = CoInitialize(nullptr);
  std::optional<LinkInfo> info;
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      // Widens byte by byte, which is right only for ASCII paths.
      std::wstring wide(path.begin(), path.end());
      if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
        char buf[4096];
        LinkInfo li;
        WIN32_FIND_DATAA fd;
        // SLGP_RAWPATH returns the path as stored, with environment variables left unexpanded.
        if (SUCCEEDED(link->GetPath(buf, sizeof(buf), &fd, SLGP_RAWPATH))) li.target = buf;
        if (SUCCEEDED(link->GetArguments(buf, sizeof(buf)))) li.arguments = buf;
        if (SUCCEEDED(link->GetWorkingDirectory(buf, sizeof(buf)))) li.workingDir = buf;
        if (SUCCEEDED(link->GetDescription(buf, sizeof(buf)))) li.description = buf;
        info = li;
      }
      file->Release();
    }
    link->Release();
  }
  // CoInitialize also succeeds, with S_FALSE, when the thread was already initialised, and each
  // success needs its own CoUninitialize. A failed one must not be balanced. The interfaces are
  // released before this point.
  if (SUCCEEDED(init)) CoUninitialize();
  return info;
}

// Reads the registry value itself, which a test may have changed or removed; ShellProgramsFolder
// asks the shell instead. CleanMachine compares the two to repair the value.
std::string ProgramsFolder() {
  return ReadStringValue(HKEY_CURRENT_USER, kShellFoldersKey, "Programs").value_or("");
}

std::string ShellProgramsFolder() {
  char path[MAX_PATH] = "";
  return SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path))
             ? path
             : "";
}

std::string GroupFolder(bool isDemo) { return ProgramsFolder() + "\\" + GameName(isDemo); }

int CloseFolderWindows(const std::string& text) {
  // Carries the search text and the count through the LPARAM, since a lambda used as a Windows
  // callback cannot capture anything.
  struct Ctx {
    std::string text;
    int closed = 0;
  } ctx{Lower(text)};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        char title[512] = "";
        char cls[128] = "";
        GetWindowTextA(w, title, sizeof(title));
        GetClassNameA(w, cls, sizeof(cls));
        const std::string t = Lower(title);
        const std::string k = cls;
        // The title needs to contain the text only in part and in any case. The class test keeps
        // other programs' windows open when their titles happen to contain it.
        if (IsWindowVisible(w) && t.find(c->text) != std::string::npos &&
            (k == "ExploreWClass" || k == "CabinetWClass" || k == "WineExplorerClass" ||
             k.find("xplore") != std::string::npos)) {
          // Posted, not sent, so a hanging window cannot block the caller. The count is therefore
          // of windows asked to close, which may not have gone yet.
          PostMessageA(w, WM_CLOSE, 0, 0);
          ++c->closed;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&ctx));
  return ctx.closed;
}

// The timeout applies to the appearance and to the closing separately, so the call can take twice
// as long.
bool CloseGroupWindow(bool isDemo, DWORD timeoutMs) {
  HWND shown = ui::WaitForWindow(GameName(isDemo), 0, timeoutMs);
  if (!shown) return false;
  PostMessageA(shown, WM_CLOSE, 0, 0);
  return ui::WaitForWindowGone(shown, timeoutMs);
}

std::string LabelColour(HWND label) {
  const bool blue = ui::ContainsColor(label, kHighlightColour);
  const bool navy = ui::ContainsColor(label, kLabelColour);
  // Both colours are present, so the label is in neither plain state; callers waiting for "blue"
  // or "navy" keep waiting.
  if (blue && navy) return "mixed";
  return blue ? "blue" : navy ? "navy" : "none";
}

bool MenuAnswersThePointer(HWND menu, DWORD timeoutMs) {
  HWND first = ui::Control(menu, ids::InstallForm::Label1);
  HWND exit = ui::Control(menu, ids::InstallForm::Label3);
  const RECT client = ui::ClientRect(menu);
  // First takes the pointer to a place where neither label is highlighted. Without this step an
  // Exit label that was already blue would pass below without the menu having answered. Each of
  // the two waits gets the full timeout.
  ui::MoveMouseTo(POINT{client.left + 450, client.top + 300});
  if (!ui::WaitUntil([&] { return LabelColour(first) == "navy" && LabelColour(exit) == "navy"; },
                     timeoutMs)) {
    return false;
  }
  ui::MoveMouseTo(exit);
  return ui::WaitUntil([&] { return LabelColour(exit) == "blue"; }, timeoutMs);
}

void CleanMachine() {
  // Our programs from an earlier test, should one have been left behind.
  const forms::ScopedHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (snap) {
    PROCESSENTRY32 pe{};
    // Process32First fails unless the size is set beforehand.
    pe.dwSize = sizeof(pe);
    const DWORD self = GetCurrentProcessId();
    for (BOOL ok = Process32First(snap.get(), &pe); ok; ok = Process32Next(snap.get(), &pe)) {
      const std::string exe = Lower(pe.szExeFile);
      if (pe.th32ProcessID != self &&
          (exe == "setup.exe" || exe == "bsmw.exe" || exe == "dxsetup.exe")) {
        const forms::ScopedHandle p(
            OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pe.th32ProcessID));
        if (p) {
          TerminateProcess(p.get(), 99);
          // TerminateProcess returns before the process is gone, and until then its files stay
          // locked against the deletions below. The wait ends after 5 seconds at the latest.
          WaitForSingleObject(p.get(), 5000);
        }
      }
    }
  }
  CloseFolderWindows("Brassmoor");
  RestoreCd();
  // A test that took the Programs value away and was killed before it put it back.
  const std::string programs = ShellProgramsFolder();
  if (!programs.empty() && ProgramsFolder() != programs) {
    WriteStringValue(HKEY_CURRENT_USER, kShellFoldersKey, "Programs", programs);
  }
  DeleteRecord();
  RemoveTree("C:\\Program Files\\Bsm");
  // GroupFolder reads the Programs value, so the repair above has to come first; otherwise the
  // wrong folders would be removed.
  RemoveTree(GroupFolder(true));
  RemoveTree(GroupFolder(false));
  ClearStubRuns();
}

// ---------------------------------------------------------------------------------------------
// The pictures stored in setup.exe.

StoredPicture::StoredPicture(const char* name) {
  // Mapped as data: none of its code runs, and its bitness need not match that of the test.
  program_ = LoadLibraryExA(SetupUnderTest().c_str(), nullptr,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!program_) throw std::runtime_error("cannot read the resources of " + SetupUnderTest());
  // Takes the bitmap over from the holder that LoadPicture returns; from here on the destructor
  // deletes it.
  bitmap_ = forms::LoadPicture(program_, name).release();
  if (!bitmap_) {
    // The destructor does not run for an object whose constructor throws, so the module is freed
    // here.
    FreeLibrary(program_);
    throw std::runtime_error(std::string("no picture ") + name + " in " + SetupUnderTest());
  }
  BITMAP info = {};
  GetObjectA(bitmap_, sizeof info, &info);
  width_ = info.bmWidth;
  height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  dc_ = CreateCompatibleDC(nullptr);
  old_ = SelectObject(dc_, bitmap_);
}

StoredPicture::~StoredPicture() {
  // The old object goes back in first, because a bitmap cannot be deleted while it is selected
  // into a device context.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
  FreeLibrary(program_);
}

// Tests whether each channel of `colour` lies within the range found in the 3 by 3 pixels round
// the point. If these range from (0,0,0) to (200,100,50), then (150,80,20) passes and (150,120,20)
// fails on green. Channels are judged separately, so no single pixel need have a similar colour.
bool StoredPicture::Between(COLORREF colour, int x, int y) const {
  int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      // At the border the nearest edge pixel stands in for neighbours outside the picture.
      const COLORREF c = At(std::clamp(x + dx, 0, width_ - 1), std::clamp(y + dy, 0, height_ - 1));
      const int channels[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], channels[k]);
        high[k] = std::max(high[k], channels[k]);
      }
    }
  }
  const int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  for (int k = 0; k < 3; ++k) {
    if (channels[k] < low[k] || channels[k] > high[k]) return false;
  }
  return true;
}

namespace {

// A word for the Unix shell, as it is.
std::string ShellQuoted(const std::string& word) {
  // Within single quotes the shell takes everything literally except the quote itself, which is
  // closed, escaped and reopened: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Starts a Unix program under Wine; Wine hands back no handle that waits for it.
bool StartUnix(const std::string& program, const std::vector<std::string>& arguments) {
  using DosName = WCHAR*(CDECL*)(LPCSTR);
  const auto dosName = reinterpret_cast<DosName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  // Wine's kernel32 exports this function and Windows' own does not, so there the start fails
  // cleanly.
  if (!dosName) return false;
  WCHAR* path = dosName(program.c_str());
  if (!path) return false;
  // Arguments are put between plain double quotes without escaping, so they must not contain any,
  // and they are widened as ASCII.
  std::wstring commandLine = L"\"" + std::wstring(path) + L"\"";
  HeapFree(GetProcessHeap(), 0, path);
  for (const std::string& a : arguments)
    commandLine += L" \"" + std::wstring(a.begin(), a.end()) + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write to the command line, so it gets the string's own modifiable buffer.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace

// True only if the program ends with status 0 within about a minute. A failed start, another
// status and running out of time all give false; in the last case the program is not stopped.
bool RunUnix(const std::string& program, const std::vector<std::string>& arguments) {
  // The program runs from a script that leaves its exit status in a file when it is done,
  // which is waited for.
  static int runs = 0;
  // The process id and the counter keep the file names of different processes and successive calls
  // apart.
  const std::string base =
      "/tmp/bsm-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
  const auto windows = [](std::string unix) {
    std::replace(unix.begin(), unix.end(), '/', '\\');
    return "Z:" + unix;
  };
  std::string script = ShellQuoted(program);
  for (const std::string& a : arguments) script += " " + ShellQuoted(a);
  // $? holds the status of the command just before it, so nothing may come between the program's
  // line and this one.
  script += "\necho $? > " + ShellQuoted(base + ".done") + "\n";
  WriteWholeFile(windows(base + ".sh"), script);
  bool ran = false;
  if (StartUnix("/bin/sh", {base + ".sh"})) {
    const std::string done = windows(base + ".done");
    for (int waited = 0; waited < 60000; waited += 50) {
      // The shell creates the file before echo writes to it, so an existing but empty file means
      // that the status is still to come.
      if (FileExists(done) && !ReadWholeFile(done).empty()) {
        // The line break is part of the comparison, so just a status of exactly 0 matches.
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

// Gives an empty string where Wine's function is absent or cannot convert the path. The result is
// copied before Wine's buffer is freed.
std::string UnixPath(const std::string& dosPath) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return {};
  const std::wstring wide(dosPath.begin(), dosPath.end());
  char* path = unixName(wide.c_str());
  if (!path) return {};
  std::string result = path;
  HeapFree(GetProcessHeap(), 0, path);
  return result;
}

}  // namespace e2e
