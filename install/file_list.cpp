/*
 * A ScopedFileList object makes and frees the global list, and BuildFileList fills it in between.
 */
#include "install/file_list.h"

#include <memory>

#include "app/setup_state.h"
#include "core/manifest.h"

void BuildFileList() { bsm::AppendManifest(FileList->Items(), IsDemo, MinimumSetup); }

ScopedFileList::ScopedFileList() { FileList = std::make_unique<forms::TStringList>(); }

ScopedFileList::~ScopedFileList() { FileList.reset(); }
