// The drive number of a path's first character, and the root of that drive.
// Invariants, for any path:
// - no crash; the number fits in a byte and depends on the first character alone;
// - 1 to 26 exactly for the letters a-z and A-Z, in either case the same drive;
// - a drive root ("X:\") only for 1 to 26, whose number is that drive again and which counts
//   as a rooted directory; no root for any other number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "install/install_plan.h"
#include "tests/fuzz/fuzz_check.h"
#include "uninstall/uninstall_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  const int number = bsm::DriveNumber(path);
  BSM_FUZZ_CHECK(number >= 0 && number <= 255);

  if (!path.empty()) {
    // Only the first character counts.
    BSM_FUZZ_CHECK(bsm::DriveNumber(path.substr(0, 1)) == number);
    auto first = static_cast<unsigned char>(path[0]);
    const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
    if (first >= 'A' && first <= 'Z') first = static_cast<unsigned char>(first + ('a' - 'A'));
    BSM_FUZZ_CHECK((number + 96) % 256 == first);
    BSM_FUZZ_CHECK(letter == (number >= 1 && number <= 26));
  }

  const std::string root = bsm::DriveRoot(number);
  if (number >= 1 && number <= 26) {
    BSM_FUZZ_CHECK(root.size() == 3 && root[1] == ':' && root[2] == '\\');
    BSM_FUZZ_CHECK(root[0] == 'A' + number - 1);
    BSM_FUZZ_CHECK(bsm::DriveNumber(root) == number);
    BSM_FUZZ_CHECK(bsm::IsRootedDirectory(root));
  } else {
    BSM_FUZZ_CHECK(root.empty());
  }
  return 0;
}
