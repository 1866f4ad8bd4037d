// Who may change the folders the install writes in. The program runs with administrator
// rights, and the installed setup.exe runs with them again for the uninstall: nobody else may
// be able to replace what it, or the game, loads from there.
#pragma once

#include <windows.h>

#include <string>

#include "forms/scoped.h"

namespace install {

// The rights a folder the install makes is given, passed down to everything in it and not
// taken from the folder above: SYSTEM and the administrators full control, the installing
// account modify (the game saves beside itself), the users read and run.
class ProtectedFolderRights {
 public:
  ProtectedFolderRights();
  // For CreateDirectoryA; null when they could not be built, and the folder then gets what
  // the folder above passes down.
  SECURITY_ATTRIBUTES* Attributes() { return descriptor_ ? &attributes_ : nullptr; }
  // True when they were built: the folders made with them are closed to other accounts.
  bool Built() const { return static_cast<bool>(descriptor_); }

 private:
  forms::ScopedLocal descriptor_;
  SECURITY_ATTRIBUTES attributes_{};
};

// True when the program runs with administrator rights and the folder `dir`, which is there
// already, lets someone other than the administrators and the installing account change what is in
// it.
bool OthersMayChange(const std::string& dir);

}  // namespace install
