// What the install asks of a folder before it writes there, decided without a system call:
// whether the folder the system holds open is the one the player asked for, and whether anyone
// but the administrators and the installing account may change what goes into it. The program
// writes there with administrator rights. Platform-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bsm {

// True when an open folder is the one `asked` names ("C:\Games\Bsm\", "\\server\share\Bsm").
// `finalDos` is the path the system reports for it ("\\?\C:\Games\Bsm" or
// "\\?\UNC\server\share\Bsm"), `finalNoVolume` the same without its volume ("\Games\Bsm"): a
// drive letter that maps a network share reports the share, so the path below the root stands
// in when the whole one differs; below a share, the server may report the folder it shares
// as well, before the path asked for. Letter case and trailing separators aside. Any link on the
// way (a junction in place of a parent folder) changes both.
bool FinalPathIsAsked(const std::string& asked, const std::string& finalDos,
                      const std::string& finalNoVolume);

// True for a drive's root ("C:\"), a server or a share ("\\server", "\\server\share\"): no
// folder the install makes or holds, and the place a final path is measured from.
bool IsRootOrShare(const std::string& path);

// One entry of a folder's access list as the rule reads it: who (a SID in its text form,
// "S-1-5-32-545"), allowed or denied, and the rights asked for.
struct AccessEntry {
  bool allow = true;
  std::uint32_t mask = 0;
  std::string sid;
};

// True when the list lets someone other than the system, the administrators, the installer
// service, the creator-owner placeholder and `ownSid` add, change, delete or re-permit
// anything in the folder, on the folder itself or on what it passes down. `hasList` false is a
// folder without an access list: everyone may do everything. A denial is not counted: whom it
// stops cannot be told without the account's groups.
bool OthersMayWrite(bool hasList, const std::vector<AccessEntry>& entries,
                    const std::string& ownSid);

// The messages about such folders, word for word.
std::string FolderNotAsAskedMessage(const std::string& folder);
std::string OthersMayWriteQuestion(const std::string& folder);
// A file already in the install directory that is a link to another file.
inline constexpr char kTargetIsLinkReason[] =
    "The file there is a link to another file, and setup does not write through links.";

}  // namespace bsm
