// The registry wrapper.
//
// - A new accessor's root key is HKEY_CURRENT_USER.
// - A key path that begins with "\" starts at the root key; any other path is relative to
//   the open key, if one is open, else to the root key.
// - OpenKey asks for the accessor's Access (KEY_ALL_ACCESS unless the caller sets less), with
//   or without create (RegCreateKeyExA: non-volatile, no class, default security),
//   reports success as a truth value and raises nothing. On success the key becomes the
//   current key, closing any earlier one; on failure there is no current key. A key that is
//   not there yet is created only where its nearest existing parent grants KEY_CREATE_SUB_KEY,
//   as the system itself rules. OpenKeyReadOnly asks for KEY_READ alone: what a reader needs,
//   and all that an account without administrator rights is given in much of the registry.
// - ReadString: REG_SZ or REG_EXPAND_SZ come back as stored; a missing value, or no open key,
//   gives an empty text; another type raises "Invalid data type for '%s'"; a read that fails
//   after the size was obtained raises "Failed to get data for '%s'".
// - WriteString stores REG_SZ, WriteInteger a REG_DWORD; a failure, including no open key,
//   raises "Failed to set data for '%s'".
// - DeleteKey deletes the key with its subkeys; reports success as a truth value.
// - CloseKey releases the current key; so does the accessor's end.
#pragma once

#include <windows.h>

#include <string>

#include "forms/errors.h"
#include "forms/scoped.h"

namespace forms {

// "Failed to set data for '%s'", "Invalid data type for '%s'", "Failed to get data for '%s'".
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);
  HKEY CurrentKey() const { return current_.get(); }

  // The rights OpenKey asks for.
  REGSAM Access() const { return access_; }
  void SetAccess(REGSAM access) { access_ = access; }

  bool OpenKey(const std::string& key, bool canCreate);
  bool OpenKeyReadOnly(const std::string& key);
  // The system's error code of the last open that failed (ERROR_ACCESS_DENIED where the
  // account may not), ERROR_SUCCESS after one that succeeded.
  LONG LastOpenError() const { return lastOpenError_; }
  std::string ReadString(const std::string& name);
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, DWORD value);
  bool DeleteKey(const std::string& key);
  void CloseKey() { current_.reset(); }

 private:
  HKEY BaseFor(const std::string& key, std::string* relative) const;
  bool Open(const std::string& key, bool canCreate, REGSAM access);
  HKEY root_ = HKEY_CURRENT_USER;
  REGSAM access_ = KEY_ALL_ACCESS;
  LONG lastOpenError_ = ERROR_SUCCESS;
  ScopedKey current_;
};

}  // namespace forms
