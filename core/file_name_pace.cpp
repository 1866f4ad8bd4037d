/*
 * Decides when a file name is painted: ShowBeforeCopy opens each file, Shown records a paint and
 * Copied adds the file to the pace.
 */
#include "core/file_name_pace.h"

namespace bsm {

double FileNamePace::ExpectedMs(double nowMs, std::int64_t bytes) const {
  const double elapsed = nowMs - startMs_;
  if (bytesCopied_ <= 0 || elapsed <= 0 || bytes <= 0) return 0;
  // After 1,000,000 bytes in 500 ms, 100,000 bytes give 50, just enough for an early paint.
  return static_cast<double>(bytes) * elapsed / static_cast<double>(bytesCopied_);
}

bool FileNamePace::ShowBeforeCopy(double nowMs, std::int64_t bytes) {
  // Reset even when the answer is false, so ShowDuringCopy can still name this file later.
  currentShown_ = false;
  return !anyShown_ || nowMs - shownAtMs_ >= kIntervalMs ||
         ExpectedMs(nowMs, bytes) >= kIntervalMs / 2;
}

bool FileNamePace::ShowDuringCopy(double nowMs) const {
  return !currentShown_ && (!anyShown_ || nowMs - shownAtMs_ >= kIntervalMs);
}

void FileNamePace::Shown(double nowMs) {
  anyShown_ = true;
  currentShown_ = true;
  shownAtMs_ = nowMs;
}

void FileNamePace::Copied(std::int64_t bytes) {
  if (bytes > 0) bytesCopied_ += bytes;
}

}  // namespace bsm
