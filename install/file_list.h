// FileList: the manifest of the run under way.
#pragma once

// Appends the manifest for the edition and setup size in force to FileList, which the caller
// has created.
void BuildFileList();

// FileList for the length of one run: created empty, and freed when the run's scope ends,
// however it ends, so that no list outlives its run.
class ScopedFileList {
 public:
  ScopedFileList();
  ~ScopedFileList();
  ScopedFileList(const ScopedFileList&) = delete;
  ScopedFileList& operator=(const ScopedFileList&) = delete;
};
