#include "core/folder_checks.h"

#include "core/text.h"

namespace bsm {

namespace {

// Without the "\\?\" or "\\?\UNC\" prefix the system puts before a final path, with "\\" for
// the latter, and without a trailing separator; lower-cased.
std::string Plain(std::string path) {
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) {
    path = "\\\\" + path.substr(8);
  } else if (path.rfind("\\\\?\\", 0) == 0) {
    path = path.substr(4);
  }
  while (path.size() > 1 && path.back() == '\\') path.pop_back();
  return Lower(path);
}

// The path below its root: "\Games\Bsm" for "c:\games\bsm" and "\\server\share\games\bsm";
// empty when the path has no root.
std::string BelowRoot(const std::string& plain) {
  if (plain.size() >= 2 && plain[1] == ':') return plain.substr(2);
  if (plain.rfind("\\\\", 0) == 0) {
    const std::size_t server = plain.find('\\', 2);
    if (server == std::string::npos) return {};
    const std::size_t share = plain.find('\\', server + 1);
    return share == std::string::npos ? std::string() : plain.substr(share);
  }
  return {};
}

// What rights change a folder or what is in it: write, append, extended attributes, delete a
// child, the attributes, delete, change the access list or the owner, and the generic rights
// that carry them.
constexpr std::uint32_t kWriteRights = 0x0002 | 0x0004 | 0x0010 | 0x0040 | 0x0100 | 0x00010000 |
                                       0x00040000 | 0x00080000 | 0x40000000 | 0x10000000;

bool Trusted(const std::string& sid, const std::string& ownSid) {
  static const char* const kTrusted[] = {
      "S-1-5-18",      // SYSTEM
      "S-1-5-32-544",  // Administrators
      "S-1-3-0",       // CREATOR OWNER: whoever makes a file in there, for that file alone
      "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",  // TrustedInstaller
  };
  for (const char* t : kTrusted) {
    if (Lower(sid) == Lower(t)) return true;
  }
  return !ownSid.empty() && Lower(sid) == Lower(ownSid);
}

}  // namespace

bool FinalPathIsAsked(const std::string& asked, const std::string& finalDos,
                      const std::string& finalNoVolume) {
  const std::string want = Plain(asked);
  if (want.empty()) return false;
  if (!finalDos.empty() && Plain(finalDos) == want) return true;
  const std::string below = BelowRoot(want);
  if (below.empty() || finalNoVolume.empty()) return false;
  const std::string reported = Plain(finalNoVolume);
  if (reported == below) return true;
  // A share is a folder of the server's, somewhere on its disks: what the server reports
  // below that folder is what was asked, wherever the share itself lies.
  return want.rfind("\\\\", 0) == 0 && reported.size() > below.size() &&
         reported.compare(reported.size() - below.size(), below.size(), below) == 0;
}

bool IsRootOrShare(const std::string& path) {
  const std::string plain = Plain(path);
  return BelowRoot(plain).empty();
}

bool OthersMayWrite(bool hasList, const std::vector<AccessEntry>& entries,
                    const std::string& ownSid) {
  if (!hasList) return true;
  for (const AccessEntry& e : entries) {
    if (e.allow && (e.mask & kWriteRights) && !Trusted(e.sid, ownSid)) return true;
  }
  return false;
}

std::string FolderNotAsAskedMessage(const std::string& folder) {
  return "The folder " + folder +
         " is not an ordinary folder: it is a link to another place, or it was replaced by one "
         "while setup was running. Nothing was installed. Please choose another folder.";
}

std::string OthersMayWriteQuestion(const std::string& folder) {
  return "Other users of this computer can change the files in " + folder +
         ". Setup runs with administrator rights, and a program someone else put there could "
         "later run with them.\n\nInstall into this folder anyway? Choose No to choose another "
         "folder.";
}

}  // namespace bsm
