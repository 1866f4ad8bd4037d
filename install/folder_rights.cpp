#include "install/folder_rights.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "core/folder_checks.h"
#include "install/held_files.h"

namespace install {

namespace {

// The SID of the account this program runs as, in its text form; empty when not known.
std::string OwnSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  const forms::ScopedHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  char* text = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
    return {};
  }
  const forms::ScopedLocal owned(text);
  return text;
}

// True when this program runs with administrator rights: the Administrators group counts in
// its token (an administrator's program that Windows has not elevated has it for denials
// only).
bool RunsAsAdministrator() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                0, 0, 0, 0, &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  const bool asked = CheckTokenMembership(nullptr, administrators, &member);
  FreeSid(administrators);
  return asked && member;
}

std::string SidText(PSID sid) {
  char* text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return {};
  const forms::ScopedLocal owned(text);
  return text;
}

}  // namespace

ProtectedFolderRights::ProtectedFolderRights() {
  const std::string own = OwnSid();
  // P: protected, nothing inherited from above; OICI: passed to every file and folder below.
  // 0x1301bf is modify (everything but changing rights and ownership); 0x1200a9 read and run.
  const std::string sddl = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)" +
                           (own.empty() ? std::string() : "(A;OICI;0x1301bf;;;" + own + ")") +
                           "(A;OICI;0x1200a9;;;BU)";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1,
                                                           &descriptor, nullptr)) {
    descriptor_.reset(descriptor);
  }
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = descriptor_.get();
  attributes_.bInheritHandle = FALSE;
}

bool OthersMayChange(const std::string& dir) {
  if (!RunsAsAdministrator()) return false;
  // Read through a handle to the folder itself, not what a link there points to.
  const forms::ScopedHandle folder =
      OpenItself(WithoutTrailingSeparator(dir), READ_CONTROL,
                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (!folder) return false;  // not there: the install makes it, with its own rights
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(folder.get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                      &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;  // rights that cannot be read cannot be judged; the copy meets what they are
  }
  const forms::ScopedLocal owned(descriptor);
  std::vector<bsm::AccessEntry> entries;
  if (dacl) {
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      void* ace = nullptr;
      if (!GetAce(dacl, i, &ace)) continue;
      const auto* header = static_cast<ACE_HEADER*>(ace);
      if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        entries.push_back({true, allowed->Mask, SidText(const_cast<DWORD*>(&allowed->SidStart))});
      } else if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
        const auto* denied = static_cast<ACCESS_DENIED_ACE*>(ace);
        entries.push_back({false, denied->Mask, SidText(const_cast<DWORD*>(&denied->SidStart))});
      }
    }
  }
  return bsm::OthersMayWrite(dacl != nullptr, entries, OwnSid());
}

}  // namespace install
