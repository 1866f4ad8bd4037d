// The directories an install creates for a typed destination, and its trailing backslash.
// Properties, for any destination:
// - no crash, no read past the input (ASan/UBSan);
// - the list ends with the destination itself; before it, folders on the way there: leading
//   pieces of the destination, each ending with a backslash, past the drive root (four
//   characters or more), shortest first;
// - no level is skipped: between one folder and the next, and after the last, the destination
//   holds no further backslash (past the drive root);
// - the install directory ends with one backslash: the destination with at most one added,
//   and adding one again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/install_plan.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Positions [from, to) of `s` hold no backslash.
bool NoBackslash(const std::string& s, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < s.size(); ++i) {
    if (s[i] == '\\') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string destination(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> dirs = bsm::DirectoriesToCreate(destination);

  BSM_FUZZ_CHECK(!dirs.empty());
  BSM_FUZZ_CHECK(dirs.back() == destination);
  // The drive root ("c:\") is three characters and is never made.
  std::size_t reached = 3;
  for (std::size_t i = 0; i + 1 < dirs.size(); ++i) {
    const std::string& dir = dirs[i];
    BSM_FUZZ_CHECK(dir.size() >= 4);
    BSM_FUZZ_CHECK(dir.size() > reached);  // shortest first
    BSM_FUZZ_CHECK(dir.back() == '\\');
    BSM_FUZZ_CHECK(destination.compare(0, dir.size(), dir) == 0);
    BSM_FUZZ_CHECK(NoBackslash(destination, reached, dir.size() - 1));
    reached = dir.size();
  }
  BSM_FUZZ_CHECK(NoBackslash(destination, reached, destination.size()));

  const std::string installDir = bsm::WithTrailingBackslash(destination);
  BSM_FUZZ_CHECK(!installDir.empty() && installDir.back() == '\\');
  BSM_FUZZ_CHECK(installDir.compare(0, destination.size(), destination) == 0);
  BSM_FUZZ_CHECK(installDir.size() <= destination.size() + 1);
  BSM_FUZZ_CHECK(bsm::WithTrailingBackslash(installDir) == installDir);
  return 0;
}
