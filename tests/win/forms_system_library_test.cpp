// Where the program's DLLs come from, with a stand-in mpr.dll (tools/planted_dll) planted beside
// this test program. ctest starts it with WINEDLLOVERRIDES preferring a native mpr.dll, which is
// what Windows does: by default Wine takes its own built-in copy, and a planted one would never
// be seen, whatever the program did.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "forms/system_library.h"
#include "tools/planted_dll/planted_dll.h"

#ifndef BSM_PLANTED_DLL_UNIX
#error "BSM_PLANTED_DLL_UNIX: the Unix path of the planted stand-in mpr.dll"
#endif

namespace {

constexpr char kMpr[] = "mpr.dll";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string ModulePath(HMODULE module) {
  char path[MAX_PATH * 4] = "";
  GetModuleFileNameA(module, path, sizeof path);
  return path;
}

std::string FolderOf(const std::string& path) {
  return Lower(path.substr(0, path.find_last_of('\\')));
}

std::string SystemFolder() {
  char dir[MAX_PATH * 4] = "";
  GetSystemDirectoryA(dir, sizeof dir);
  return Lower(dir);
}

bool LoadRecorded() { return GetFileAttributesA(kPlantedDllLog) != INVALID_FILE_ATTRIBUTES; }

class SystemLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string source = std::string("Z:") + BSM_PLANTED_DLL_UNIX;
    std::replace(source.begin(), source.end(), '/', '\\');
    planted_ = FolderOf(ModulePath(nullptr)) + "\\" + kMpr;
    ASSERT_TRUE(CopyFileA(source.c_str(), planted_.c_str(), FALSE)) << "cannot plant " << planted_;
    DeleteFileA(kPlantedDllLog);
    ASSERT_EQ(GetModuleHandleA(kMpr), nullptr)
        << "mpr.dll is loaded already: the test program imports it";
  }
  void TearDown() override {
    while (HMODULE loaded = GetModuleHandleA(kMpr)) {
      if (!FreeLibrary(loaded)) break;
    }
    DeleteFileA(planted_.c_str());
    DeleteFileA(kPlantedDllLog);
  }

  std::string planted_;
};

// Runs first: the restriction of the last test is for the rest of the process.
TEST_F(SystemLibrary, LoadsTheSystemsCopyWhereALoadByNameTakesThePlantedOne) {
  // The control: a plain load by name finds the planted copy, so the bench would catch it.
  HMODULE plain = LoadLibraryA(kMpr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Lower(ModulePath(plain)), Lower(planted_));
  EXPECT_TRUE(LoadRecorded());
  ASSERT_TRUE(FreeLibrary(plain));
  ASSERT_EQ(GetModuleHandleA(kMpr), nullptr);
  DeleteFileA(kPlantedDllLog);

  HMODULE system = forms::LoadSystemLibrary(kMpr);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(FolderOf(ModulePath(system)), SystemFolder());
  EXPECT_FALSE(LoadRecorded()) << "the planted mpr.dll was loaded";
  using GetConnectionFn = DWORD(WINAPI*)(LPCSTR, LPSTR, LPDWORD);
  EXPECT_NE(forms::ProcAddress<GetConnectionFn>(system, "WNetGetConnectionA"), nullptr);
  EXPECT_EQ(forms::ProcAddress<GetConnectionFn>(system, "NoSuchFunction"), nullptr);
  EXPECT_EQ(forms::ProcAddress<GetConnectionFn>(nullptr, "WNetGetConnectionA"), nullptr);
}

TEST_F(SystemLibrary, AfterTheRestrictionALoadByNameSkipsTheProgramsFolder) {
  forms::RestrictDllSearch();
  HMODULE loaded = LoadLibraryA(kMpr);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(FolderOf(ModulePath(loaded)), SystemFolder());
  EXPECT_FALSE(LoadRecorded()) << "the planted mpr.dll was loaded";
}

}  // namespace
