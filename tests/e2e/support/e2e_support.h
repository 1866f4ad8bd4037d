// What the end-to-end tests share: the program under test, the bench's drives, and readers
// of what the program leaves on the machine (files, registry, shortcuts, stub runs).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The setup.exe under test, as a Windows path: $BSM_SETUP_UNDER_TEST (a Unix path) when set,
// else the one built beside these tests.
std::string SetupUnderTest();
// True when the setup.exe under test is a 32-bit program (PE32).
bool SetupIs32Bit();
// The registry view the program under test writes `root` in: KEY_WOW64_32KEY for HKLM when it
// is a 32-bit program (its HKLM\SOFTWARE is WOW6432Node), else 0. Every registry helper below
// uses it; a test that opens HKLM itself adds it to the access it asks for.
REGSAM RegistryView(HKEY root);
// True when these tests were built for the full edition.
bool IsFullEdition();

// The sample CD's drive and root ("D:\").
inline constexpr char kCdRoot[] = "D:\\";
// A drive letter the bench never maps.
inline constexpr char kMissingDrive[] = "N:\\";
// The default destination as the destination dialog first shows it.
inline constexpr char kDefaultInstallDir[] = "c:\\Program Files\\Bsm\\";
inline constexpr char kProductKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brassmoor";
inline constexpr char kShellFoldersKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The bench's tiny drive ("T:\") when it has one, else empty.
std::string TinyDriveRoot();
// An environment variable, or `fallback`.
std::string Env(const char* name, const std::string& fallback = "");

// Copies the setup.exe under test onto the sample CD, so the CD starts this edition.
void PutSetupOnCd();

// ---- Stub programs (the game and the DirectX installer record each start).
struct StubRun {
  std::string name, cwd, commandLine;
};
std::vector<StubRun> StubRuns();
void ClearStubRuns();

// ---- Registry, in the view of the program under test.
bool KeyExists(HKEY root, const std::string& key);
void DeleteKeyTree(HKEY root, const std::string& key);
std::optional<std::string> ReadStringValue(HKEY root, const std::string& key, const std::string& name);
std::optional<DWORD> ValueType(HKEY root, const std::string& key, const std::string& name);
void WriteStringValue(HKEY root, const std::string& key, const std::string& name, const std::string& value);
void WriteDwordValue(HKEY root, const std::string& key, const std::string& name, DWORD value);
void DeleteValue(HKEY root, const std::string& key, const std::string& name);
// The install record: present, and its values.
bool RecordExists();
void DeleteRecord();

// ---- Files.
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
DWORD Attributes(const std::string& path);  // INVALID_FILE_ATTRIBUTES when absent
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
void MakeDirs(const std::string& path);
// Deletes a folder with everything in it, read-only files included.
void RemoveTree(const std::string& path);
// Files below `dir` as relative paths with their names' letter case as stored ("Ads\BILL1.PCX").
std::vector<std::string> ListFiles(const std::string& dir);
// Immediate subfolders of `dir`, as stored.
std::vector<std::string> ListDirs(const std::string& dir);

// The system's text for an error code as the program's error boxes show it: without the closing
// full stop and line break.
std::string SystemReason(DWORD code);

// ---- Shortcuts, read back through the shell's link object.
struct LinkInfo {
  std::string target, arguments, workingDir, description;
};
std::optional<LinkInfo> ReadShellLink(const std::string& path);
// The user's Start-menu Programs folder as the Shell Folders key gives it.
std::string ProgramsFolder();
std::string GroupFolder(bool isDemo);

// ---- The machine between tests: no record, no installed game, no group, no stub runs,
// no program of ours still running, no shell window left open on a group.
void CleanMachine();
// Closes the shell's folder windows whose caption holds `text`.
int CloseFolderWindows(const std::string& text);

}  // namespace e2e
