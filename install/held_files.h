// Files and folders acted on through handles. The program writes and deletes with
// administrator rights in folders that others may have made or may change, so it acts only on
// what it has checked, through the handle it checked: a folder must be a real folder, not a
// junction or a symbolic link to somewhere else, and stays open without leave to delete or
// rename it while the run works in it, so that nobody can put a link in its place meanwhile;
// a file that is itself a link is left alone.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "core/uninstall_plan.h"
#include "forms/scoped.h"

namespace install {

bool IsAbsent(DWORD error);

// Opens the file or folder `path` names itself: a link there is opened as the link, not
// followed.
forms::ScopedHandle OpenItself(const std::string& path, DWORD access, DWORD share);

// A folder's path as its own name: a trailing "\" would ask for what lies behind a link.
std::string WithoutTrailingSeparator(std::string path);

// The file's identity, as the uninstall tells its own running copy from the others.
bsm::FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info, const std::string& path);

// A folder opened as itself and held until the owner lets go. Others may read and write in
// it, but not delete, rename or move it (no FILE_SHARE_DELETE), so the folder that was checked
// is the folder the run's writes and deletions reach.
class HeldFolder {
 public:
  // `removable`: held with leave to delete it, so that it can be removed once empty.
  // `asAsked`: also the folder the path names from its root, with no link on the way there
  // (the final path the system reports for it is that path).
  HeldFolder(const std::string& path, bool removable, bool asAsked = false);
  // A real folder, held: the run may write and delete in it.
  bool Real() const { return real_; }
  // Removes the folder once the run lets go of it, if it is empty by then; a folder that still
  // holds files stays, with them.
  void RemoveIfEmpty() const;
  // Lets go of the folder now and then, if `remove`, removes it if it is empty and still a
  // real folder. A folder is removed only when nothing in it is left, so the deepest go first.
  // (Held without leave to delete, the folder can be listed meanwhile by programs that do not
  // share deletion, as Wine's listing does not.)
  void Release(bool remove);
  HANDLE Handle() const { return handle_.get(); }

 private:
  std::string path_;
  forms::ScopedHandle handle_;
  bool real_ = false;
};

// Whether a file is one that may be written or deleted: a plain file with one name. Absent
// when there is nothing by that name.
enum class FileKind { Absent, Plain, Link, Folder, Unknown };
FileKind KindOf(const std::string& path);

enum class Removal { Gone, Absent, Kept, Left };

// Deletes a file through a handle to the file itself. A link, a folder of that name, or a
// file that cannot go (read-only, in use) is Left; the file `keep` names, if any, is Kept.
Removal RemoveFileItself(const std::string& path, const std::optional<bsm::FileIdentity>& keep);

}  // namespace install
