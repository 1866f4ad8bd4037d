/*
 * Decides which files the sample CD holds and makes up the bytes of those with no real content.
 * CdLayout walks the manifest of both editions and setup sizes, turns each entry into a CD path,
 * lets FileFor choose where its content comes from, and checks the finished list for clashing
 * names. CdFolders works on that list, PlaceholderBytes on a path and a size. Nothing is kept
 * between calls: placeholder sizes and noise follow from a hash of the path.
 */
#include "tools/mkcd/cd_layout.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>

#include "core/text.h"
#include "core/manifest.h"

namespace mkcd {
namespace {

constexpr char kDirectX[] = "directx/dxsetup.exe";
constexpr char kAutorun[] = "autorun.inf";

constexpr char kReadmeText[] =
    "Brassmoor\r\n"
    "=========\r\n"
    "\r\n"
    "This is the sample CD that the setup program is built and tested with.\r\n"
    "Apart from setup.exe, the files on it only stand in for the game's: they have\r\n"
    "the game's names and sizes of the right order, and their content is filler.\r\n"
    "bsmw.exe and directx\\dxsetup.exe record each start and end at once.\r\n"
    "\r\n"
    "To install, run setup.exe from the root of the CD.\r\n";

constexpr char kWalkThroughText[] =
    "Brassmoor demo - walk through\r\n"
    "=============================\r\n"
    "\r\n"
    "1. Found a trading house in the harbour.\r\n"
    "2. Build a plant and a lab, and hire staff.\r\n"
    "3. Keep an eye on your rivals and on the annual report.\r\n";

constexpr char kAutorunText[] =
    "[autorun]\r\n"
    "open=setup.exe\r\n"
    "icon=setup.exe\r\n";

// Byte ranges per kind of file, so the CD weighs about what the game's did: the music carries
// most of it, the pictures and sounds are many and small.
struct SizeRange {
  const char* extension;
  // A size is at least low and stays below high, so high must be the larger: PlaceholderSize takes
  // a remainder by their difference.
  std::uint64_t low, high;
};
constexpr std::uint64_t kKiB = 1024;
constexpr SizeRange kSizes[] = {
    {"wav", 1400 * kKiB, 2200 * kKiB},
    {"vid", 1500 * kKiB, 2500 * kKiB},
    {"kvd", 300 * kKiB, 500 * kKiB},
    {"dll", 40 * kKiB, 160 * kKiB},
    {"wmp", 60 * kKiB, 180 * kKiB},
    {"pcx", 24 * kKiB, 120 * kKiB},
    {"fdt", 16 * kKiB, 48 * kKiB},
    {"rgn", 4 * kKiB, 24 * kKiB},
    {"sfx", 4 * kKiB, 48 * kKiB},
    {"qmr", 8 * kKiB, 24 * kKiB},
    {"ico", 766, 767},
};
constexpr SizeRange kOtherSize = {"", 8 * kKiB, 32 * kKiB};

// FNV-1a: a stable hash, the same on every platform and run.
std::uint64_t Hash(const std::string& s) {
  std::uint64_t h = 14695981039346656037ull;
  // Unsigned bytes keep a character above 127 from being sign-extended before the XOR, which would
  // make the hash depend on the platform's char.
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The lowered path serves both the table and the hash, so letter case changes neither.
// "Music/THEMEMUS.WAV" gives "wav", hence 1400 KiB plus the hash modulo 800 KiB; "ico" has a span
// of one, so it comes out as 766 bytes.
std::uint64_t PlaceholderSize(const std::string& path) {
  const std::string name = bsm::Lower(path);
  const auto dot = name.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  SizeRange range = kOtherSize;
  for (const SizeRange& r : kSizes) {
    if (ext == r.extension) range = r;
  }
  return range.low + Hash(name) % (range.high - range.low);
}

CdFile FileFor(const std::string& path) {
  CdFile f;
  f.path = path;
  if (path == bsm::kGameExe) {
    f.source = Source::GameStub;
  } else if (path == bsm::kSetupExe) {
    f.source = Source::Setup;
  } else if (path == bsm::kReadmeFile) {
    f.source = Source::Text;
    f.text = kReadmeText;
  } else if (path == bsm::kWalkThroughFile) {
    f.source = Source::Text;
    f.text = kWalkThroughText;
  } else {
    f.size = PlaceholderSize(path);
  }
  return f;
}

}  // namespace

std::string ToCdPath(const std::string& entry) {
  std::string path = entry;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::vector<CdFile> CdLayout() {
  std::vector<CdFile> layout;
  std::set<std::string> seen;
  for (bool isDemo : {true, false}) {
    for (bool minimumSetup : {false, true}) {
      for (const std::string& entry : bsm::Manifest(isDemo, minimumSetup)) {
        const std::string path = ToCdPath(entry);
        // The first appearance fixes a file's place in the list; later passes add only paths not
        // yet seen.
        if (seen.insert(path).second) layout.push_back(FileFor(path));
      }
    }
  }
  CdFile directX;
  directX.path = kDirectX;
  directX.source = Source::DirectXStub;
  layout.push_back(directX);
  CdFile autorun;
  autorun.path = kAutorun;
  autorun.source = Source::Text;
  autorun.text = kAutorunText;
  layout.push_back(autorun);
  CdFile label;
  label.path = kLabelFile;
  label.source = Source::Text;
  // mkcd.cpp reads this line back to recognise a folder it may refresh.
  label.text = std::string(kVolumeId) + "\n";
  layout.push_back(label);

  // Windows would see two such names as one file, or one folder under two spellings.
  std::map<std::string, std::string> byFoldedName;
  for (const CdFile& f : layout) {
    std::string prefix;
    // Each leading part of a path is entered in turn: "ads/BILL1.PCX" enters "ads", then the
    // whole. A repeat passes only as a folder spelled as before, so "Ads/" after "ads/" throws,
    // and so does a file listed twice.
    for (std::size_t at = 0; at != std::string::npos;) {
      const auto slash = f.path.find('/', at);
      prefix = f.path.substr(0, slash);
      const auto [it, added] = byFoldedName.emplace(bsm::Lower(prefix), prefix);
      const bool sameFolder = slash != std::string::npos && it->second == prefix;
      if (!added && !sameFolder) {
        throw std::logic_error("\"" + prefix + "\" and \"" + it->second +
                               "\" name the same file on the CD");
      }
      at = slash == std::string::npos ? slash : slash + 1;
    }
  }
  return layout;
}

std::vector<std::string> CdFolders(const std::vector<CdFile>& layout) {
  std::vector<std::string> folders;
  for (const CdFile& f : layout) {
    // Cutting at each slash from the left puts parents first: "a/b/c" yields "a", then "a/b".
    for (auto slash = f.path.find('/'); slash != std::string::npos;
         slash = f.path.find('/', slash + 1)) {
      const std::string folder = f.path.substr(0, slash);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(folder);
      }
    }
  }
  return folders;
}

std::string PlaceholderBytes(const std::string& path, std::uint64_t size) {
  // A readable head names the file; the rest is xorshift noise seeded by the path.
  std::string bytes = "Brassmoor sample CD: " + path + "\r\n";
  // A size below the head's length cuts the head short and the loop adds nothing: size 5 leaves
  // "Brass".
  const std::size_t head = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(size));
  bytes.resize(static_cast<std::size_t>(size));
  // Xorshift never leaves a zero state, so the low bit is forced on.
  std::uint64_t state = Hash(path) | 1;
  for (std::size_t i = head; i < bytes.size(); ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    bytes[i] = static_cast<char>(state >> 56);
  }
  return bytes;
}

}  // namespace mkcd
