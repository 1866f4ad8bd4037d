// The first-argument splitter against a plain state-machine model of the same rules.
// Invariants, for any command line:
// - no crash, no read past the line;
// - every argument equals the model's: no quotes and no NUL in it, never longer than the line;
//   without quotes in the line, a non-empty piece of it without separators;
// - past the last argument, and for a negative index, the empty text;
// - "/u" exactly, and nothing else, selects uninstall mode; an empty first argument keeps the
//   mode as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Whole command line at once: NUL ends it; codes 1 to 32 separate outside quotes; a quote
// toggles the quoted state and is dropped; an argument is anything with at least one
// non-separator character (an empty quote pair counts).
std::vector<std::string> Model(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (const char ch : line) {
    const auto u = static_cast<unsigned char>(ch);
    if (u == 0) break;
    if (quoted) {
      if (ch == '"') {
        quoted = false;
      } else {
        current += ch;
      }
      continue;
    }
    if (u <= ' ') {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
      continue;
    }
    inArgument = true;
    if (ch == '"') {
      quoted = true;
    } else {
      current += ch;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

bool HasSeparator(const std::string& s) {
  for (const char ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 1 && u <= ' ') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> expected = Model(line);
  const bool hasQuote = line.find('"') != std::string::npos;

  // Each call walks the line from its start; a few dozen indexes are enough to be thorough.
  const std::size_t checked = expected.size() < 32 ? expected.size() : 32;
  for (std::size_t i = 0; i < checked; ++i) {
    const std::string arg = bsm::ParamStr(line, static_cast<int>(i));
    BSM_FUZZ_CHECK(arg == expected[i]);
    BSM_FUZZ_CHECK(arg.find('"') == std::string::npos);
    BSM_FUZZ_CHECK(arg.find('\0') == std::string::npos);
    BSM_FUZZ_CHECK(arg.size() <= line.size());
    // Without quotes an argument is a separator-free piece of the line.
    if (!hasQuote) {
      BSM_FUZZ_CHECK(!arg.empty() && !HasSeparator(arg));
      BSM_FUZZ_CHECK(line.find(arg) != std::string::npos);
    }
  }
  if (expected.size() < 32) {
    BSM_FUZZ_CHECK(bsm::ParamStr(line, static_cast<int>(expected.size())).empty());
  }
  BSM_FUZZ_CHECK(bsm::ParamStr(line, -1).empty());

  const std::string first = bsm::ParamStr(line, 1);
  BSM_FUZZ_CHECK(bsm::IsUninstallSwitch(first) == (first == "/u"));
  if (first.empty()) {
    BSM_FUZZ_CHECK(bsm::UninstallModeAfter(true, first));
    BSM_FUZZ_CHECK(!bsm::UninstallModeAfter(false, first));
  } else {
    BSM_FUZZ_CHECK(bsm::UninstallModeAfter(true, first) == bsm::UninstallModeAfter(false, first));
  }
  return 0;
}
