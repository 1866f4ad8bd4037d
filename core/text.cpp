/*
 * Folds letter case for A to Z, independent of the locale, and lists files for messages.
 */
#include "core/text.h"

namespace bsm {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

std::string ListedFiles(const std::vector<std::string>& files) {
  std::string text;
  const std::size_t listed = files.size() < kMostFilesListed ? files.size() : kMostFilesListed;
  for (std::size_t i = 0; i < listed; ++i) text += "\n" + files[i];
  // With 23 files, 20 are named and "and 3 more" follows; an empty list gives an empty text.
  if (listed < files.size()) text += "\nand " + std::to_string(files.size() - listed) + " more";
  return text;
}

}  // namespace bsm
