// The registry wrapper.
#include <algorithm>

#include "forms/registry.h"

namespace forms {

namespace {

std::string Quoted(const char* before, const std::string& name) {
  return before + std::string(" '") + name + "'";
}
constexpr char kSetDataFailed[] = "Failed to set data for";
constexpr char kInvalidDataType[] = "Invalid data type for";
constexpr char kGetDataFailed[] = "Failed to get data for";

}  // namespace

void TRegistry::SetRootKey(HKEY root) {
  if (root == root_) return;
  CloseKey();  // a key open under the old root would mix the two
  root_ = root;
}

HKEY TRegistry::BaseFor(const std::string& key, std::string* relative) const {
  if (!key.empty() && key[0] == '\\') {
    *relative = key.substr(1);
    return root_;
  }
  *relative = key;
  return current_ ? current_.get() : root_;
}

namespace {

// Creates `relative` below `base` (or opens it when it is there) with `access`. Where the key is
// missing, the nearest existing parent must grant KEY_CREATE_SUB_KEY first: not every system
// checks the parent's rights on creation itself, and a key made where the account may not make
// one would only be refused later, value by value.
LONG CreateKey(HKEY base, const std::string& relative, REGSAM access, ScopedKey* opened) {
  LONG rc = RegOpenKeyExA(base, relative.c_str(), 0, access, opened->receive());
  if (rc != ERROR_FILE_NOT_FOUND) return rc;
  std::string parent = relative;
  ScopedKey parentKey;
  for (;;) {
    const auto cut = parent.find_last_of('\\');
    parent = cut == std::string::npos ? std::string() : parent.substr(0, cut);
    rc = RegOpenKeyExA(base, parent.c_str(), 0, KEY_CREATE_SUB_KEY, parentKey.receive());
    if (rc != ERROR_FILE_NOT_FOUND || parent.empty()) break;
  }
  if (rc != ERROR_SUCCESS) return rc;
  const std::string rest = parent.empty() ? relative : relative.substr(parent.size() + 1);
  return RegCreateKeyExA(parentKey.get(), rest.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                         nullptr, opened->receive(), nullptr);
}

}  // namespace

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  return Open(key, canCreate, access_);
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) { return Open(key, false, KEY_READ); }

bool TRegistry::Open(const std::string& key, bool canCreate, REGSAM access) {
  std::string relative;
  HKEY base = BaseFor(key, &relative);
  ScopedKey opened;
  const LONG rc = canCreate ? CreateKey(base, relative, access, &opened)
                            : RegOpenKeyExA(base, relative.c_str(), 0, access, opened.receive());
  lastOpenError_ = rc;
  // The earlier key goes either way: after a failure there is no current key.
  current_ = rc == ERROR_SUCCESS ? std::move(opened) : ScopedKey();
  return current_.valid();
}

std::string TRegistry::ReadString(const std::string& name) {
  if (!current_) return std::string();
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::string();  // no such value
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    throw ERegistryException(Quoted(kInvalidDataType, name));
  }
  std::string data(size, '\0');
  DWORD got = size;
  if (size > 0 && RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(&data[0]), &got) != ERROR_SUCCESS) {
    throw ERegistryException(Quoted(kGetDataFailed, name));
  }
  data.resize(std::min<DWORD>(got, size));
  const auto end = data.find('\0');
  if (end != std::string::npos) data.resize(end);
  return data;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  if (!current_ || RegSetValueExA(current_.get(), name.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS) {
    throw ERegistryException(Quoted(kSetDataFailed, name));
  }
}

void TRegistry::WriteInteger(const std::string& name, DWORD value) {
  if (!current_ ||
      RegSetValueExA(current_.get(), name.c_str(), 0, REG_DWORD,
                     reinterpret_cast<const BYTE*>(&value), sizeof value) != ERROR_SUCCESS) {
    throw ERegistryException(Quoted(kSetDataFailed, name));
  }
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::string relative;
  HKEY base = BaseFor(key, &relative);
  if (relative.empty()) return false;  // never the root or the open key itself
  return RegDeleteTreeA(base, relative.c_str()) == ERROR_SUCCESS;
}

}  // namespace forms
