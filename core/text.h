// Text helpers the whole program shares. Platform-free: no <windows.h> here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bsm {

// The text with the letters A to Z lower-cased and every other byte as it is: file and drive
// names on the disk compare without regard to case, and this is the one folding used for them.
std::string Lower(std::string text);
char Lower(char c);

// How many files a message names; the rest are counted, so that its box still fits the screen
// with its OK button however many there are.
inline constexpr std::size_t kMostFilesListed = 20;

// The files one to a line, each after a line break: the first kMostFilesListed of them, then
// "and N more" for the rest.
std::string ListedFiles(const std::vector<std::string>& files);

}  // namespace bsm
