// The shell and COM calls load shell32 and ole32 at their first use, from the system folder, and
// then answer as the functions themselves do. This program imports neither DLL (nor does anything
// it links), so neither is loaded before the first call.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <wrl/client.h>

#include <string>

#include "forms/shell_calls.h"

namespace {

std::string LoadedFrom(const char* dll) {
  const HMODULE module = GetModuleHandleA(dll);
  if (!module) return {};
  char path[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  return std::string(path, length);
}

std::string SystemFile(const char* dll) {
  char folder[MAX_PATH] = "";
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  return std::string(folder, length) + "\\" + dll;
}

TEST(ShellCalls, LoadedAtFirstUseFromTheSystemFolderAndAnswering) {
  ASSERT_EQ(GetModuleHandleA("shell32.dll"), nullptr) << "shell32 is loaded before any call";
  ASSERT_EQ(GetModuleHandleA("ole32.dll"), nullptr) << "ole32 is loaded before any call";

  PWSTR path = nullptr;
  ASSERT_EQ(forms::shell::GetKnownFolderPath(FOLDERID_Windows, 0, nullptr, &path), S_OK);
  ASSERT_NE(path, nullptr);
  wchar_t windows[MAX_PATH] = L"";
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  EXPECT_EQ(CompareStringOrdinal(path, -1, windows, static_cast<int>(length), TRUE), CSTR_EQUAL);
  forms::com::TaskMemFree(path);
  EXPECT_EQ(_stricmp(LoadedFrom("shell32.dll").c_str(), SystemFile("shell32.dll").c_str()), 0)
      << LoadedFrom("shell32.dll");

  // A folder id the system does not know fails, leaving no path.
  path = reinterpret_cast<PWSTR>(1);
  const KNOWNFOLDERID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_TRUE(FAILED(forms::shell::GetKnownFolderPath(unknown, 0, nullptr, &path)));
  EXPECT_EQ(path, nullptr);
  forms::com::TaskMemFree(path);

  // A file that is not there: ShellExecute's own error, above 0 and at most 32.
  const INT_PTR result = reinterpret_cast<INT_PTR>(forms::shell::Execute(
      nullptr, "open", "C:\\no such folder\\no such file.exe", nullptr, nullptr, SW_HIDE));
  EXPECT_GT(result, 0);
  EXPECT_LE(result, 32);
}

TEST(ComCalls, ObjectsMadeInsideTheApartmentOnly) {
  Microsoft::WRL::ComPtr<IShellLinkA> link;
  // Outside an apartment COM refuses, and the pointer is left null.
  EXPECT_EQ(
      forms::com::CreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(link.GetAddressOf())),
      CO_E_NOTINITIALIZED);
  EXPECT_EQ(link, nullptr);
  EXPECT_EQ(_stricmp(LoadedFrom("ole32.dll").c_str(), SystemFile("ole32.dll").c_str()), 0)
      << LoadedFrom("ole32.dll");

  ASSERT_EQ(forms::com::Initialize(), S_OK);
  EXPECT_EQ(
      forms::com::CreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(link.GetAddressOf())),
      S_OK);
  EXPECT_NE(link, nullptr);
  link.Reset();
  forms::com::Uninitialize();
}

}  // namespace
