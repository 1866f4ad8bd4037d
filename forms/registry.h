// The registry wrapper.
//
// - A new accessor's root key is HKEY_CURRENT_USER.
// - A key path that begins with "\" starts at the root key; any other path is relative to
//   the open key, if one is open, else to the root key.
// - OpenKey asks for KEY_ALL_ACCESS, with or without create (RegCreateKeyExA: non-volatile,
//   no class, default security), reports success as a truth value and raises nothing. On
//   success the key becomes the current key, closing any earlier one; on failure there is
//   no current key.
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

  bool OpenKey(const std::string& key, bool canCreate);
  std::string ReadString(const std::string& name);
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, DWORD value);
  bool DeleteKey(const std::string& key);
  void CloseKey() { current_.reset(); }

 private:
  HKEY BaseFor(const std::string& key, std::string* relative) const;
  HKEY root_ = HKEY_CURRENT_USER;
  ScopedKey current_;
};

}  // namespace forms
