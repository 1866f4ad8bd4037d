// The install-directory rule on any stored "UninstallString".
// Invariants, for any value:
// - no crash;
// - the rule never yields a path outside the value: the directory is a leading piece of the
//   quoted path (quoted value) or of the value itself (unquoted), read with "\" for every "/",
//   and ends with a backslash unless it is empty;
// - quoted: it ends at the quoted path's last separator; unquoted: it is the value less its
//   last 12 characters when that ends with a separator, or empty (also for 12 characters or
//   fewer); a "/" right after a blank starts a switch and is no separator;
// - the game to play is the directory followed by "bsmw.exe";
// - what the install writes for a directory reads back as that directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/paths.h"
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

  BSM_FUZZ_CHECK(bsm::PlayTargetFromRecord(value) == dir + bsm::kGameExe);
  BSM_FUZZ_CHECK(dir.find('/') == std::string::npos);
  BSM_FUZZ_CHECK(dir.empty() || dir.back() == '\\');

  if (!value.empty() && value[0] == '"') {
    // Quoted: a prefix of the quoted path that ends at its last separator.
    const std::size_t close = value.find('"', 1);
    const std::string path = value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    BSM_FUZZ_CHECK(StartsWith(bsm::WithBackslashes(path), dir));
    const std::size_t last = bsm::LastSeparator(path);
    BSM_FUZZ_CHECK(dir.size() == (last == std::string::npos ? 0 : last + 1));
  } else {
    // Unquoted: the value less its last 12 characters when that ends with a separator, or
    // nothing.
    const std::string cut = value.size() <= 12 ? std::string() : value.substr(0, value.size() - 12);
    if (cut.empty() || bsm::LastSeparator(cut) != cut.size() - 1) {
      BSM_FUZZ_CHECK(dir.empty());
    } else {
      BSM_FUZZ_CHECK(dir == bsm::WithBackslashes(cut));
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
