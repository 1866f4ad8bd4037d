// What the sample CD holds: every file of the game's manifest in all editions and setup sizes,
// with its exact letter case, plus the DirectX installer, autorun.inf and the volume label.
// Platform-free and deterministic: the same layout and the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkcd {

inline constexpr char kVolumeId[] = "BRASSMOOR";
// Wine reads a drive's volume label from this file at its root; it has no place on a real disc.
inline constexpr char kLabelFile[] = ".windows-label";

enum class Source {
  Placeholder,  // stand-in bytes of a realistic size (PlaceholderBytes)
  Text,         // the text held in CdFile::text
  Setup,        // the setup.exe given to the maker
  GameStub,     // the stub standing in for the game (bsmw.exe)
  DirectXStub,  // the stub standing in for the DirectX installer (dxsetup.exe)
};

struct CdFile {
  std::string path;  // relative, '/'-separated, letter case as the manifest writes it
  Source source = Source::Placeholder;
  std::uint64_t size = 0;  // Placeholder only
  std::string text;        // Text only
};

// Every file of the CD, manifest entries first in copy order (the union of both editions and
// both setup sizes), then the files outside the manifest. Throws std::logic_error when two
// entries would name the same file on a disk that ignores letter case.
std::vector<CdFile> CdLayout();

// The folders the layout needs, each once, parents before children ("ads", "Music", ...).
std::vector<std::string> CdFolders(const std::vector<CdFile>& layout);

// The stand-in content of a placeholder: `size` bytes that depend only on the path.
std::string PlaceholderBytes(const std::string& path, std::uint64_t size);

// A manifest entry ("ads\BILL1.PCX") as a CD path ("ads/BILL1.PCX").
std::string ToCdPath(const std::string& entry);

}  // namespace mkcd
