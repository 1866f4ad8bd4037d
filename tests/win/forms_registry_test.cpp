// The registry wrapper against the real registry: roots, key paths, string values, the errors
// it raises and key deletion. Every test works below a key of its own, removed afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <functional>
#include <string>

#include "forms/registry.h"
#include "forms_test_support.h"

namespace {

using forms::ERegistryException;
using forms::TRegistry;
using forms_test::DescribedCase;

// Below HKCU or HKLM, without the leading "\".
const std::string kTestKey = "Software\\BsmFormsTest-" + std::to_string(GetCurrentProcessId());
// The leading backslash makes OpenKey start at the root key. The raw API helpers take kTestKey,
// because RegOpenKeyExA wants a path without it.
const std::string kRooted = "\\" + kTestKey;

// Opens the key through the API and not through TRegistry, so the wrapper is not checked against
// itself. A key that exists but refuses KEY_READ also counts as absent.
bool KeyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The raw value: false when it is missing.
bool RawValue(HKEY root, const std::string& path, const std::string& name, DWORD* type,
              std::string* data) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  // The first query passes no buffer and fetches the type and the size in bytes; the second fills
  // a string of that size. The bytes are kept as stored, so a terminating null stays in `data`.
  LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    data->assign(size, '\0');
    rc = RegQueryValueExA(key, name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(&(*data)[0]),
                          &size);
    // The second query writes the number of bytes it delivered back into `size`, and the string is
    // cut to that.
    data->resize(size);
  }
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// Creates every missing level of `path` and stores the bytes as given. The ASSERTs leave this
// helper alone: on failure the test is marked failed, but its caller runs on.
void PutRaw(HKEY root, const std::string& path, const std::string& name, DWORD type,
            const std::string& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  // The length is that of `bytes`, with nothing added for a terminating null. "abc" is stored as
  // three bytes, which is how a string without its null gets into the registry.
  ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class RegistryTest : public ::testing::Test {
 protected:
  // Clears away what a run that broke off may have left under the same process id, so each test
  // starts without the key.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    // The results are ignored, since the key is normally missing under at least one of the two
    // roots.
    RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kTestKey.c_str());
  }
};

TEST_F(RegistryTest, NewAccessorStartsAtCurrentUserWithNoKeyOpen) {
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  ASSERT_TRUE(reg.OpenKey(kRooted, true));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kTestKey));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kTestKey));
}

// Where OpenKey lands, with and without create, from a fresh accessor or one with a key open.
struct OpenCase {
  const char* what;
  const char* first;  // opened with create before the case's own open; "" for none
  const char* path;   // below the test key; a leading "\" is put before the test key's path
  bool create;
  bool opens;
  const char* landsAt;  // the key that exists afterwards, below the test key; "" for none
  const char* absent;   // a key that must not exist afterwards; "" for none
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

// RegistryTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class OpenKeyTest : public RegistryTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenKeyTest, OpensOrCreatesWhereThePathSays) {
  const OpenCase& c = GetParam();
  TRegistry reg;
  // This key stays open for the case's own open below, which is what a relative path is resolved
  // against and what a failed open has to close.
  if (*c.first) {
    ASSERT_TRUE(reg.OpenKey(kRooted + "\\" + c.first, true));
  }
  std::string path = c.path;
  // "\b" becomes kRooted + "\b" and starts at the root. "b" is passed on untouched, so with "a"
  // open it lands at "a\b" below the test key.
  if (!path.empty() && path[0] == '\\') path = kRooted + path;
  EXPECT_EQ(reg.OpenKey(path, c.create), c.opens);
  EXPECT_EQ(reg.CurrentKey() != nullptr, c.opens) << "a failed open leaves no key open";
  if (*c.landsAt) {
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kTestKey + "\\" + c.landsAt)) << c.what;
  }
  // Catches a key made in the wrong place: with "a" open, "\b" must create "b" and must not create
  // "a\b".
  if (*c.absent) {
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kTestKey + "\\" + c.absent)) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenKeyTest,
    ::testing::Values(
        OpenCase{"create nests several levels at once", "", "\\a\\b\\c", true, true, "a\\b\\c", ""},
        OpenCase{"leading backslash starts at the root although a key is open", "a", "\\b", true,
                 true, "b", "a\\b"},
        OpenCase{"no leading backslash is relative to the open key", "a", "b", true, true, "a\\b",
                 "b"},
        OpenCase{"without create a missing key does not open", "", "\\missing", false, false, "",
                 "missing"},
        OpenCase{"a failed open closes the key that was open", "a", "\\missing", false, false, "",
                 "missing"},
        OpenCase{"without create an existing key opens", "a", "\\a", false, true, "a", ""},
        OpenCase{"with create an existing key is simply opened", "a\\keep", "\\a", true, true,
                 "a\\keep", ""}),
    DescribedCase<OpenCase>::Name);

