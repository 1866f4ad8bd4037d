// Lays out the sample CD in a folder and, on request, writes it as an ISO 9660 image.
//
//   mkcd --out DIR --setup SETUP_EXE --stubs STUB_DIR [--iso FILE]
//   mkcd --manifest demo|full
//
// The second form prints the files an edition installs (both setup sizes), one CD path a line,
// for checks of a CD or an image made elsewhere. STUB_DIR holds bsmw.exe and dxsetup.exe. Running
// it again refreshes DIR: every file is rewritten and whatever the layout does not name is removed,
// so a test that changed the CD gets the original back. Files are replaced by renaming, so a
// program still running from the CD keeps its old image.
//
// The image is reproducible when SOURCE_DATE_EPOCH is set (scripts/lib.sh sets the commit's
// time): every file and folder of the CD gets that time before xorriso reads them, and xorriso
// takes it for the volume's dates and id. xorriso sorts the tree by name, so the order in which
// the files were written does not matter.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/manifest.h"
#include "tools/mkcd/cd_layout.h"

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] =
    "usage: mkcd --out DIR --setup SETUP_EXE --stubs STUB_DIR [--iso FILE]\n"
    "  --out DIR        folder that receives the CD's files (created; refreshed if it holds a CD)\n"
    "  --setup FILE     the setup.exe to put on the CD\n"
    "  --stubs DIR      folder with the stubs bsmw.exe and dxsetup.exe\n"
    "  --iso FILE       also write the CD as an ISO 9660 image (Joliet, Rock Ridge)\n"
    "   or: mkcd --manifest demo|full   print the CD paths an edition installs\n";
constexpr char kTempSuffix[] = ".mkcd-new";

