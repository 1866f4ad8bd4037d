// The DirectX installer on the CD, started on its own.
#pragma once

#include <string>

namespace directx {

// Starts the installer from the CD whose root is `cdRoot`; with no disc there, nothing starts.
void LaunchDirectXSetup(const std::string& cdRoot);

}  // namespace directx
