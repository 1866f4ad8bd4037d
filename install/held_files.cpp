#include "install/held_files.h"

#include <winioctl.h>  // after the <windows.h> that held_files.h brings

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/folder_checks.h"

namespace install {

namespace {

// Asks `call(buffer, size)` for a text the way the system's path calls give one: its length when
// it fits `size` with its closing zero, the size it needs when it does not, 0 on failure. A
// buffer of MAX_PATH comes first, which most paths fit: a call that only asks for the size costs
// as much as one that answers (under Wine, a look through the folders on the way or a round of
// questions about the drives). The size a call reports is taken as a start only: some systems
// (Wine) count it without the closing zero.
template <class Call>
std::optional<std::string> PathText(Call call) {
  DWORD size = MAX_PATH;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string text(size + 1, '\0');
    const DWORD length = call(text.data(), size + 1);
    if (length == 0) return std::nullopt;
    if (length <= size) {
      text.resize(length);
      return text;
    }
    size = length;
  }
  return std::nullopt;
}

// The long form of a path, as the identity's fallback compares it.
std::string LongPath(const std::string& path) {
  return PathText(
             [&](char* buffer, DWORD size) { return GetLongPathNameA(path.c_str(), buffer, size); })
      .value_or(path);
}

bool IsRealFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// True for a folder where a volume is mounted, which only an administrator can do: a reparse
// point of the mount-point kind whose target is a volume ("\??\Volume{...}\"). A junction
// is of the same kind but names a folder, and stays a link.
bool IsMountedVolume(HANDLE folder) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(folder, FileAttributeTagInfo, &tag, sizeof tag) ||
      tag.ReparseTag != IO_REPARSE_TAG_MOUNT_POINT) {
    return false;
  }
  // The reparse data: tag, lengths, then the mount point's offsets and lengths of its two
  // names (bytes, from the start of the names at offset 16) and the names.
  std::vector<BYTE> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  if (!DeviceIoControl(folder, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                       static_cast<DWORD>(data.size()), &got, nullptr) ||
      got < 16) {
    return false;
  }
  const auto word = [&](std::size_t at) {
    return static_cast<std::size_t>(data[at] | (data[at + 1] << 8));
  };
  const std::size_t offset = 16 + word(8), length = word(10);
  if (offset + length > got) return false;
  const std::wstring target(reinterpret_cast<const wchar_t*>(data.data() + offset),
                            length / sizeof(wchar_t));
  return target.rfind(L"\\??\\Volume{", 0) == 0;
}

bool IsLinkOrFolder(DWORD attributes) {
  return attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
}

// Marks an open file or folder to go when its last handle closes; a folder goes only if empty.
bool MarkForDeletion(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != FALSE;
}

// The path the system reports for an open file in the form `flags` asks for; empty when it
// cannot.
std::string FinalPath(HANDLE handle, DWORD flags) {
  return PathText([&](char* buffer, DWORD size) {
           return GetFinalPathNameByHandleA(handle, buffer, size, flags);
         })
      .value_or(std::string());
}

}  // namespace

bool IsAbsent(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

forms::ScopedHandle OpenItself(const std::string& path, DWORD access, DWORD share) {
  return forms::ScopedHandle(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                         nullptr));
}

std::string WithoutTrailingSeparator(std::string path) {
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

bsm::FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info, const std::string& path) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          LongPath(path)};
}

HeldFolder::HeldFolder(const std::string& path, bool removable, bool asAsked)
    : path_(WithoutTrailingSeparator(path)),
      handle_(OpenItself(WithoutTrailingSeparator(path),
                         FILE_READ_ATTRIBUTES | READ_CONTROL | (removable ? DELETE : 0),
                         FILE_SHARE_READ | FILE_SHARE_WRITE)) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle_.valid() || !GetFileInformationByHandle(handle_.get(), &info)) return;
  const DWORD byHandle = info.dwFileAttributes;
  // Asked by name as well, now that the folder is held: some systems (Wine) open the link's
  // target even when asked for the link, and show the link only by its name.
  const DWORD byName = GetFileAttributesA(WithoutTrailingSeparator(path).c_str());
  const bool folderByName =
      byName != INVALID_FILE_ATTRIBUTES && (byName & FILE_ATTRIBUTE_DIRECTORY);
  bool mustBeAsAsked = asAsked;
  if (IsRealFolder(byHandle) && IsRealFolder(byName)) {
    real_ = true;
  } else if ((byHandle & FILE_ATTRIBUTE_DIRECTORY) && folderByName &&
             IsMountedVolume(handle_.get())) {
    real_ = true;  // a volume mounted there: a reparse point, and as good a folder as any
  } else if (IsRealFolder(byHandle) && folderByName) {
    // Only the name shows a reparse point, so the folder held is what the name leads to: a
    // volume mounted there (Wine shows one so) when that is the very folder asked for, a link
    // to somewhere else otherwise.
    real_ = true;
    mustBeAsAsked = true;
  }
  if (real_ && mustBeAsAsked) {
    // Most often the path as asked is the final path already. Its long form and the final path
    // without its volume (under Wine each a look through the folders on the way) are asked only
    // when it is not: a path equal to its final path has no short name in it.
    const std::string finalDos = FinalPath(handle_.get(), VOLUME_NAME_DOS);
    real_ =
        bsm::FinalPathIsAsked(path, finalDos, std::string()) ||
        bsm::FinalPathIsAsked(LongPath(path), finalDos, FinalPath(handle_.get(), VOLUME_NAME_NONE));
  }
}

void HeldFolder::RemoveIfEmpty() const {
  if (real_) MarkForDeletion(handle_.get());
}

void HeldFolder::Release(bool remove) {
  const bool wasReal = real_;
  handle_.reset();
  real_ = false;
  if (!remove || !wasReal) return;
  forms::ScopedHandle folder =
      OpenItself(path_, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
  BY_HANDLE_FILE_INFORMATION info;
  if (folder && GetFileInformationByHandle(folder.get(), &info) &&
      IsRealFolder(info.dwFileAttributes) && IsRealFolder(GetFileAttributesA(path_.c_str()))) {
    MarkForDeletion(folder.get());
  }
}

FileKind KindOf(const std::string& path) {
  forms::ScopedHandle file = OpenItself(path, FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (!file) return IsAbsent(GetLastError()) ? FileKind::Absent : FileKind::Unknown;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) return FileKind::Unknown;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
  // By name too, as above: Wine shows a symbolic link only there.
  const DWORD byName = GetFileAttributesA(path.c_str());
  if ((info.dwFileAttributes | byName) & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::Link;
  // A second name is a hard link: what is written here is written there too.
  if (info.nNumberOfLinks > 1) return FileKind::Link;
  return FileKind::Plain;
}

Removal RemoveFileItself(const std::string& path, const std::optional<bsm::FileIdentity>& keep) {
  forms::ScopedHandle file = OpenItself(path, DELETE | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (!file) return IsAbsent(GetLastError()) ? Removal::Absent : Removal::Left;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info) || IsLinkOrFolder(info.dwFileAttributes) ||
      (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return Removal::Left;
  }
  if (keep && bsm::SameFile(*keep, IdentityOf(info, path))) return Removal::Kept;
  return MarkForDeletion(file.get()) ? Removal::Gone : Removal::Left;
}

}  // namespace install
