// The program under test and its edition, the bench's settings, the changes to the sample CD,
// the stub programs' runs, and the clean machine between tests.
#include "e2e_support.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "forms/scoped.h"
#include "internal.h"

#if !defined(BSM_TEST_SETUP_UNIX) || !defined(BSM_TEST_BUILD_EDITION)
#error \
    "BSM_TEST_SETUP_UNIX and BSM_TEST_BUILD_EDITION: this build's setup.exe (a Unix path) and its edition"
#endif

namespace e2e {
namespace {

using internal::ListInto;
using internal::Lower;

// Wine's Z: drive is the Unix root.
std::string UnixToWindows(std::string path) {
  // Expects an absolute path: "/tmp/setup.exe" becomes "Z:\tmp\setup.exe".
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

// What a test keeps of a CD file it changes, beside it.
constexpr char kKeptSuffix[] = ".bsm-keep";

std::string OnCd(const std::string& entry) { return std::string(kCdRoot) + entry; }

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for a tail longer than
  // `s`.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The first choice that applies wins: BSM_SETUP_UNDER_TEST, this build's own program if its
// edition is the one under test, then BSM_TEST_FULL_SETUP. An empty variable counts as unset, and
// each path is given in Unix form.
std::string SetupUnderTest() {
  const char* chosen = std::getenv("BSM_SETUP_UNDER_TEST");
  if (chosen && *chosen) return UnixToWindows(chosen);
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

// The file is read on the first call and the answer kept for the process. If the reading throws,
// nothing is kept and the next call tries again.
bool SetupIs32Bit() {
  // The optional header's magic: 0x10b for PE32, 0x20b for PE32+.
  static const bool is32 = [] {
    const std::string image = ReadWholeFile(SetupUnderTest());
    // The DOS header is 0x40 bytes long, and its last four, at 0x3c, hold the offset of the PE
    // header.
    if (image.size() < 0x40) throw std::runtime_error("cannot read " + SetupUnderTest());
    uint32_t pe = 0;
    std::memcpy(&pe, image.data() + 0x3c, sizeof pe);
    // 26 bytes are the signature (4), the file header (20) and the magic (2). The explicit length
    // 4 keeps the two zero bytes in the string; without it the comparison would be with "PE" alone
    // and never match.
    if (image.size() < size_t{pe} + 26 || image.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
      throw std::runtime_error(SetupUnderTest() + " is not a Windows program");
    }
    uint16_t magic = 0;
    std::memcpy(&magic, image.data() + pe + 24, sizeof magic);
    return magic == 0x10b;
  }();
  return is32;
}

// On 64-bit Windows a 32-bit program's machine-wide software keys are redirected to a separate
// view, so a test has to ask for that view to see what such a setup.exe wrote. For other roots, or
// a 64-bit program, 0 leaves the default view.
REGSAM RegistryView(HKEY root) {
  return root == HKEY_LOCAL_MACHINE && SetupIs32Bit() ? KEY_WOW64_32KEY : 0;
}

bool IsFullEdition() {
  static const bool full = [] {
    // Unset means the edition of this build. The match is exact, so "Full" throws.
    const std::string edition = Env("BSM_TEST_EDITION", BSM_TEST_BUILD_EDITION);
    if (edition != "demo" && edition != "full") {
      throw std::runtime_error("BSM_TEST_EDITION must be demo or full, not \"" + edition + "\"");
    }
    return edition == "full";
  }();
  return full;
}

std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset and gives the fallback.
  return v && *v ? std::string(v) : fallback;
}

std::string TinyDriveRoot() {
  const std::string letter = Env("BSM_TINY_DRIVE");
  // Only the first character counts, so "T" and "T:" both give "T:\"; an empty result means that
  // no such drive is configured.
  return letter.empty() ? std::string() : letter.substr(0, 1) + ":\\";
}

bool StrictSetUp() { return Env("BSM_STRICT_SETUP") == "1"; }

void PutSetupOnCd() {
  const std::string target = std::string(kCdRoot) + "setup.exe";
  // CopyFile refuses to overwrite a read-only or hidden file. The result is ignored, as there may
  // be no file there yet.
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!CopyFileA(SetupUnderTest().c_str(), target.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy " + SetupUnderTest() + " to " + target);
  }
}

void HideOnCd(const std::string& entry) {
  // MoveFile does not overwrite, so a kept copy already in place makes this throw and survives.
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
  // The attribute is read back, so a call that reports success without effect is caught too.
  if (!SetFileAttributesA(OnCd(entry).c_str(), FILE_ATTRIBUTE_READONLY) ||
      !(Attributes(OnCd(entry)) & FILE_ATTRIBUTE_READONLY)) {
    throw std::runtime_error("cannot make " + OnCd(entry) + " read-only");
  }
}

void GrowOnCd(const std::string& entry, std::int64_t bytes) {
  const std::string path = OnCd(entry);
  // TRUE refuses an existing kept copy: growing a file twice would otherwise replace the original
  // with the grown one.
  if (!CopyFileA(path.c_str(), (path + kKeptSuffix).c_str(), TRUE)) {
    throw std::runtime_error("cannot keep a copy of " + path);
  }
  const forms::ScopedHandle h(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size;
  size.QuadPart = bytes;
  // Moving the pointer past the end changes nothing by itself; SetEndOfFile then sets the length
  // there, without writing the bytes between.
  const bool grown =
      h && SetFilePointerEx(h.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(h.get());
  if (!grown)
    throw std::runtime_error("cannot make " + path + " " + std::to_string(bytes) + " bytes long");
}

void RestoreCd() {
  // The disc of the image bench cannot have been changed.
  if (Env("BSM_CD_IMAGE_MOUNTED") == "1") return;
  std::vector<std::string> files;
  ListInto(std::string(kCdRoot).substr(0, 2), "", true, false, files);
  // The list is complete before the first rename, so the changes made here cannot disturb the
  // search.
  for (const std::string& f : files) {
    const std::string path = OnCd(f);
    if (EndsWith(f, kKeptSuffix)) {
      const std::string original = path.substr(0, path.size() - std::string(kKeptSuffix).size());
      // The original's place must be empty before the move, as MoveFile does not overwrite and
      // DeleteFile fails on a read-only file. After HideOnCd there may be nothing to clear, so
      // failures here are ignored.
      SetFileAttributesA(original.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (DirExists(original)) RemoveTree(original);
      DeleteFileA(original.c_str());
      MoveFileA(path.c_str(), original.c_str());
    } else if (Attributes(path) & FILE_ATTRIBUTE_READONLY) {
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }
}

std::vector<StubRun> StubRuns() {
  std::vector<StubRun> runs;
  std::istringstream lines(ReadWholeFile(Env("BSM_STUB_LOG", "C:\\bsm-stub-runs.log")));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto a = line.find('|');
    // A missing separator carries npos forward, so testing `c` alone finds every line with fewer
    // than three.
    const auto b = a == std::string::npos ? a : line.find('|', a + 1);
    const auto c = b == std::string::npos ? b : line.find('|', b + 1);
    if (c == std::string::npos) continue;
    // The last two pieces change places: "p|q|r|s" is stored as p, q, s, r. The text after the
    // third separator may itself contain "|".
    runs.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(c + 1),
                    line.substr(b + 1, c - b - 1)});
  }
  return runs;
}

void ClearStubRuns() { DeleteFileA(Env("BSM_STUB_LOG", "C:\\bsm-stub-runs.log").c_str()); }

// Programs are stopped first, since a running one keeps its files in use and the restoring and
// removing below would fail on them.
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
          // TerminateProcess only starts the ending; the wait, five seconds at most, lets the
          // process go before its files are touched.
          WaitForSingleObject(p.get(), 5000);
        }
      }
    }
  }
  CloseFolderWindows("Brassmoor");
  RestoreCd();
  // A test that took the Programs value away and was killed before it put it back.
  const std::string programs = ShellProgramsFolder();
  // An empty answer from the shell gives nothing to restore, so the value is then left alone.
  if (!programs.empty() && ProgramsFolder() != programs) {
    WriteStringValue(HKEY_CURRENT_USER, kShellFoldersKey, "Programs", programs);
  }
  DeleteRecord();
  RemoveTree("C:\\Program Files\\Bsm");
  RemoveTree(GroupFolder(true));
  RemoveTree(GroupFolder(false));
  ClearStubRuns();
}

}  // namespace e2e
