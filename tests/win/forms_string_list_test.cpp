// The string list: order and duplicates, the bytes SaveToFile writes, and the error when the
// file cannot be created.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "forms/string_list.h"
#include "forms_test_support.h"

namespace {

using forms::TStringList;

// A fresh folder in the Windows temp folder, removed with what is in it.
class TempFolder {
 public:
  // The name is fixed within one process, so two of these alive at once would share a folder and
  // the first destroyed would empty it for both. GetTempPathA ends its path with a backslash, so
  // the name is appended directly.
  TempFolder() {
    char base[MAX_PATH] = {};
    GetTempPathA(sizeof base, base);
    path_ = std::string(base) + "bsm-strings-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  // RemoveDirectoryA takes only empty folders, so the entries go first, one level deep.
  ~TempFolder() {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((path_ + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string full = path_ + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveDirectoryA(full.c_str());
        } else {
          // DeleteFileA refuses a read-only file, so the attributes are cleared before it.
          SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileA(full.c_str());
        }
      } while (FindNextFileA(h, &found));
      // An open search handle can keep the folder in use, so it is closed before the folder is
      // removed.
      FindClose(h);
    }
    RemoveDirectoryA(path_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Returns the raw bytes, with CR LF untranslated. A file that cannot be opened gives "<missing>",
// which keeps it apart from an empty one. Sharing is for reading only, so a writer's handle still
// open also gives "<missing>".
std::string ReadAll(const std::string& path) {
  std::string data;
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) data.append(buffer, got);
  CloseHandle(h);
  return data;
}

TEST(StringListTest, KeepsOrderAndDuplicates) {
  TStringList list;
  EXPECT_EQ(list.Count(), 0);
  for (const char* s : {"setup.exe", "bsmw.exe", "setup.exe", ""}) list.Add(s);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0], "setup.exe");
  EXPECT_EQ(list[1], "bsmw.exe");
  EXPECT_EQ(list[2], "setup.exe");
  EXPECT_EQ(list[3], "");
}

// The description also names the test through CaseName, which keeps letters and digits only, so
// descriptions must still differ without blanks and punctuation.
struct SaveCase {
  const char* what;
  std::vector<std::string> lines;
  std::string bytes;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.what; }

class SaveToFileTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveToFileTest, WritesEachLineWithCrLf) {
  const SaveCase& c = GetParam();
  TempFolder dir;
  const std::string file = dir.Path() + "\\list.txt";
  // An older, longer file is replaced, not overwritten in part.
  TStringList old;
  // With its CR LF this makes 102 bytes, against 49 for the longest case below, so an old tail
  // left behind would show in the comparison.
  old.Add(std::string(100, 'o'));
  old.SaveToFile(file);

  TStringList list;
  for (const std::string& line : c.lines) list.Add(line);
  list.SaveToFile(file);
  EXPECT_EQ(ReadAll(file), c.bytes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Contents, SaveToFileTest,
    ::testing::Values(
        SaveCase{"internet shortcut",
                 {"[InternetShortcut]", "URL=http://www.example.com/"},
                 "[InternetShortcut]\r\nURL=http://www.example.com/\r\n"},
        SaveCase{"empty lines and blanks are kept", {"", " a b ", ""}, "\r\n a b \r\n\r\n"},
        SaveCase{"empty list gives an empty file", {}, ""},
        SaveCase{"8-bit characters pass unchanged", {"caf\xe9"}, "caf\xe9\r\n"}),
    forms_test::DescribedCase<SaveCase>::Name);

TEST(StringListTest, FileThatCannotBeCreatedRaisesEFCreateError) {
  TempFolder dir;
  const std::vector<std::string> paths = {
      dir.Path() + "\\missing\\list.txt",  // a folder that does not exist
      dir.Path(),                          // a folder, not a file
  };
  TStringList list;
  list.Add("x");
  for (const std::string& path : paths) {
    try {
      list.SaveToFile(path);
      // This records the failure without throwing, so the remaining path is still tried.
      ADD_FAILURE() << path << ": nothing was raised";
    } catch (const forms::EFCreateError& e) {
      // The message must repeat the path exactly as it was passed in.
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
    }
  }
}

}  // namespace
