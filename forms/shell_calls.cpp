#include "forms/shell_calls.h"

#include "forms/system_library.h"

namespace forms {

namespace {

// Each DLL is loaded once, at the first call into it; function-local statics are initialised
// once even if two threads get there together.
HMODULE Shell32() {
  static const HMODULE module = LoadSystemLibrary("shell32.dll");
  return module;
}

HMODULE Ole32() {
  static const HMODULE module = LoadSystemLibrary("ole32.dll");
  return module;
}

// What a call answers when its DLL or the function could not be found.
const HRESULT kMissing = HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);

}  // namespace

namespace shell {

HINSTANCE Execute(HWND owner, const char* verb, const char* file, const char* parameters,
                  const char* directory, int show) {
  static const auto fn = ProcAddress<decltype(&::ShellExecuteA)>(Shell32(), "ShellExecuteA");
  if (!fn) return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_DLLNOTFOUND));
  return fn(owner, verb, file, parameters, directory, show);
}

HRESULT GetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path) {
  static const auto fn =
      ProcAddress<decltype(&::SHGetKnownFolderPath)>(Shell32(), "SHGetKnownFolderPath");
  if (!fn) {
    *path = nullptr;
    return kMissing;
  }
  return fn(id, flags, token, path);
}

std::string KnownFolder(REFKNOWNFOLDERID id, DWORD flags) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(GetKnownFolderPath(id, flags, nullptr, &path))) {
    const int size = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (size > 1) {
      folder.resize(static_cast<size_t>(size));
      WideCharToMultiByte(CP_ACP, 0, path, -1, folder.data(), size, nullptr, nullptr);
      folder.resize(static_cast<size_t>(size) - 1);
    }
  }
  forms::com::TaskMemFree(path);  // also after a failure, as the call asks
  return folder;
}

void ChangeNotify(LONG event, UINT flags, const void* item1, const void* item2) {
  static const auto fn = ProcAddress<decltype(&::SHChangeNotify)>(Shell32(), "SHChangeNotify");
  if (fn) fn(event, flags, item1, item2);
}

}  // namespace shell

namespace com {

HRESULT Initialize() {
  static const auto fn = ProcAddress<decltype(&::CoInitialize)>(Ole32(), "CoInitialize");
  return fn ? fn(nullptr) : kMissing;
}

void Uninitialize() {
  static const auto fn = ProcAddress<decltype(&::CoUninitialize)>(Ole32(), "CoUninitialize");
  if (fn) fn();
}

HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  static const auto fn = ProcAddress<decltype(&::CoCreateInstance)>(Ole32(), "CoCreateInstance");
  if (!fn) {
    *object = nullptr;
    return kMissing;
  }
  return fn(clsid, outer, context, iid, object);
}

void TaskMemFree(void* memory) {
  static const auto fn = ProcAddress<decltype(&::CoTaskMemFree)>(Ole32(), "CoTaskMemFree");
  if (fn) fn(memory);
}

}  // namespace com

}  // namespace forms
