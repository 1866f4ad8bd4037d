/*
 * Turns the player's choices into what the install run acts on: a checked destination, folder
 * lists, free-space verdicts, progress and messages. CheckDestination normalises typed text first
 * and then checks the result, while CheckRecordedDirectory checks its text as it stands; both use
 * the same helpers and stop at the first fault. The name checks split on backslashes only and
 * count on a rooted path, so they come after those steps. FilesBefore is the one part with state:
 * it must be told about the folders before it is asked about entries.
 */
#include "core/install_plan.h"

#include "core/paths.h"
#include "core/text.h"

namespace bsm {

std::string TrimmedDestination(const std::string& typed) {
  const std::string::size_type nameStart = typed.find_last_of('\\') + 1;  // 0 when there is none
  // A name made wholly of dots is returned untouched, so that "c:\games\.." is not cut to
  // "c:\games\" and CheckNames still sees the step.
  if (typed.find_first_not_of('.', nameStart) == std::string::npos && nameStart < typed.size()) {
    return typed;
  }
  std::string trimmed = typed;
  // The bound at nameStart keeps the loop inside the last name: "c:\games\bs. ." becomes
  // "c:\games\bs", and a last name of blanks alone goes without its separator.
  while (trimmed.size() > nameStart && (trimmed.back() == ' ' || trimmed.back() == '.'))
    trimmed.pop_back();
  return trimmed;
}

namespace {

bool HasDevicePrefix(const std::string& path) {
  return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
         (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]);
}

// Takes an unsigned char because bytes above 127 are negative in a signed char and would count as
// control characters, refusing accented names.
bool IsRefusedInName(unsigned char c) {
  return c < 32 || c == '"' || c == '<' || c == '>' || c == '|' || c == '*' || c == '?';
}

bool IsDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool HasRefusedCharacter(const std::string& path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (IsRefusedInName(static_cast<unsigned char>(c))) return true;
    // A colon passes only at index 1 after a letter: "c:\games" is accepted, "c:\a:b" and "1:\a"
    // are not.
    if (c == ':' && !(i == 1 && IsDriveLetter(path[0]))) return true;
  }
  return false;
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// The digit after COM or LPT: 1 to 9, or a superscript 1, 2 or 3, in UTF-8 or in the Western
// code page, as the system also reads those as the device.
bool IsDeviceDigit(const std::string& tail) {
  if (tail.size() == 1 && tail[0] >= '1' && tail[0] <= '9') return true;
  for (const char* superscript : {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3", "\xB9", "\xB2", "\xB3"}) {
    if (tail == superscript) return true;
  }
  return false;
}

// The system reads a name as a device by what stands before its first dot, blanks at its end
// dropped ("nul .txt" is NUL).
bool IsDeviceName(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (EqualsNoCase(base, device)) return true;
  }
  if (base.size() < 4) return false;
  const std::string stem = base.substr(0, 3);
  // The whole rest must be one digit: "com1.txt" is a device, while "COM10" and "COMX" are
  // ordinary names.
  return (EqualsNoCase(stem, "COM") || EqualsNoCase(stem, "LPT")) && IsDeviceDigit(base.substr(3));
}

// Where the names below the root begin: after "c:\", "c:" or "\\server\share\".
std::size_t NamesStart(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 ? 3 : 2;
  const std::size_t serverEnd = path.find('\\', 2);
  // For "\\srv\share\x" the two searches find 5 and 11, so names start at 12. The path must
  // already be known to be rooted: without a backslash after the server, npos + 1 wraps to 0 and
  // the search starts over at the front.
  const std::size_t shareEnd = path.find('\\', serverEnd + 1);
  return shareEnd == std::string::npos ? path.size() : shareEnd + 1;
}

// The names below the root of a full path (backslashes only); empty ones ("c:\\x") dropped,
// as the system drops them.
std::vector<std::string> NamesBelowRoot(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = NamesStart(path);
  while (start < path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    // Dropping empty names also lets CheckNames call back() on each name.
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The checks on the names of a full path, in order.
DestinationFault CheckNames(const std::string& path) {
  const std::vector<std::string> names = NamesBelowRoot(path);
  // One loop for each kind of fault makes the kind decide, not the position: "c:\nul\.." reports
  // DotSegment although the device name stands first.
  for (const std::string& name : names) {
    if (name == "." || name == "..") return DestinationFault::DotSegment;
  }
  for (const std::string& name : names) {
    if (IsDeviceName(name)) return DestinationFault::DeviceName;
  }
  // A typed destination has had its last name trimmed, so this catches earlier names, as in
  // "c:\a.\b", and a last name of three or more dots.
  for (const std::string& name : names) {
    if (name.back() == '.' || name.back() == ' ') return DestinationFault::TrailingDotOrBlank;
  }
  // Only a drive's root is refused for having no names; a bare "\\server\share" passes.
  if (names.empty() && path.size() >= 2 && path[1] == ':') return DestinationFault::DriveRoot;
  return DestinationFault::None;
}

bool IsLoopbackAddress(const std::string& server) {
  // 127.x.x.x, dotted.
  if (server.rfind("127.", 0) == 0 &&
      server.find_first_not_of("0123456789.") == std::string::npos) {
    return true;
  }
  // ::1 as a share's server can spell it: "0--1.ipv6-literal.net" (a colon is refused before).
  const std::string literal = ".ipv6-literal.net";
  if (server.size() <= literal.size() ||
      !EqualsNoCase(server.substr(server.size() - literal.size()), literal)) {
    return false;
  }
  // The literal form writes dashes for colons. "0--1" becomes "0::1", whose first character other
  // than a zero or colon is the final 1, so it matches; "10--1" has its first such character at
  // index 0 and does not.
  std::string address = server.substr(0, server.size() - literal.size());
  for (char& c : address) {
    if (c == '-') c = ':';
  }
  // Zeros and colons, then the final 1.
  return address.find(':') != std::string::npos && address.back() == '1' &&
         address.find_first_not_of("0:") == address.size() - 1;
}

}  // namespace

CheckedDestination CheckDestination(const std::string& typed) {
  if (typed.empty()) return {DestinationFault::Empty, {}};
  // Comes before the character check, which would report the "?" of "\\?\" as a RefusedCharacter.
  if (HasDevicePrefix(typed)) return {DestinationFault::DevicePath, {}};
  if (HasRefusedCharacter(typed)) return {DestinationFault::RefusedCharacter, {}};
  // Slashes are converted before trimming, as TrimmedDestination finds the last name by backslash
  // alone.
  const std::string destination = TrimmedDestination(WithBackslashes(typed));
  if (!IsFullDestination(destination)) return {DestinationFault::NotFullPath, {}};
  const DestinationFault names = CheckNames(destination);
  if (names != DestinationFault::None) return {names, {}};
  return {DestinationFault::None, destination};
}

DestinationFault CheckRecordedDirectory(const std::string& dir,
                                        const std::vector<std::string>& localNames) {
  if (dir.empty()) return DestinationFault::Empty;
  if (HasDevicePrefix(dir)) return DestinationFault::DevicePath;
  if (HasRefusedCharacter(dir)) return DestinationFault::RefusedCharacter;
  if (!IsRootedDirectory(dir)) return DestinationFault::NotFullPath;
  const DestinationFault names = CheckNames(dir);
  if (names != DestinationFault::None) return names;
  if (dir[0] == '\\') {
    // The server's name lies between index 2 and the next backslash: in "\\srv\share\" that is at
    // 5, giving 3 characters.
    const std::string server = dir.substr(2, dir.find('\\', 2) - 2);
    bool local = EqualsNoCase(server, "localhost") || IsLoopbackAddress(server);
    for (const std::string& name : localNames) local = local || EqualsNoCase(server, name);
    if (local) return DestinationFault::LocalMachineShare;
  }
  return DestinationFault::None;
}

bool IsFullDestination(const std::string& destination) {
  // The backslash is added so that "c:" and "\\server\share" can be tested as directories.
  return IsRootedDirectory(WithTrailingBackslash(destination));
}

std::vector<std::string> DirectoriesToCreate(const std::string& destination) {
  std::vector<std::string> dirs;
  // "c:\games\bs" gives "c:\games\" and then the whole text; starting at index 3 keeps "c:\" out
  // of the list.
  for (std::size_t i = 3; i < destination.size(); ++i) {  // position 4 counted from 1
    if (destination[i] == '\\') dirs.push_back(destination.substr(0, i + 1));
  }
  dirs.push_back(destination);
  return dirs;
}

std::vector<std::string> SubfoldersToCreate(const std::string& installDir, bool minimumSetup) {
  std::vector<std::string> dirs;
  // The minimum setup has no manifest entries under "Music", so it needs no such folder.
  if (!minimumSetup) dirs.push_back(installDir + "Music");
  dirs.push_back(installDir + "Ads");
  dirs.push_back(installDir + "sfx");
  return dirs;
}

int DriveNumber(const std::string& path) {
  unsigned char c = path.empty() ? 0 : static_cast<unsigned char>(path[0]);
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  // The cast wraps negative results: "1" has code 49 and gives 209, and an empty path gives 160.
  // DriveRoot answers both with an empty text.
  return static_cast<unsigned char>(c - 96);
}

std::string DriveRoot(int number) {
  if (number < 1 || number > 26) return {};
  return std::string(1, static_cast<char>('A' + number - 1)) + ":\\";
}

std::int64_t RequiredBytes(bool minimumSetup) {
  return minimumSetup ? kMinimumSetupBytes : kFullSetupBytes;
}

bool NeedsLowSpaceWarning(std::int64_t freeBytes, bool minimumSetup) {
  // Exactly the required amount is enough. The signed type keeps -1 below either limit.
  return freeBytes < RequiredBytes(minimumSetup);
}

std::string LowSpaceMessage(bool minimumSetup) {
  // The figures are part of the text and not taken from the byte constants, so a change to one
  // needs a change to the other.
  return minimumSetup
             ? "You need at least 7MB free to install the Minimum setup option.  Please free some "
               "space and click OK to continue or Cancel to abort."
             : "You need at least 32MB free to install the Maximum setup option.  Please free some "
               "space and click OK to continue or Cancel to abort.";
}

int ProgressPosition(std::size_t index, std::size_t count) {
  if (count == 0) return 0;
  // Multiplying first keeps the fraction: entry 5 of 97 gives 500 / 97 = 5, where dividing first
  // would give 0. The last entry, 96, gives 98.
  return static_cast<int>((index * 100) / count);
}

void FilesBefore::Listed(const std::string& folder, const std::vector<std::string>& names) {
  // `folder` must be empty or end with its separator, so that "ads\" and "BILL1.PCX" join to the
  // key that the manifest entry "ads\BILL1.PCX" is lower-cased to.
  for (const std::string& name : names) present_.insert(Lower(folder + name));
}

void FilesBefore::Unknown(const std::string& folder) { unknownFolders_.insert(Lower(folder)); }

bool FilesBefore::MayHaveExisted(const std::string& entry) const {
  const std::string key = Lower(entry);
  // An entry in a folder that was reported neither way counts as absent, so each folder must be
  // reported before this is asked.
  return present_.count(key) != 0 || unknownFolders_.count(Lower(FolderOf(entry))) != 0;
}

std::string CopyFailedMessage(const std::string& source, const std::string& target,
                              const std::string& reason) {
  return "Could not copy " + source + " to " + target + ".\n" + reason;
}

std::string FilesNotCopiedMessage(const std::vector<std::string>& targets) {
  return "These files could not be copied:\n" + ListedFiles(targets);
}

}  // namespace bsm
