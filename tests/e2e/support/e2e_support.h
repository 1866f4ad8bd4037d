// What the end-to-end tests and the install benchmark share: the program under test, the
// bench's drives, and readers of what the program leaves on the machine (files, registry,
// shortcuts, stub runs, windows). The walk of an install through the program's windows is in
// install_walk.h. No GoogleTest here: what needs it is in e2e_gtest.h.
//
// The parts: program.cpp (the program under test, the CD, the stubs, the clean machine),
// registry.cpp, files.cpp, shell.cpp (shortcuts, Start-menu folders, folder windows),
// screen.cpp (colours, focus, pictures), install_walk.cpp.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "e2e_texts.h"

namespace e2e {

// The setup.exe under test, as a Windows path: $BSM_SETUP_UNDER_TEST (a Unix path) when set,
// else the one built beside these tests or, for the other edition, $BSM_TEST_FULL_SETUP.
std::string SetupUnderTest();
// True when the setup.exe under test is a 32-bit program (PE32).
bool SetupIs32Bit();
// The registry view the program under test writes `root` in: KEY_WOW64_32KEY for HKLM when it
// is a 32-bit program (its HKLM\SOFTWARE is WOW6432Node), else 0. Every registry helper below
// uses it; a test that opens HKLM itself adds it to the access it asks for.
REGSAM RegistryView(HKEY root);
// True when the program under test is expected to be the full edition: $BSM_TEST_EDITION
// ("demo" or "full"), or else the edition of the build these tests belong to.
bool IsFullEdition();

// The sample CD's drive and root ("D:\").
inline constexpr char kCdRoot[] = "D:\\";
// A drive letter the bench never maps.
inline constexpr char kMissingDrive[] = "N:\\";
// The default destination as the destination dialog first shows it.
inline constexpr char kDefaultInstallDir[] = "c:\\Program Files\\Bsm\\";
inline constexpr char kProductKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brassmoor";
inline constexpr char kShellFoldersKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The bench's tiny drive ("T:\") when it has one, else empty.
std::string TinyDriveRoot();
// An environment variable, or `fallback`.
std::string Env(const char* name, const std::string& fallback = "");

// True where every set-up the bench offers must be there (BSM_STRICT_SETUP=1, which the bench
// writes as root and under CI): a case whose set-up is missing then fails instead of skipping.
bool StrictSetUp();

// Copies the setup.exe under test onto the sample CD, so the CD starts this edition.
void PutSetupOnCd();

// ---- Changes to the sample CD. Each keeps the original beside it ("NAME.bsm-keep"), and
// RestoreCd, which CleanMachine runs before every test, puts back whatever it finds so kept:
// a test killed half-way leaves nothing changed for the next.
void HideOnCd(const std::string& entry);
void PutBackOnCd(const std::string& entry);
void MakeReadOnlyOnCd(const std::string& entry);
// Makes the entry's file `bytes` long (the rest zeros, sparse on the bench's disk), so that its
// copy takes a while.
void GrowOnCd(const std::string& entry, std::int64_t bytes);
void RestoreCd();

// ---- The Unix side of the bench.
// A program of the Unix system under Wine (`ln`, `rm`, `su`) with its arguments, waited for up
// to a minute; true when it ran and ended with status 0.
bool RunUnix(const std::string& program, const std::vector<std::string>& arguments);
// The Unix path of a file or folder of the prefix's drives; empty when there is none.
std::string UnixPath(const std::string& dosPath);

// ---- Stub programs (the game and the DirectX installer record each start).
struct StubRun {
  std::string name, cwd, commandLine;
  std::string path;  // the stub's own file
};
std::vector<StubRun> StubRuns();
void ClearStubRuns();

// ---- Registry, in the view of the program under test.
bool KeyExists(HKEY root, const std::string& key);
void DeleteKeyTree(HKEY root, const std::string& key);
std::optional<std::string> ReadStringValue(HKEY root, const std::string& key,
                                           const std::string& name);
std::optional<DWORD> ValueType(HKEY root, const std::string& key, const std::string& name);
// A REG_DWORD value; nothing when it is missing or of another type or length.
std::optional<DWORD> ReadDwordValue(HKEY root, const std::string& key, const std::string& name);
void WriteStringValue(HKEY root, const std::string& key, const std::string& name,
                      const std::string& value);
void WriteDwordValue(HKEY root, const std::string& key, const std::string& name, DWORD value);
void DeleteValue(HKEY root, const std::string& key, const std::string& name);
// A value of any type, its bytes as given.
void WriteValue(HKEY root, const std::string& key, const std::string& name, DWORD type,
                const std::string& data);
// The names of a key's values, sorted; empty when the key is absent.
std::vector<std::string> ValueNames(HKEY root, const std::string& key);
// How many subkeys a key has; 0 when it is absent.
DWORD SubkeyCount(HKEY root, const std::string& key);
// The install record: present, and its values.
bool RecordExists();
void DeleteRecord();

// ---- Files.
// A text of a program's version resource ("ProductVersion", "CompanyName"...), in the first
// language it names; nothing when it has no such text.
std::optional<std::string> VersionText(const std::string& program, const std::string& name);
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
DWORD Attributes(const std::string& path);       // INVALID_FILE_ATTRIBUTES when absent
std::int64_t FileSize(const std::string& path);  // -1 when absent
// Free bytes where `dir` lies, as a program that writes there meets them: a folder that is a
// mount of its own (the bench's small tmpfs folders) counts its own room, not its drive's.
std::int64_t FreeBytes(const std::string& dir);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
void MakeDirs(const std::string& path);
// Deletes a folder with everything in it, read-only files included (or a file in its place).
void RemoveTree(const std::string& path);
// Files below `dir` as relative paths with their names' letter case as stored ("Ads\BILL1.PCX").
std::vector<std::string> ListFiles(const std::string& dir);
// The unit in which the file system that holds `dir` hands out room (its cluster), in bytes.
std::int64_t ClusterBytes(const std::string& dir);
// The CD's files that find no room when `entries` are copied in order into a folder with
// `freeBytes` of room, whose file system hands it out in `cluster`s: each file takes its size
// on the CD rounded up to whole clusters, and one that does not fit leaves nothing behind.
// With `goOn` the next file is still tried (as Ignore does); otherwise the copy ends at the
// first that does not fit.
std::vector<std::string> EntriesWithoutRoom(const std::vector<std::string>& entries,
                                            std::int64_t freeBytes, std::int64_t cluster,
                                            bool goOn);
// Manifest entries as ListFiles shows them once installed: sorted, the "ads\" entries in the
// folder the install makes as "Ads".
std::vector<std::string> OnDisk(std::vector<std::string> entries);
// Immediate subfolders of `dir`, as stored.
std::vector<std::string> ListDirs(const std::string& dir);
// The files directly in `dir`, not those in its subfolders.
std::vector<std::string> ListFilesHere(const std::string& dir);

// The system's text for an error code as the program's error boxes show it: without the closing
// full stop and line break.
std::string SystemReason(DWORD code);
// The install run's copy error, word for word: what could not be copied where, and why.
std::string CopyErrorText(const std::string& source, const std::string& target, DWORD code);

// ---- Shortcuts, read back through the shell's link object.
struct LinkInfo {
  std::string target, arguments, workingDir, description;
};
std::optional<LinkInfo> ReadShellLink(const std::string& path);
// The user's Start-menu Programs folder as the Shell Folders key gives it.
std::string ProgramsFolder();
// The Programs folder as the shell reports it, whatever the key holds.
std::string ShellProgramsFolder();
std::string GroupFolder(bool isDemo);

// ---- The machine between tests: no record, no installed game, no group, no stub runs,
// no program of ours still running, no shell window left open on a group, the sample CD as
// laid out and the Programs value as the shell has it.
void CleanMachine();
// Closes the shell's folder windows whose caption holds `text`, without waiting for them.
int CloseFolderWindows(const std::string& text);
// The shell's window on the Start-menu group, which an install opens a moment after its run:
// waited for until it shows, closed, and waited for until it has gone. False when none showed
// within `timeoutMs` or it would not go.
bool CloseGroupWindow(bool isDemo, DWORD timeoutMs);

// ---- The menu window.
// The window with the keyboard focus in the thread of `window`.
HWND FocusOf(HWND window);
// The colours of the menu's item labels: blue under the pointer, navy otherwise.
inline constexpr COLORREF kHighlightColour = RGB(0, 0, 255);
inline constexpr COLORREF kLabelColour = RGB(0, 0, 128);
// "blue" or "navy" when the label shows only that colour; "mixed" or "none" otherwise.
std::string LabelColour(HWND label);
// The menu answers the pointer: the pointer goes onto the background until no label is blue,
// then onto the Exit label until it is. A menu under a modal window (a dialog, a message box)
// is disabled and does neither; a menu that does both has handled everything posted to it
// before. False after `timeoutMs`. Leaves the pointer on the Exit label.
bool MenuAnswersThePointer(HWND menu, DWORD timeoutMs);

// ---- A picture stored in setup.exe (by its resource name: "BACKGROUND", "GLYPH_INSTALL",
// "GLYPH_DIRECTX", "GLYPH_EXIT"), unpacked by the form library's own loader as the program
// unpacks it, and the colour of each of its pixels.
class StoredPicture {
 public:
  explicit StoredPicture(const char* name);
  ~StoredPicture();
  StoredPicture(const StoredPicture&) = delete;
  StoredPicture& operator=(const StoredPicture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Whether `colour` lies, channel by channel, between the darkest and the brightest of the
  // pixels around (x, y): what any smoothing filter makes of them.
  bool Between(COLORREF colour, int x, int y) const;

 private:
  HMODULE program_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace e2e
