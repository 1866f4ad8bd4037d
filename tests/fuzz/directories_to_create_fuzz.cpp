// The directories an install creates for a typed destination, and its trailing backslash.
// Invariants, for any destination:
// - no crash, no read past the input (ASan/UBSan);
// - the list holds only prefixes of the destination that end at a backslash at position 4 or
//   later, one per such backslash, shortest first, then the destination itself;
// - the install directory is the destination with exactly one trailing backslash added when it
//   has none, and adding one again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "install/install_plan.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string destination(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> dirs = bsm::DirectoriesToCreate(destination);

  // Every backslash from position 4 on gives one prefix, then the destination itself.
  std::size_t backslashes = 0;
  for (std::size_t i = 3; i < destination.size(); ++i) {
    if (destination[i] == '\\') ++backslashes;
  }
  BSM_FUZZ_CHECK(dirs.size() == backslashes + 1);
  BSM_FUZZ_CHECK(dirs.back() == destination);
  std::size_t previous = 0;
  for (std::size_t i = 0; i + 1 < dirs.size(); ++i) {
    const std::string& dir = dirs[i];
    BSM_FUZZ_CHECK(dir.size() >= 4);
    BSM_FUZZ_CHECK(dir.size() > previous);  // shortest first
    BSM_FUZZ_CHECK(dir.back() == '\\');
    BSM_FUZZ_CHECK(destination.compare(0, dir.size(), dir) == 0);
    previous = dir.size();
  }

  const std::string installDir = bsm::WithTrailingBackslash(destination);
  BSM_FUZZ_CHECK(!installDir.empty() && installDir.back() == '\\');
  if (!destination.empty() && destination.back() == '\\') {
    BSM_FUZZ_CHECK(installDir == destination);
  } else {
    BSM_FUZZ_CHECK(installDir == destination + "\\");
  }
  BSM_FUZZ_CHECK(bsm::WithTrailingBackslash(installDir) == installDir);
  return 0;
}
