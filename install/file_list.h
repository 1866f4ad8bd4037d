// Fills FileList with the manifest for the edition and setup size in force.
#pragma once

// Appends to FileList, which the caller has created.
void BuildFileList();
