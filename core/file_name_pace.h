// When the copy dialog paints the name of the file being copied. Platform-free.
//
// Painting costs more than copying a small file (several times more under Wine), so a burst of
// small files has its names painted at most ten times a second. A name must not fall behind the
// copy by more than that either: a file that will take long has its name painted before its
// copy begins, judged from its size and the pace of the copy so far, and a copy that goes on
// past the interval has its name painted from within (where the system reports progress).
#pragma once

#include <cstdint>

namespace bsm {

class FileNamePace {
 public:
  // The most a shown name lags behind the copy, and the least time between two paints of a
  // burst of small files.
  static constexpr double kIntervalMs = 100;

  // The copy begins at `nowMs` (any steady clock in milliseconds); no name is shown yet.
  explicit FileNamePace(double nowMs) : startMs_(nowMs) {}

  // The next file, `bytes` long, is about to be copied: true when its name is to be painted
  // now. It is when no name has been painted yet, when the last paint is an interval old, or
  // when the copy so far says that this file will take half an interval or more.
  bool ShowBeforeCopy(double nowMs, std::int64_t bytes);
  // The file is being copied: true when its name, not painted before its copy, is to be
  // painted now (no name has been painted yet, or the last paint is an interval old).
  bool ShowDuringCopy(double nowMs) const;
  // The current file's name was painted at `nowMs`.
  void Shown(double nowMs);
  // The current file's copy is over; its bytes count in the pace of the copy.
  void Copied(std::int64_t bytes);

  // How long a file of `bytes` will take at the pace of the copy so far, measured from its
  // start: every byte copied, every file's overhead and every paint count, so that the guess
  // errs on the long side. 0 while nothing has been copied.
  double ExpectedMs(double nowMs, std::int64_t bytes) const;

 private:
  double startMs_;
  std::int64_t bytesCopied_ = 0;
  bool anyShown_ = false;
  double shownAtMs_ = 0;
  bool currentShown_ = false;
};

}  // namespace bsm
