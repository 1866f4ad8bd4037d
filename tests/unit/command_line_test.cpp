#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace bsm {
namespace {

struct SplitCase {
  std::string commandLine;
  int index;
  std::string expected;
};

class ParamStrTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ParamStrTest, SplitsLikeTheRunTimeLibrary) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(ParamStr(c.commandLine, c.index), c.expected)
      << "command line [" << c.commandLine << "] index " << c.index;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParamStrTest,
    ::testing::Values(
        SplitCase{"setup.exe /u", 0, "setup.exe"}, SplitCase{"setup.exe /u", 1, "/u"},
        SplitCase{"setup.exe /u", 2, ""},
        // No argument at all.
        SplitCase{"setup.exe", 1, ""}, SplitCase{"", 0, ""}, SplitCase{"   ", 0, ""},
        // An unquoted program path with blanks splits at each blank.
        SplitCase{"C:\\Program Files\\Bsm\\setup.exe /u", 0, "C:\\Program"},
        SplitCase{"C:\\Program Files\\Bsm\\setup.exe /u", 1, "Files\\Bsm\\setup.exe"},
        SplitCase{"C:\\Program Files\\Bsm\\setup.exe /u", 2, "/u"},
        // Quotes group blanks and are dropped.
        SplitCase{"\"C:\\Program Files\\Bsm\\setup.exe\" /u", 0,
                  "C:\\Program Files\\Bsm\\setup.exe"},
        SplitCase{"\"C:\\Program Files\\Bsm\\setup.exe\" /u", 1, "/u"},
        SplitCase{"x a\"b c\"d e", 1, "ab cd"}, SplitCase{"x a\"b c\"d e", 2, "e"},
        SplitCase{"x \"/u\"", 1, "/u"}, SplitCase{"x \"\"/u", 1, "/u"},
        // A quote with no partner runs to the end, blanks included.
        SplitCase{"x \"a b  c", 1, "a b  c"}, SplitCase{"x \"a b  c", 2, ""},
        // An empty quoted pair is an argument of its own, and it is empty.
        SplitCase{"x \"\" /u", 1, ""}, SplitCase{"x \"\" /u", 2, "/u"},
        // Every character from code 1 to the blank separates; runs of them count once.
        SplitCase{"x\t/u", 1, "/u"}, SplitCase{std::string("x\x01/u"), 1, "/u"},
        SplitCase{"x\r\n/u", 1, "/u"}, SplitCase{"  x \t\x1f y  ", 1, "y"},
        // DEL and characters past 127 are ordinary characters.
        SplitCase{"x a\x7f"
                  "b",
                  1,
                  "a\x7f"
                  "b"},
        SplitCase{"x a\xa0"
                  "b",
                  1,
                  "a\xa0"
                  "b"},
        // A NUL ends the command line.
        SplitCase{std::string("x\0 /u", 5), 1, ""}, SplitCase{std::string("x /u\0z", 6), 1, "/u"},
        // Indexes out of range.
        SplitCase{"x /u", -1, ""}, SplitCase{"x /u", 7, ""}));

struct ModeCase {
  bool current;
  std::string firstArgument;
  bool expected;
};

class UninstallModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(UninstallModeTest, OnlyExactSlashUSetsIt) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(UninstallModeAfter(c.current, c.firstArgument), c.expected)
      << "current " << c.current << " argument [" << c.firstArgument << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallModeTest,
    ::testing::Values(ModeCase{false, "/u", true}, ModeCase{true, "/u", true},
                      ModeCase{false, "/U", false}, ModeCase{true, "/U", false},
                      ModeCase{false, "-u", false}, ModeCase{false, "u", false},
                      ModeCase{false, "/uninstall", false}, ModeCase{false, "/u ", false},
                      ModeCase{false, " /u", false}, ModeCase{true, "Files\\Bsm\\setup.exe", false},
                      // No argument: the mode keeps its value.
                      ModeCase{false, "", false}, ModeCase{true, "", true}));

TEST(CommandLine, UnquotedPathWithBlanksDoesNotEnterUninstallMode) {
  const std::string commandLine = "C:\\Program Files\\Bsm\\setup.exe /u";
  EXPECT_FALSE(UninstallModeAfter(false, ParamStr(commandLine, 1)));
  EXPECT_TRUE(UninstallModeAfter(false, ParamStr("\"C:\\Program Files\\Bsm\\setup.exe\" /u", 1)));
}

TEST(CommandLine, IsUninstallSwitchIsExact) {
  EXPECT_TRUE(IsUninstallSwitch("/u"));
  for (const char* other : {"", "/U", "-u", "u", "/uninstall", "/u\t", "\"/u\""}) {
    EXPECT_FALSE(IsUninstallSwitch(other)) << other;
  }
}

}  // namespace
}  // namespace bsm
