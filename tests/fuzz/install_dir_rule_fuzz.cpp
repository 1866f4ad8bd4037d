// The install-directory rule on any stored "UninstallString".
// Properties, for any value:
// - no crash;
// - the rule never yields a path outside the value: the directory is a leading piece of the
//   quoted path (quoted value) or of the value itself (unquoted);
// - quoted: the directory is empty or ends with a backslash, and the quoted path holds no
//   backslash past it (it ends at the path's last one);
// - unquoted: at least the 12 characters of "setup.exe /u" are left over, else nothing is
//   named; and a directory followed by "setup.exe /u" (as older copies recorded it) reads back
//   as that directory;
// - the game to play is the directory followed by "bsmw.exe";
// - what the install writes for a directory reads back as that directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "menu/install_record_rules.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::string dir = bsm::InstallDirFromRecord(value);

  BSM_FUZZ_CHECK(bsm::PlayTargetFromRecord(value) == dir + "bsmw.exe");

  if (!value.empty() && value[0] == '"') {
    const std::size_t close = value.find('"', 1);
    const std::string path =
        value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    BSM_FUZZ_CHECK(StartsWith(path, dir));
    BSM_FUZZ_CHECK(dir.empty() || dir.back() == '\\');
    BSM_FUZZ_CHECK(path.find('\\', dir.size()) == std::string::npos);
  } else {
    BSM_FUZZ_CHECK(StartsWith(value, dir));
    BSM_FUZZ_CHECK(dir.empty() || dir.size() + 12 <= value.size());
    if (!value.empty()) {
      BSM_FUZZ_CHECK(bsm::InstallDirFromRecord(value + "setup.exe /u") == value);
    }
  }

  // What the install writes reads back as the directory it was written for. Directory names
  // cannot hold a double quote, so the input is taken without them.
  std::string installDir;
  for (const char ch : value) {
    if (ch != '"') installDir += ch;
  }
  installDir += '\\';
  BSM_FUZZ_CHECK(bsm::InstallDirFromRecord(bsm::UninstallCommandFor(installDir)) == installDir);
  return 0;
}
