// The installation record's texts and the rule that reads the install directory back.
// Platform-free: no <windows.h> here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/manifest.h"

namespace bsm {

// Under HKEY_LOCAL_MACHINE; the leading "\" makes it a path from the root key.
inline constexpr char kProductKeyPath[] =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brassmoor";
inline constexpr char kUninstallStringValue[] = "UninstallString";
inline constexpr char kDisplayNameValue[] = "DisplayName";
inline constexpr char kDisplayName[] = "Brassmoor";
// What Add/Remove Programs shows beside the name; the probe and the uninstall never read them.
inline constexpr char kDisplayIconValue[] = "DisplayIcon";
inline constexpr char kDisplayVersionValue[] = "DisplayVersion";
inline constexpr char kPublisherValue[] = "Publisher";
inline constexpr char kInstallLocationValue[] = "InstallLocation";
inline constexpr char kEstimatedSizeValue[] = "EstimatedSize";  // REG_DWORD, kilobytes
inline constexpr char kNoModifyValue[] = "NoModify";            // REG_DWORD 1
inline constexpr char kNoRepairValue[] = "NoRepair";            // REG_DWORD 1
// What an unquoted record ends with; its length is what the old rule cuts.
inline constexpr char kUnquotedCommandTail[] = "setup.exe /u";

// The command the record stores for `installDir` (which ends with "\"): the program path is
// quoted, so that a directory with blanks in it still passes "/u" as the first argument.
std::string UninstallCommandFor(const std::string& installDir);

// The record's icon for `installDir` (which ends with "\"): the installed program, icon 0.
std::string DisplayIconFor(const std::string& installDir);

// The install folder as the record names it: `installDir` less its trailing "\", but a drive's
// root keeps it ("c:\"), since "c:" alone means the current folder of that drive.
std::string InstallLocationFor(const std::string& installDir);

// `bytes` in whole kilobytes, a started one counted; at most what a DWORD holds.
std::uint32_t KilobytesFor(std::uint64_t bytes);

// The install directory a stored "UninstallString" names, with its trailing "\".
// - A value that starts with a double quote: the quoted path up to and including its last
//   separator.
// - Any other value: the value less its last 12 characters (records of earlier copies), when
//   that ends with a separator.
// A "/" is read as the "\" it stands for: the directory comes back with backslashes only.
// A value that names no directory (empty, 12 characters or fewer, a quoted path without a
// separator, an unquoted one whose directory part does not end with one) gives an empty text.
std::string InstallDirFromRecord(const std::string& uninstallString);

// The game the play item opens: the install directory followed by "bsmw.exe". A value that
// names no directory gives none: a bare "bsmw.exe" would be looked for along the search path.
std::optional<std::string> PlayTargetFromRecord(const std::string& uninstallString);

}  // namespace bsm