TEST_F(RegistryTest, WritesRegSzAndReadsItBack) {
  const std::string longText(600, 'x');  // longer than any fixed buffer
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kRooted, true));
  // All values go under one name, so each write replaces the one before. The empty text after a
  // longer one shows that nothing of the old value remains.
  for (const std::string& value :
       {std::string("C:\\Program Files\\Bsm\\setup.exe /u"), std::string(), longText}) {
    reg.WriteString("UninstallString", value);
    EXPECT_EQ(reg.ReadString("UninstallString"), value);
    DWORD type = 0;
    std::string raw;
    ASSERT_TRUE(RawValue(HKEY_CURRENT_USER, kTestKey, "UninstallString", &type, &raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The raw bytes are one longer than the text, so even the empty string is stored as a single
    // null byte.
    EXPECT_EQ(raw, value + '\0') << "stored with its terminating null";
  }
}

TEST_F(RegistryTest, WritesRegDwordInLittleEndianOrder) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kRooted, true));
  for (const DWORD value : {DWORD{0}, DWORD{1}, DWORD{0x12345678}, DWORD{0xFFFFFFFF}}) {
    reg.WriteInteger("EstimatedSize", value);
    DWORD type = 0;
    std::string raw;
    ASSERT_TRUE(RawValue(HKEY_CURRENT_USER, kTestKey, "EstimatedSize", &type, &raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    // The lowest byte comes first: 0x12345678 must be stored as 78 56 34 12. The shift binds
    // tighter than the mask, so the second byte is (value >> 8) & 0xFF = 0x56. The braces build a
    // string of exactly four chars, so 0 gives four null bytes and not an empty string.
    const std::string want = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF),
                              static_cast<char>(value >> 16 & 0xFF),
                              static_cast<char>(value >> 24 & 0xFF)};
    EXPECT_EQ(raw, want) << value;
  }
}

// Values put there by others, read through the wrapper.
struct ReadCase {
  const char* what;
  DWORD type;
  // Literals with a null are built with an explicit length, since a plain literal would end at the
  // first null. "D:\Games\x.exe" has 14 characters, so 15 takes in its terminator.
  std::string bytes;
  std::string expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class ReadStringTest : public RegistryTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadStringTest, GivesTheStoredText) {
  const ReadCase& c = GetParam();
  // This also creates the test key, which is why the open below succeeds without create.
  PutRaw(HKEY_CURRENT_USER, kTestKey, "Value", c.type, c.bytes);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kRooted, false));
  EXPECT_EQ(reg.ReadString("Value"), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ReadStringTest,
    ::testing::Values(ReadCase{"plain string", REG_SZ, std::string("D:\\Games\\x.exe\0", 15),
                               "D:\\Games\\x.exe"},
                      ReadCase{"expandable string is not expanded", REG_EXPAND_SZ,
                               std::string("%SystemRoot%\\x\0", 15), "%SystemRoot%\\x"},
                      ReadCase{"string stored without its null", REG_SZ, "abc", "abc"},
                      ReadCase{"empty string", REG_SZ, std::string("\0", 1), ""},
                      ReadCase{"string of zero bytes", REG_SZ, "", ""}),
    DescribedCase<ReadCase>::Name);

// A missing value and a missing open key both read as "" without an exception, so a caller cannot
// tell them from a stored empty string. A value of the wrong type raises instead, as the error
// cases show.
TEST_F(RegistryTest, MissingValueOrNoOpenKeyReadsAsEmptyText) {
  TRegistry reg;
  EXPECT_EQ(reg.ReadString("UninstallString"), "");  // no key open
  ASSERT_TRUE(reg.OpenKey(kRooted, true));
  EXPECT_EQ(reg.ReadString("UninstallString"), "");  // the key has no such value
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.ReadString("UninstallString"), "");
}

