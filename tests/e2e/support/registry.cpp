// The registry, in the view of the program under test.
#include "e2e_support.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "internal.h"

namespace e2e {

using internal::Key;

// False for a key that cannot be opened for reading as well as for one that is missing.
bool KeyExists(HKEY root, const std::string& key) {
  Key k;
  return RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) == ERROR_SUCCESS;
}

// A missing key is no error, and failures are not reported.
void DeleteKeyTree(HKEY root, const std::string& key) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS | RegistryView(root), &k.h) ==
      ERROR_SUCCESS) {
    // With a null subkey this empties the open key but leaves the key itself, which the call below
    // removes; that call cannot delete a key that still has subkeys.
    RegDeleteTreeA(k.h, nullptr);
  }
  RegDeleteKeyExA(root, key.c_str(), RegistryView(root), 0);
}

// Nothing when the key or value cannot be read, but an empty string for a value that is there and
// empty. The type is not checked, so a REG_EXPAND_SZ comes back with its variables unexpanded.
std::optional<std::string> ReadStringValue(HKEY root, const std::string& key,
                                           const std::string& name) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, size = 0;
  // The first query asks just for the size, the second fetches that many bytes.
  if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::string data(size, '\0');
  if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The stored size normally counts the terminating null: "abc" is read as 4 bytes and cut to 3.
  // Text stored without a null passes unchanged.
  data.resize(size);
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

std::optional<DWORD> ValueType(HKEY root, const std::string& key, const std::string& name) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0;
  // Without a data buffer the query still succeeds, so the type is found whatever the value's
  // length.
  if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  return type;
}

std::optional<DWORD> ReadDwordValue(HKEY root, const std::string& key, const std::string& name) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof value;
  // A value longer than four bytes fails with ERROR_MORE_DATA, and a shorter one or another type
  // is caught by the checks after it, so a result is a real REG_DWORD.
  if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return std::nullopt;
  }
  return value;
}

void WriteStringValue(HKEY root, const std::string& key, const std::string& name,
                      const std::string& value) {
  Key k;
  // Opens the key, or creates it with the parents it lacks. The value is written only if that
  // worked, as k.h is not usable otherwise.
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | RegistryView(root),
                      nullptr, &k.h, nullptr) != ERROR_SUCCESS ||
      RegSetValueExA(k.h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write registry value " + key + "\\" + name);
  }
}

void WriteDwordValue(HKEY root, const std::string& key, const std::string& name, DWORD value) {
  Key k;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | RegistryView(root),
                      nullptr, &k.h, nullptr) != ERROR_SUCCESS ||
      RegSetValueExA(k.h, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof(value)) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write registry value " + key + "\\" + name);
  }
}

// The key is opened and not created, so removing a value never leaves a new empty key behind.
void DeleteValue(HKEY root, const std::string& key, const std::string& name) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS | RegistryView(root), &k.h) ==
      ERROR_SUCCESS) {
    RegDeleteValueA(k.h, name.c_str());
  }
}

// Writes the bytes exactly as given, embedded nulls included, and adds no terminator; unlike
// WriteStringValue, a caller who wants one puts it in `data`.
void WriteValue(HKEY root, const std::string& key, const std::string& name, DWORD type,
                const std::string& data) {
  Key k;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | RegistryView(root),
                      nullptr, &k.h, nullptr) != ERROR_SUCCESS ||
      RegSetValueExA(k.h, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size())) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write registry value " + key + "\\" + name);
  }
}

// Sorted, because the registry promises no order. Empty when the key cannot be opened; an unnamed
// default value, if set, is listed as an empty name.
std::vector<std::string> ValueNames(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // Set anew in each round, because RegEnumValueA replaces it with the length of the name found,
    // and a longer name after that would not fit.
    DWORD size = sizeof name;
    if (RegEnumValueA(k.h, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Counts direct children only. 0 means either no subkeys or no readable key; KeyExists tells the
// two apart.
DWORD SubkeyCount(HKEY root, const std::string& key) {
  Key k;
  DWORD subkeys = 0;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | RegistryView(root), &k.h) != ERROR_SUCCESS)
    return 0;
  RegQueryInfoKeyA(k.h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  return subkeys;
}

bool RecordExists() { return KeyExists(HKEY_LOCAL_MACHINE, kProductKey); }
void DeleteRecord() { DeleteKeyTree(HKEY_LOCAL_MACHINE, kProductKey); }

}  // namespace e2e
