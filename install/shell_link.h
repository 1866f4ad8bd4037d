// Shell shortcuts (.lnk files) through the shell's link object.
#pragma once

#include <string>

// Creates or replaces `linkFile`, a shortcut to `target`. Empty `arguments` means none.
// COM must be initialised on the calling thread. Failures leave no file and are not reported:
// one missing shortcut must not keep the others from being made.
void CreateShellLink(const std::string& target, const std::string& linkFile,
                     const std::string& description, const std::string& arguments,
                     const std::string& workingDir);
