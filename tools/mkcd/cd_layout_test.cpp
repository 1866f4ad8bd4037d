/*
 * Checks the CD's file list against the manifest it is built from, then its fixed names, texts,
 * folder order and total weight, and last the placeholder bytes. Each layout test builds its own
 * list through CdLayout. Find compares exact paths, so a difference in letter case counts as a
 * missing file.
 */
#include "tools/mkcd/cd_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/manifest.h"

namespace mkcd {
namespace {

// The pointer refers into `layout` and is good only while that vector lives unchanged; null means
// no such path.
const CdFile* Find(const std::vector<CdFile>& layout, const std::string& path) {
  const auto it =
      std::find_if(layout.begin(), layout.end(), [&](const CdFile& f) { return f.path == path; });
  return it == layout.end() ? nullptr : &*it;
}

// The install copies from the CD by the manifest's names; whatever edition or setup size is
// built, each entry must lie on the CD under exactly that name, and only once.
TEST(CdLayout, HoldsEveryManifestEntryOnceWithItsLetterCase) {
  const std::vector<CdFile> layout = CdLayout();
  for (bool isDemo : {true, false}) {
    for (bool minimumSetup : {true, false}) {
      for (const std::string& entry : bsm::Manifest(isDemo, minimumSetup)) {
        const std::string path = ToCdPath(entry);
        EXPECT_EQ(std::count_if(layout.begin(), layout.end(),
                                [&](const CdFile& f) { return f.path == path; }),
                  1)
            << entry << " (demo " << isDemo << ", minimum " << minimumSetup << ")";
      }
    }
  }
  // The manifest's own spelling must be there, and the all-capitals one must not.
  EXPECT_NE(Find(layout, "ads/Bill6.PCX"), nullptr);
  EXPECT_EQ(Find(layout, "ads/BILL6.PCX"), nullptr);
}

TEST(CdLayout, RealProgramsAndTextsWhereTheProgramLooksForThem) {
  const std::vector<CdFile> layout = CdLayout();
  struct Case {
    const char* path;
    Source source;
  } const cases[] = {
      {"setup.exe", Source::Setup},
      {"bsmw.exe", Source::GameStub},
      {"directx/dxsetup.exe", Source::DirectXStub},
      {"readme.txt", Source::Text},
      {"walk.txt", Source::Text},
      {"autorun.inf", Source::Text},
      {".windows-label", Source::Text},
      {"Music/THEMEMUS.WAV", Source::Placeholder},
  };
  for (const Case& c : cases) {
    const CdFile* f = Find(layout, c.path);
    // Stops the test at a missing file; the look-ups after the loop dereference Find's result
    // unchecked and rely on this.
    ASSERT_NE(f, nullptr) << c.path;
    EXPECT_EQ(f->source, c.source) << c.path;
  }
  EXPECT_EQ(Find(layout, "autorun.inf")->text, "[autorun]\r\nopen=setup.exe\r\nicon=setup.exe\r\n");
  EXPECT_EQ(Find(layout, ".windows-label")->text, "BRASSMOOR\n");
  EXPECT_NE(Find(layout, "walk.txt")->text, "");
}

TEST(CdLayout, FoldersKeepTheCaseTheEntriesUse) {
  // Folders come in order of first use; directx is last because its file is added after the
  // manifest's.
  EXPECT_EQ(CdFolders(CdLayout()), (std::vector<std::string>{"ads", "Music", "sfx", "directx"}));
}

// The install tests copy the CD many times: it should weigh what the game did, no more.
TEST(CdLayout, FullSetupWeighsAboutThirtyMegabytes) {
  const std::vector<CdFile> layout = CdLayout();
  std::uint64_t full = 0, minimum = 0;
  for (const std::string& entry : bsm::Manifest(false, false)) {
    // Only placeholders carry a size, so programs and texts count as 0 here.
    full += Find(layout, ToCdPath(entry))->size;
  }
  for (const std::string& entry : bsm::Manifest(false, true)) {
    minimum += Find(layout, ToCdPath(entry))->size;
  }
  // Shifting by 20 turns MiB into bytes: 24u << 20 is 25165824.
  EXPECT_GT(full, 24u << 20);
  EXPECT_LT(full, 34u << 20);
  EXPECT_LT(minimum, full - (15u << 20));  // the music is the bulk
}

TEST(PlaceholderBytes, ExactSizeSameBytesEachRunDifferentPerFile) {
  // 0 and 5 are shorter than the readable head, which must then be cut; 70000 runs far into the
  // noise.
  for (std::uint64_t size : {0u, 5u, 766u, 70000u}) {
    EXPECT_EQ(PlaceholderBytes("ads/BILL1.PCX", size).size(), size);
  }
  EXPECT_EQ(PlaceholderBytes("ads/BILL1.PCX", 4096), PlaceholderBytes("ads/BILL1.PCX", 4096));
  EXPECT_NE(PlaceholderBytes("ads/BILL1.PCX", 4096), PlaceholderBytes("ads/BILL2.PCX", 4096));
}

}  // namespace
}  // namespace mkcd