// Every error the wrapper raises, with its exact text.
struct ErrorCase {
  const char* what;
  // Gets a fresh accessor with no key open, and must itself bring about the state in which the
  // last call raises.
  std::function<void(TRegistry&)> act;
  const char* text;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class RegistryErrorTest : public RegistryTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RegistryErrorTest, RaisesERegistryExceptionWithTheValueName) {
  const ErrorCase& c = GetParam();
  // All three values are there for every case, each of a type ReadString refuses. The explicit
  // lengths keep the embedded nulls: four bytes for the DWORD, five for the list of "a" and "b"
  // with its closing null.
  PutRaw(HKEY_CURRENT_USER, kTestKey, "Count", REG_DWORD, std::string("\x07\0\0\0", 4));
  PutRaw(HKEY_CURRENT_USER, kTestKey, "Blob", REG_BINARY, "\x01\x02");
  PutRaw(HKEY_CURRENT_USER, kTestKey, "List", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
  TRegistry reg;
  try {
    c.act(reg);
    // Also reached when an ASSERT inside `act` fails, because that returns from the lambda alone;
    // such a case then reports two failures.
    ADD_FAILURE() << c.what << ": nothing was raised";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), c.text) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RegistryErrorTest,
    ::testing::Values(ErrorCase{"read of a DWORD",
                                [](TRegistry& r) {
                                  ASSERT_TRUE(r.OpenKey(kRooted, false));
                                  r.ReadString("Count");
                                },
                                "Invalid data type for 'Count'"},
                      ErrorCase{"read of binary data",
                                [](TRegistry& r) {
                                  ASSERT_TRUE(r.OpenKey(kRooted, false));
                                  r.ReadString("Blob");
                                },
                                "Invalid data type for 'Blob'"},
                      ErrorCase{"read of a multi-string",
                                [](TRegistry& r) {
                                  ASSERT_TRUE(r.OpenKey(kRooted, false));
                                  r.ReadString("List");
                                },
                                "Invalid data type for 'List'"},
                      ErrorCase{"write with no key ever opened",
                                [](TRegistry& r) { r.WriteString("UninstallString", "x"); },
                                "Failed to set data for 'UninstallString'"},
                      ErrorCase{"write after an open that failed",
                                [](TRegistry& r) {
                                  ASSERT_TRUE(r.OpenKey(kRooted, false));
                                  // The first open succeeded, so the write below would go through
                                  // if this failed open left that key open.
                                  ASSERT_FALSE(r.OpenKey(kRooted + "\\missing", false));
                                  r.WriteString("UninstallString", "x");
                                },
                                "Failed to set data for 'UninstallString'"},
                      ErrorCase{"DWORD write with no key ever opened",
                                [](TRegistry& r) { r.WriteInteger("NoRepair", 1); },
                                "Failed to set data for 'NoRepair'"},
                      ErrorCase{"write after CloseKey",
                                [](TRegistry& r) {
                                  ASSERT_TRUE(r.OpenKey(kRooted, false));
                                  r.CloseKey();
                                  r.WriteString("DisplayName", "x");
                                },
                                "Failed to set data for 'DisplayName'"},
                      ErrorCase{"write into a key deleted by someone else",
                                [](TRegistry& r) {
                                  ASSERT_TRUE(r.OpenKey(kRooted + "\\gone", true));
                                  // Deleted behind the accessor's back, which still holds its
                                  // handle. The error must therefore come from the write itself,
                                  // not from a check for an open key.
                                  ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER,
                                                           (kTestKey + "\\gone").c_str()),
                                            ERROR_SUCCESS);
                                  r.WriteString("DisplayName", "x");
                                },
                                "Failed to set data for 'DisplayName'"}),
    DescribedCase<ErrorCase>::Name);

TEST_F(RegistryTest, DeleteKeyRemovesTheKeyWithItsSubkeys) {
  // Several levels deep, since a plain RegDeleteKey refuses a key that has subkeys; DeleteKey has
  // to take the whole tree.
  PutRaw(HKEY_CURRENT_USER, kTestKey + "\\Brassmoor\\sub\\deeper", "v", REG_SZ, "x");
  PutRaw(HKEY_CURRENT_USER, kTestKey + "\\Brassmoor", "DisplayName", REG_SZ, "Brassmoor");
  PutRaw(HKEY_CURRENT_USER, kTestKey + "\\Other", "v", REG_SZ, "x");
  TRegistry reg;
  // As the uninstall run does it: the key itself is open while it is deleted by its full path.
  ASSERT_TRUE(reg.OpenKey(kRooted + "\\Brassmoor", false));
  EXPECT_TRUE(reg.DeleteKey(kRooted + "\\Brassmoor"));
  reg.CloseKey();
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kTestKey + "\\Brassmoor"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kTestKey + "\\Other")) << "its sibling stays";
  EXPECT_FALSE(reg.DeleteKey(kRooted + "\\Brassmoor")) << "a missing key reports failure";
}

