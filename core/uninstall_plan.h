// The decisions of the uninstall run that need no system call. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"

namespace bsm {

inline constexpr char kUninstallComplete[] = "Uninstall complete";
// Said, before anything changes, to an account that may not remove the installation.
inline constexpr char kUninstallNotAllowed[] =
    "This account may not uninstall Brassmoor: it was installed by an administrator. Nothing "
    "has been changed. Ask an administrator to uninstall it.";

// The subfolders the uninstall removes when they are empty, in this order.
std::vector<std::string> SubfoldersToRemove(const std::string& installDir);

// A file as the file system knows it: its volume and its index there, which stay the same under
// every name the file can be reached by (long or short, any letter case), and the full path it
// was reached by.
struct FileIdentity {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  std::string path;
};

// True when both stand for the same file. Some file systems report no index (zero) for any
// file: then only the paths, compared without regard to letter case, can tell, so that not
// every file looks like every other.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// What the uninstall says when the record names a folder the game cannot have been installed
// in (see CheckRecordedDirectory): nothing is removed and the record stays.
std::string RefusedRecordMessage(const std::string& installDir);

// The closing message when the recorded install directory is not a real folder (a link to
// another place): nothing removed, the record and the group kept.
std::string FolderIsLinkReport(const std::string& installDir);

// The closing message: "Uninstall complete" when everything went, otherwise what stayed.
std::string UninstallReport(bool filesFound, const std::vector<std::string>& notRemoved);

}  // namespace bsm
