// Text helpers the whole program shares. Platform-free: no <windows.h> here.
#pragma once

#include <string>

namespace bsm {

// The text with the letters A to Z lower-cased and every other byte as it is: file and drive
// names on the disk compare without regard to case, and this is the one folding used for them.
std::string Lower(std::string text);
char Lower(char c);

}  // namespace bsm
