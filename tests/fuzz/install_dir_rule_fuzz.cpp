// The install-directory rule on any stored "UninstallString".
// Properties, for any value:
// - no crash;
// - the rule never yields a path outside the value: the directory is a leading piece of the
//   quoted path (quoted value) or of the value itself (unquoted), read with "\" for every "/";
// - the directory holds no "/", and is empty or ends with a backslash;
// - quoted: the quoted path holds no separator past the directory, and one before it whenever
//   a directory is named;
// - unquoted: at least the 12 characters of "setup.exe /u" are left over, else nothing is
//   named; a directory followed by "setup.exe /u" (as older copies recorded it) reads back as
//   that directory, and a text that does not end with a separator names none (a "/" right
//   after a blank starts a switch and is no separator);
// - the game to play is the directory followed by "bsmw.exe", and none when no directory is
//   named;
// - what the install writes for a directory reads back as that directory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/paths.h"
#include "core/install_record_rules.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::string dir = bsm::InstallDirFromRecord(value);

  const std::optional<std::string> target = bsm::PlayTargetFromRecord(value);
  BSM_FUZZ_CHECK(dir.empty() ? !target : target == dir + "bsmw.exe");
  BSM_FUZZ_CHECK(dir.find('/') == std::string::npos);
  BSM_FUZZ_CHECK(dir.empty() || dir.back() == '\\');

  if (!value.empty() && value[0] == '"') {
    const std::size_t close = value.find('"', 1);
    const std::string path =
        value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    BSM_FUZZ_CHECK(StartsWith(bsm::WithBackslashes(path), dir));
    const std::size_t last = bsm::LastSeparator(path);
    BSM_FUZZ_CHECK(last == std::string::npos || last < dir.size());
    BSM_FUZZ_CHECK((last == std::string::npos) == dir.empty());
  } else {
    BSM_FUZZ_CHECK(StartsWith(bsm::WithBackslashes(value), dir));
    BSM_FUZZ_CHECK(dir.empty() || dir.size() + 12 <= value.size());
    if (!value.empty()) {
      const std::string older = bsm::InstallDirFromRecord(value + "setup.exe /u");
      if (bsm::LastSeparator(value) == value.size() - 1) {
        BSM_FUZZ_CHECK(older == bsm::WithBackslashes(value));
      } else {
        BSM_FUZZ_CHECK(older.empty());
      }
    }
  }

  // What the install writes reads back as the directory it was written for. Directory names
  // cannot hold a double quote, so the input is taken without them.
  std::string installDir;
  for (const char ch : value) {
    if (ch != '"') installDir += ch;
  }
  installDir += '\\';
  BSM_FUZZ_CHECK(bsm::InstallDirFromRecord(bsm::UninstallCommandFor(installDir)) ==
                 bsm::WithBackslashes(installDir));
  return 0;
}