struct Options {
  fs::path out, setup, stubs;
  std::optional<fs::path> iso;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
    const fs::path value = argv[++i];
    if (arg == "--out") {
      o.out = value;
    } else if (arg == "--setup") {
      o.setup = value;
    } else if (arg == "--stubs") {
      o.stubs = value;
    } else if (arg == "--iso") {
      o.iso = value;
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  if (o.out.empty() || o.setup.empty() || o.stubs.empty()) {
    throw std::invalid_argument("--out, --setup and --stubs are required");
  }
  return o;
}

void RequireFile(const fs::path& p) {
  if (!fs::is_regular_file(p)) throw std::runtime_error("no such file: " + p.string());
}

// The folder is ours when it is empty or carries our volume label.
void RequireCdFolder(const fs::path& out) {
  if (!fs::exists(out)) return;
  if (!fs::is_directory(out)) throw std::runtime_error(out.string() + " is not a folder");
  if (fs::is_empty(out)) return;
  std::ifstream label(out / mkcd::kLabelFile);
  std::string id;
  std::getline(label, id);
  if (id != mkcd::kVolumeId) {
    throw std::runtime_error("refusing to refresh " + out.string() +
                             ": it is not empty and holds no sample CD (" + mkcd::kLabelFile +
                             " with " + mkcd::kVolumeId + ")");
  }
}

void ReplaceWith(const fs::path& target, const fs::path& fresh) {
  if (fs::is_directory(target)) fs::remove_all(target);
  fs::rename(fresh, target);
}

void WriteBytes(const fs::path& target, const std::string& bytes) {
  const fs::path fresh = target.string() + kTempSuffix;
  {
    std::ofstream f(fresh, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + fresh.string());
  }
  ReplaceWith(target, fresh);
}

void CopyFile(const fs::path& target, const fs::path& source) {
  const fs::path fresh = target.string() + kTempSuffix;
  fs::copy_file(source, fresh, fs::copy_options::overwrite_existing);
  ReplaceWith(target, fresh);
}

// Everything below `out` that the layout does not name, so that only the CD remains.
void RemoveStrays(const fs::path& out, const std::set<std::string>& keep) {
  std::vector<fs::path> strays;
  for (auto it = fs::recursive_directory_iterator(out); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string rel = it->path().lexically_relative(out).generic_string();
    if (!keep.count(rel)) {
      strays.push_back(it->path());
      if (it->is_directory()) it.disable_recursion_pending();
    }
  }
  for (const fs::path& p : strays) fs::remove_all(p);
}

std::uint64_t LayOut(const Options& o) {
  const std::vector<mkcd::CdFile> layout = mkcd::CdLayout();
  RequireCdFolder(o.out);
  fs::create_directories(o.out);

  std::set<std::string> keep;
  for (const std::string& folder : mkcd::CdFolders(layout)) {
    const fs::path dir = o.out / folder;
    if (fs::exists(dir) && !fs::is_directory(dir)) fs::remove(dir);
    fs::create_directory(dir);
    keep.insert(folder);
  }
  std::uint64_t total = 0;
  for (const mkcd::CdFile& f : layout) {
    const fs::path target = o.out / f.path;
    switch (f.source) {
      case mkcd::Source::Placeholder:
        WriteBytes(target, mkcd::PlaceholderBytes(f.path, f.size));
        break;
      case mkcd::Source::Text:
        WriteBytes(target, f.text);
        break;
      case mkcd::Source::Setup:
        CopyFile(target, o.setup);
        break;
      case mkcd::Source::GameStub:
        CopyFile(target, o.stubs / "bsmw.exe");
        break;
      case mkcd::Source::DirectXStub:
        CopyFile(target, o.stubs / "dxsetup.exe");
        break;
    }
    total += fs::file_size(target);
    keep.insert(f.path);
  }
  RemoveStrays(o.out, keep);
  return total;
}

// SOURCE_DATE_EPOCH, when it holds a number of seconds.
std::optional<time_t> SourceDateEpoch() {
  const char* value = std::getenv("SOURCE_DATE_EPOCH");
  if (!value || !*value) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long seconds = std::strtoll(value, &end, 10);
  if (*end || errno || seconds < 0) {
    throw std::runtime_error(std::string("SOURCE_DATE_EPOCH is no number of seconds: ") + value);
  }
  return static_cast<time_t>(seconds);
}

// Gives every file and folder below `cd`, and `cd` itself, the modification time `when`.
void SetAllTimes(const fs::path& cd, time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  auto set = [&](const fs::path& p) {
    if (utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
      throw std::runtime_error("cannot set the time of " + p.string() + ": " +
                               std::strerror(errno));
    }
  };
  for (const auto& entry : fs::recursive_directory_iterator(cd)) set(entry.path());
  set(cd);
}

// xorriso in its mkisofs guise, started with an argument vector: no shell, no quoting.
void WriteIso(const fs::path& cd, const fs::path& iso) {
  if (iso.has_parent_path()) fs::create_directories(iso.parent_path());
  fs::remove(iso);
  if (const auto when = SourceDateEpoch()) SetAllTimes(cd, *when);
  const std::vector<std::string> args = {
      "xorriso",       "-as", "mkisofs",      "-quiet", "-o", iso.string(),     "-V",
      mkcd::kVolumeId, "-J",  "-joliet-long", "-r",     "-m", mkcd::kLabelFile, cd.string()};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::cout.flush();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "mkcd: cannot run xorriso: %s (Debian package xorriso)\n",
                 std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("xorriso failed to write " + iso.string());
  }
}

}  // namespace

// The entries of both setup sizes of an edition, each once, as CD paths.
int PrintManifest(const std::string& edition) {
  if (edition != "demo" && edition != "full") {
    std::cerr << "mkcd: --manifest takes demo or full\n" << kUsage;
    return 2;
  }
  std::set<std::string> seen;
  for (const bool minimum : {true, false}) {
    for (const std::string& entry : bsm::Manifest(edition == "demo", minimum)) {
      const std::string path = mkcd::ToCdPath(entry);
      if (seen.insert(path).second) std::cout << path << "\n";
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--manifest") return PrintManifest(argv[2]);
  Options o;
  try {
    o = Parse(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "mkcd: " << e.what() << "\n" << kUsage;
    return 2;
  }
  try {
    RequireFile(o.setup);
    RequireFile(o.stubs / "bsmw.exe");
    RequireFile(o.stubs / "dxsetup.exe");
    const std::uint64_t bytes = LayOut(o);
    std::cout << "mkcd: sample CD in " << o.out.string() << " (" << bytes / (1024 * 1024)
              << " MiB)\n";
    if (o.iso) {
      WriteIso(o.out, *o.iso);
      std::cout << "mkcd: image " << o.iso->string() << " ("
                << fs::file_size(*o.iso) / (1024 * 1024) << " MiB)\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "mkcd: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
