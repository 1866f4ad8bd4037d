// COM on the program's one thread: entered when first needed, left once when its owner goes.
#pragma once

#include <windows.h>
#include <objbase.h>

#include "forms/scoped.h"
#include "forms/shell_calls.h"

namespace forms {

class ComApartment {
 public:
  // Enters the apartment unless this owner did already; a later call does nothing.
  void Enter() {
    if (!entered_ && SUCCEEDED(com::Initialize())) entered_.reset(true);
  }
  // Leaves it, if this owner entered it; its end does the same.
  void Leave() { entered_.reset(); }

 private:
  struct Traits {
    using Handle = bool;
    static Handle Invalid() { return false; }
    static bool IsValid(Handle entered) { return entered; }
    void Close(Handle) const { com::Uninitialize(); }
  };
  Scoped<Traits> entered_;
};

}  // namespace forms
