#include "install/file_list.h"

#include "app/setup_state.h"
#include "install/manifest.h"

void BuildFileList() { bsm::AppendManifest(FileList->Items(), IsDemo, MinimumSetup); }
