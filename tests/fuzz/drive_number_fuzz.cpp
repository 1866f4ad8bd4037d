// The drive number of a path's first character, and the root of that drive.
// Properties, for any path (a second character, where there is one, serves as another path's
// first, to compare two):
// - no crash; the number fits in a byte and depends on the first character alone;
// - a letter names a drive, 1 to 26, the same in either case; nothing else names one;
// - two different letters name two different drives, in the alphabet's order; two different
//   characters other than case pairs never give the same number;
// - a drive root ("X:\") only for 1 to 26, whose number is that drive again and which counts
//   as a rooted directory; no root for any other number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/install_plan.h"
#include "tests/fuzz/fuzz_check.h"
#include "core/uninstall_plan.h"

namespace {

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
unsigned char Folded(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c;
}
char OtherCase(unsigned char c) { return static_cast<char>(IsLetter(c) ? c ^ 0x20 : c); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  const int number = bsm::DriveNumber(path);
  BSM_FUZZ_CHECK(number >= 0 && number <= 255);

  if (!path.empty()) {
    const auto first = static_cast<unsigned char>(path[0]);
    BSM_FUZZ_CHECK(bsm::DriveNumber(path.substr(0, 1)) == number);
    BSM_FUZZ_CHECK(bsm::DriveNumber(std::string(1, OtherCase(first)) + path.substr(1)) == number);
    BSM_FUZZ_CHECK(IsLetter(first) == (number >= 1 && number <= 26));
    if (path.size() >= 2) {
      const auto second = static_cast<unsigned char>(path[1]);
      const int other = bsm::DriveNumber(path.substr(1));
      BSM_FUZZ_CHECK((Folded(first) == Folded(second)) == (number == other));
      if (IsLetter(first) && IsLetter(second)) {
        BSM_FUZZ_CHECK((Folded(first) < Folded(second)) == (number < other));
      }
    }
  }

  const std::string root = bsm::DriveRoot(number);
  if (number >= 1 && number <= 26) {
    BSM_FUZZ_CHECK(root.size() == 3 && root[1] == ':' && root[2] == '\\');
    BSM_FUZZ_CHECK(root[0] >= 'A' && root[0] <= 'Z');
    BSM_FUZZ_CHECK(bsm::DriveNumber(root) == number);
    BSM_FUZZ_CHECK(bsm::IsRootedDirectory(root));
  } else {
    BSM_FUZZ_CHECK(root.empty());
  }
  return 0;
}