TEST_F(RegistryTest, LocalMachineRootIsUsedForRootedPaths) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kRooted, true));  // under HKCU
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.RootKey(), HKEY_LOCAL_MACHINE);
  // Without this, a later relative path would still lead below HKEY_CURRENT_USER although RootKey
  // says otherwise.
  EXPECT_EQ(reg.CurrentKey(), nullptr) << "changing the root closes the key open under the old one";

  ASSERT_TRUE(reg.OpenKey(kRooted + "\\Uninstall\\Brassmoor", true));
  reg.WriteString("DisplayName", "Brassmoor");
  reg.CloseKey();
  DWORD type = 0;
  std::string raw;
  EXPECT_TRUE(RawValue(HKEY_LOCAL_MACHINE, kTestKey + "\\Uninstall\\Brassmoor", "DisplayName",
                       &type, &raw));
  // The test key itself exists under HKCU from the first open, so the check is for the subkey that
  // was made after the root changed.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kTestKey + "\\Uninstall"));

  TRegistry reader;
  // The root belongs to each accessor, and a new one starts at HKEY_CURRENT_USER.
  reader.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reader.OpenKey(kRooted + "\\Uninstall\\Brassmoor", false));
  EXPECT_EQ(reader.ReadString("DisplayName"), "Brassmoor");
  // Deletes the parent of the key the reader has open, so both levels must go.
  EXPECT_TRUE(reader.DeleteKey(kRooted + "\\Uninstall"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kTestKey + "\\Uninstall"));
}

// Gives the key `path` below HKCU the DACL `sddl`; its owner may always do that.
bool SetDacl(const std::string& path, const char* sddl) {
  HKEY key = nullptr;
  // WRITE_DAC is all that is asked for. The owner gets it even where the DACL does not grant it,
  // so a locked key can be opened up again.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS)
    return false;
  PSECURITY_DESCRIPTOR sd = nullptr;
  bool ok =
      ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr) &&
      RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
  // The conversion allocates the descriptor with LocalAlloc. If it failed, `sd` is still null and
  // LocalFree does nothing.
  LocalFree(sd);
  RegCloseKey(key);
  return ok;
}

// A key whose DACL grants read only, as much of the machine's registry is to a standard user:
// a reader gets in, a writer does not, and nothing can be created below it, not even where the
// system would let a new key through without asking the parent.
TEST_F(RegistryTest, RightsAreAskedAsTheCallerNeedsThem) {
  const std::string locked = kTestKey + "\\Locked";
  PutRaw(HKEY_CURRENT_USER, locked, "DisplayName", REG_SZ, std::string("Brassmoor", 10));
  // P keeps out the entries inherited from the parent, which would otherwise still grant writing.
  // The one entry left allows everyone (WD) to read the key (KR), and CI passes it on to subkeys.
  ASSERT_TRUE(SetDacl(locked, "D:P(A;CI;KR;;;WD)"));

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + locked));
  EXPECT_EQ(reg.LastOpenError(), ERROR_SUCCESS);
  EXPECT_EQ(reg.ReadString("DisplayName"), "Brassmoor");
  // The key is open, but its handle carries read rights alone, so the system refuses the write.
  EXPECT_THROW(reg.WriteString("DisplayName", "x"), ERegistryException);

  // OpenKeyReadOnly leaves the access for later opens as it was. The next OpenKey therefore asks
  // for full access and is refused, and the key open for reading is closed as well.
  EXPECT_EQ(reg.Access(), static_cast<REGSAM>(KEY_ALL_ACCESS));
  EXPECT_FALSE(reg.OpenKey("\\" + locked, false));
  EXPECT_EQ(reg.LastOpenError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  // Asking for less does not help, as the DACL grants no writing at all. With create the existing
  // key is refused too, and neither of the two missing levels below it is made.
  reg.SetAccess(KEY_SET_VALUE);
  EXPECT_FALSE(reg.OpenKey("\\" + locked, true));
  EXPECT_EQ(reg.LastOpenError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(reg.OpenKey("\\" + locked + "\\New\\Deeper", true));
  EXPECT_EQ(reg.LastOpenError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, locked + "\\New"));

  // Where the parent lets it, every missing level is made, with the access asked for.
  ASSERT_TRUE(reg.OpenKey(kRooted + "\\Open\\New\\Deeper", true));
  // The key was opened with KEY_SET_VALUE, set above, which is enough to write a value.
  reg.WriteString("DisplayName", "Brassmoor");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kTestKey + "\\Open\\New\\Deeper"));

  // Gives everyone full access (KA) and, without P, lets inherited entries back in, so that
  // TearDown can delete the key.
  EXPECT_TRUE(SetDacl(locked, "D:(A;CI;KA;;;WD)")) << "the owner could not open it up again";
}

}  // namespace
