#include "core/file_name_pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace bsm {
namespace {

constexpr std::int64_t kKB = 1024;
constexpr std::int64_t kMB = 1024 * kKB;

TEST(FileNamePace, ExpectedTimeFollowsThePaceSoFar) {
  FileNamePace pace(1000);
  EXPECT_EQ(pace.ExpectedMs(1000, kMB), 0) << "nothing copied: no pace yet";
  pace.Copied(10 * kMB);
  EXPECT_EQ(pace.ExpectedMs(1000, kMB), 0) << "no time passed: no pace yet";
  EXPECT_DOUBLE_EQ(pace.ExpectedMs(1100, kMB), 10);  // 10 MB in 100 ms
  EXPECT_DOUBLE_EQ(pace.ExpectedMs(1100, 30 * kMB), 300);
  EXPECT_EQ(pace.ExpectedMs(1100, 0), 0);
}

// The decisions before a copy and during it, one moment each.
struct Moment {
  const char* what;
  double lastShownMs;  // < 0: nothing shown yet
  double nowMs;
  std::int64_t bytes;  // of the next file
  bool before;         // its name painted before its copy
  bool during;         // if not: painted during its copy, at nowMs
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.what; }

class FileNamePaceMoment : public ::testing::TestWithParam<Moment> {};

TEST_P(FileNamePaceMoment, Decides) {
  const Moment& m = GetParam();
  // The copy began at 0 and has copied 1 MB per 10 ms since.
  FileNamePace pace(0);
  if (m.lastShownMs >= 0) pace.Shown(m.lastShownMs);
  pace.Copied(static_cast<std::int64_t>(m.nowMs / 10 * kMB));
  EXPECT_EQ(pace.ShowBeforeCopy(m.nowMs, m.bytes), m.before) << m.what;
  EXPECT_EQ(pace.ShowDuringCopy(m.nowMs), m.during) << m.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNamePaceMoment,
    ::testing::Values(
        Moment{"the first file", -1, 0, kKB, true, true},
        Moment{"a small file soon after a paint", 200, 250, 10 * kKB, false, false},
        Moment{"a small file just before the interval is over", 200, 299.9, 10 * kKB, false, false},
        Moment{"a small file once the interval is over", 200, 300, 10 * kKB, true, true},
        Moment{"a file that will take just under half an interval", 200, 250, 4 * kMB + 900 * kKB,
               false, false},
        Moment{"a file that will take half an interval", 200, 250, 5 * kMB, true, false},
        Moment{"a big file right after a paint", 200, 200, 500 * kMB, true, false}),
    [](const ::testing::TestParamInfo<Moment>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST(FileNamePace, NamePaintedBeforeItsCopyIsNotPaintedAgainDuringIt) {
  FileNamePace pace(0);
  ASSERT_TRUE(pace.ShowBeforeCopy(0, kMB));
  pace.Shown(0);
  EXPECT_FALSE(pace.ShowDuringCopy(5000));
  pace.Copied(kMB);
  EXPECT_FALSE(pace.ShowBeforeCopy(1, 1)) << "the next, tiny file, a moment later";
  EXPECT_TRUE(pace.ShowDuringCopy(150)) << "which takes longer than the interval after all";
}

// A copy run against a simulated clock: files of the given sizes copied one after another by a
// drive with a fixed cost per file and a steady rate, painting a name costing `paintMs`; with
// `chunkBytes`, the system reports progress after every chunk (Windows does; Wine does not).
struct Drive {
  double perFileMs;
  double bytesPerMs;
  double paintMs;
  std::int64_t chunkBytes;  // 0: no progress reports
};

struct SimulatedCopy {
  double worstLagMs = 0;  // the longest a file was copied while another name was shown
  int paints = 0;
  double totalMs = 0;
  int longFiles = 0;  // files that took half an interval or more
};

SimulatedCopy Simulate(const std::vector<std::int64_t>& sizes, const Drive& d) {
  SimulatedCopy run;
  double now = 0;
  FileNamePace pace(now);
  auto paint = [&] {
    now += d.paintMs;
    pace.Shown(now);
    ++run.paints;
  };
  for (const std::int64_t bytes : sizes) {
    const double start = now;
    double shownAt = -1;
    if (pace.ShowBeforeCopy(now, bytes)) {
      paint();
      shownAt = now;
    }
    now += d.perFileMs;
    std::int64_t left = bytes;
    while (left > 0) {
      const std::int64_t chunk = d.chunkBytes > 0 ? std::min(left, d.chunkBytes) : left;
      now += static_cast<double>(chunk) / d.bytesPerMs;
      left -= chunk;
      if (d.chunkBytes > 0 && left > 0 && pace.ShowDuringCopy(now)) {
        paint();
        shownAt = now;
      }
    }
    pace.Copied(bytes);
    const double took = now - start;
    run.worstLagMs = std::max(run.worstLagMs, shownAt < 0 ? took : shownAt - start);
    if (took >= FileNamePace::kIntervalMs / 2) ++run.longFiles;
  }
  run.totalMs = now;
  return run;
}

std::vector<std::int64_t> Files(int count, std::int64_t bytes) {
  return std::vector<std::int64_t>(count, bytes);
}

std::vector<std::int64_t> Then(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct CopyCase {
  const char* what;
  std::vector<std::int64_t> sizes;
  Drive drive;
  double lagLimitMs;  // the interval, plus one chunk where progress reports show the name
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.what; }

class FileNamePaceRun : public ::testing::TestWithParam<CopyCase> {};

// The name shown is never much more than the interval behind the copy, and the paints stay
// few: one per interval of copying, and one for each file that takes long.
TEST_P(FileNamePaceRun, NameKeepsUpAndPaintsStayFew) {
  const CopyCase& c = GetParam();
  const SimulatedCopy run = Simulate(c.sizes, c.drive);
  EXPECT_LE(run.worstLagMs, c.lagLimitMs) << c.what;
  EXPECT_LE(run.paints,
            static_cast<int>(run.totalMs / FileNamePace::kIntervalMs) + 1 + run.longFiles)
      << c.what;
}

// The sample CD's shape: some hundred files of a few to a few hundred kilobytes.
const std::vector<std::int64_t> kSmallFiles = Files(100, 40 * kKB);
// Drives: a hard disk under Wine (no progress reports), a double-speed and a single-speed CD
// drive (Windows, progress every 64 KB), a fast disk with a slow start.
constexpr Drive kDisk{0.2, 400.0 * kKB, 1.0, 0};
constexpr Drive kCd2x{5, 300.0 * kKB / 1000, 1.0, 64 * kKB};
constexpr Drive kCd1x{5, 150.0 * kKB / 1000, 1.0, 64 * kKB};

INSTANTIATE_TEST_SUITE_P(
    Table, FileNamePaceRun,
    ::testing::Values(
        CopyCase{"small files on a disk, then a big one", Then(kSmallFiles, Files(1, 300 * kMB)),
                 kDisk, FileNamePace::kIntervalMs},
        CopyCase{"small files from a double-speed CD, then a big one",
                 Then(kSmallFiles, Files(1, 20 * kMB)), kCd2x, FileNamePace::kIntervalMs},
        CopyCase{"tiny files from a single-speed CD, then middling ones",
                 Then(Files(50, 2 * kKB), Files(20, 30 * kKB)), kCd1x, FileNamePace::kIntervalMs},
        CopyCase{"a big file second, after a tiny first",
                 {kKB, 300 * kMB, kKB},
                 kDisk,
                 FileNamePace::kIntervalMs},
        CopyCase{"a big file first", Then(Files(1, 300 * kMB), kSmallFiles), kDisk,
                 FileNamePace::kIntervalMs},
        CopyCase{"sizes that grow",
                 {kKB, 10 * kKB, 100 * kKB, kMB, 10 * kMB, 100 * kMB},
                 kCd2x,
                 FileNamePace::kIntervalMs}),
    [](const ::testing::TestParamInfo<CopyCase>& info) {
      return "Case" + std::to_string(info.index);
    });

// Small files alone: the throttle keeps to one paint an interval, far fewer than files.
TEST(FileNamePace, BurstOfSmallFilesPaintsOnceAnInterval) {
  const SimulatedCopy run = Simulate(Files(2000, 40 * kKB), kDisk);
  ASSERT_GT(run.totalMs, 3 * FileNamePace::kIntervalMs);
  EXPECT_LE(run.paints, static_cast<int>(run.totalMs / FileNamePace::kIntervalMs) + 1);
  EXPECT_GE(run.paints, static_cast<int>(run.totalMs / FileNamePace::kIntervalMs) - 1);
}

// A file the pace could not see coming (the drive slows down under it) is named from within its
// copy where the system reports progress, an interval after the last paint at the latest.
TEST(FileNamePace, SlowCopyIsNamedFromWithin) {
  FileNamePace pace(0);
  ASSERT_TRUE(pace.ShowBeforeCopy(0, kKB));
  pace.Shown(0);
  pace.Copied(kKB);
  for (int i = 0; i < 100; ++i) {  // a burst that sets a fast pace
    ASSERT_FALSE(pace.ShowBeforeCopy(0.5 + i * 0.1, 40 * kKB));
    pace.Copied(40 * kKB);
  }
  ASSERT_FALSE(pace.ShowBeforeCopy(10.6, 40 * kKB)) << "expected to be quick";
  EXPECT_FALSE(pace.ShowDuringCopy(99));
  EXPECT_TRUE(pace.ShowDuringCopy(100));
}

}  // namespace
}  // namespace bsm
