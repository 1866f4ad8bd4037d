// The string list: an ordered list of texts, duplicates allowed, that can be saved as a file.
#pragma once

#include <string>
#include <vector>

#include "forms/errors.h"

namespace forms {

// A file that cannot be created: "Cannot create file %s".
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

class TStringList {
 public:
  void Add(const std::string& s) { items_.push_back(s); }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
  std::vector<std::string>& Items() { return items_; }
  const std::vector<std::string>& Items() const { return items_; }
  // Writes each line followed by CR LF, creating or replacing the file. A file that cannot be
  // created raises EFCreateError "Cannot create file %s" with the path.
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<std::string> items_;
};

}  // namespace forms
