/*
 * Folds ASCII case without the locale, so bytes above 127 stay unchanged.
 */
#include "app/text.h"

namespace bsm {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

}  // namespace bsm
