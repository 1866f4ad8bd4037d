// The decisions of the install run that need no system call. Platform-free.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/paths.h"

namespace bsm {

inline constexpr std::int64_t kMinimumSetupBytes = 7000000;
inline constexpr std::int64_t kFullSetupBytes = 32000000;

// The destination as the run uses it: trailing blanks and dots dropped from its last name, as
// the system drops them when it makes the folder, so that the files go where the folder is.
// A last name of dots alone ("." or "..") is a step in the path and stays.
std::string TrimmedDestination(const std::string& typed);

// True for a destination that starts at a drive's root ("c:\...", "c:" alone) or at a network
// share ("\\server\share"). Any other would be taken from the folder the program runs in.
bool IsFullDestination(const std::string& destination);

// What stands against a destination as the player typed it, checked in this order.
enum class DestinationFault {
  None,
  Empty,
  // "\\?\" or "\\.\" (either slash): a raw or device path, which bypasses what the system
  // does with ordinary names.
  DevicePath,
  // A character the system refuses in names: " < > | * ?, a control character, or a ":" other
  // than the one after the drive letter. A '"' would also end the quoted path in the record.
  RefusedCharacter,
  // Not from a drive's root or a share: it would be taken from the folder the program runs in.
  NotFullPath,
  // A "." or ".." step: the folder made would not be the folder named.
  DotSegment,
  // A name the system takes for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, the
  // last two also with the superscript digits 1 to 3), with or without an extension.
  DeviceName,
  // A name ending in a dot or a blank, which the system drops: it would make another folder.
  TrailingDotOrBlank,
  // A drive's root alone: the game's files would lie loose among everything else there.
  DriveRoot,
  // A share on this very machine ("\\localhost\c$\..."): the same folders by another road.
  LocalMachineShare,
};

struct CheckedDestination {
  DestinationFault fault = DestinationFault::None;
  // Without a fault: the destination the run uses, with backslashes for every "/" and the
  // trailing blanks and dots of its last name dropped.
  std::string path;
};

CheckedDestination CheckDestination(const std::string& typed);

// The install directory read back from the record (with its trailing "\"), checked as a typed
// destination is, but nothing is trimmed: a directory that would resolve to another is refused.
// So is a share on this machine: `localNames` are the names this machine answers to besides
// "localhost" and the loopback addresses, compared without regard to case. A directory that is
// not rooted at all gives NotFullPath.
DestinationFault CheckRecordedDirectory(const std::string& dir,
                                        const std::vector<std::string>& localNames);

// The directories to create for a destination as typed, shortest first: every prefix that
// ends with a "\" at position 4 or later (counting from 1; positions 1 to 3 hold the drive
// root), then the destination itself.
std::vector<std::string> DirectoriesToCreate(const std::string& destination);

// The subfolders of the install directory (ending with "\"): "Music" for the full setup
// only, then "Ads" and "sfx".
std::vector<std::string> SubfoldersToCreate(const std::string& installDir, bool minimumSetup);

// The drive number of a path's first character: a or A gives 1, z or Z 26; any other
// character gives its code (letters lower-cased) less 96, as an unsigned 8-bit number.
// 0 stands for the current drive; numbers past 26 name no drive.
int DriveNumber(const std::string& path);

// The root directory of drive `number` ("D:\" for 4); empty for 0 (the current drive) and for
// numbers that name no drive.
std::string DriveRoot(int number);

// Free bytes needed for a setup size.
std::int64_t RequiredBytes(bool minimumSetup);

// True when the low-space message must be shown; -1 (a failed query) is always too little.
bool NeedsLowSpaceWarning(std::int64_t freeBytes, bool minimumSetup);

// The low-space message for a setup size, word for word.
std::string LowSpaceMessage(bool minimumSetup);

// The progress-bar position while entry `index` of `count` is copied: (index * 100) div count.
int ProgressPosition(std::size_t index, std::size_t count);

// Which files of the manifest were in the install directory before the copy, as far as the
// listings of its folders could tell. A file the run copies over one that was there already is
// the player's to keep when the run is aborted; so is one whose folder could not be listed, as
// nobody knows whether it was there.
class FilesBefore {
 public:
  // `folder` ("" or "ads\") was listed whole and holds these file names; a folder that is
  // not there is listed as empty.
  void Listed(const std::string& folder, const std::vector<std::string>& names);
  // `folder` is there but could not be listed.
  void Unknown(const std::string& folder);
  // True unless the entry's file was known to be absent.
  bool MayHaveExisted(const std::string& entry) const;

 private:
  std::set<std::string> present_;         // entries, lower-cased
  std::set<std::string> unknownFolders_;  // lower-cased
};

// The error shown when a file cannot be copied: what failed, then the system's reason.
std::string CopyFailedMessage(const std::string& source, const std::string& target,
                              const std::string& reason);

// The message that lists files an install could not copy, bounded as ListedFiles bounds it.
std::string FilesNotCopiedMessage(const std::vector<std::string>& targets);

}  // namespace bsm
