// One owner for every kind of system handle the program holds: what is acquired is released when
// its owner goes, also when an exception leaves the routine. A class that holds several owners
// declares them in the order that makes their teardown right (the last declared goes first), so
// no class needs a destructor of its own for them.
//
// A traits class says what a handle is and how it goes:
//   using Handle = ...;                      the handle's type
//   static Handle Invalid();                 the value that owns nothing
//   static bool IsValid(Handle);             whether a value owns something
//   void Close(Handle) const;                releases a valid handle
// Traits may carry what the release needs besides the handle (the window of a window DC, the DC
// of a selection); the owner keeps a copy.
#pragma once

#include <windows.h>

#include <utility>

namespace forms {

template <class Traits>
class Scoped {
 public:
  using Handle = typename Traits::Handle;

  Scoped() = default;
  explicit Scoped(Handle handle, Traits traits = Traits()) : traits_(traits), handle_(handle) {}
  ~Scoped() { reset(); }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  Scoped(Scoped&& other) noexcept : traits_(other.traits_), handle_(other.release()) {}
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) {
      reset(other.release());
      traits_ = other.traits_;
    }
    return *this;
  }

  Handle get() const { return handle_; }
  bool valid() const { return Traits::IsValid(handle_); }
  explicit operator bool() const { return valid(); }
  // For handles that are pointers to an interface (COM).
  Handle operator->() const { return handle_; }

  // Releases what is owned and takes `handle` instead.
  void reset(Handle handle = Traits::Invalid()) {
    if (Traits::IsValid(handle_)) traits_.Close(handle_);
    handle_ = handle;
  }
  // Gives up ownership without releasing (the handle went another way, e.g. a destroyed window).
  Handle release() { return std::exchange(handle_, Traits::Invalid()); }
  // Where a system call writes a new handle; what was owned is released first.
  Handle* receive() {
    reset();
    return &handle_;
  }

 private:
  Traits traits_;
  Handle handle_ = Traits::Invalid();
};

// Kernel objects: processes, threads, files. Some calls report failure as null, others as
// INVALID_HANDLE_VALUE; neither is owned.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h && h != INVALID_HANDLE_VALUE; }
  void Close(Handle h) const { CloseHandle(h); }
};
using ScopedHandle = Scoped<KernelHandleTraits>;

// A directory listing (FindFirstFile).
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != INVALID_HANDLE_VALUE; }
  void Close(Handle h) const { FindClose(h); }
};
using ScopedFindHandle = Scoped<FindHandleTraits>;

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  void Close(Handle h) const { RegCloseKey(h); }
};
using ScopedKey = Scoped<RegKeyTraits>;

// A DC the program made (CreateCompatibleDC).
struct MemoryDCTraits {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  void Close(Handle h) const { DeleteDC(h); }
};
using ScopedMemoryDC = Scoped<MemoryDCTraits>;

// A window's DC (GetDC), given back to its window.
struct WindowDCTraits {
  using Handle = HDC;
  HWND window = nullptr;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  void Close(Handle h) const { ReleaseDC(window, h); }
};
class ScopedWindowDC : public Scoped<WindowDCTraits> {
 public:
  explicit ScopedWindowDC(HWND window) : Scoped(GetDC(window), WindowDCTraits{window}) {}
};

// Fonts, brushes, bitmaps, palettes.
template <class T>
struct GdiObjectTraits {
  using Handle = T;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  void Close(Handle h) const { DeleteObject(h); }
};
template <class T>
using ScopedGdi = Scoped<GdiObjectTraits<T>>;

// An object selected into a DC: the handle owned is the object it replaced, which goes back in.
struct SelectionTraits {
  using Handle = HGDIOBJ;
  HDC dc = nullptr;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  void Close(Handle h) const { SelectObject(dc, h); }
};
class ScopedSelection : public Scoped<SelectionTraits> {
 public:
  ScopedSelection() = default;
  // Selects `object` into `dc`; a null object selects nothing.
  ScopedSelection(HDC dc, HGDIOBJ object)
      : Scoped(object ? SelectObject(dc, object) : nullptr, SelectionTraits{dc}) {}
};

// A palette selected into a DC, which gets its previous palette back.
struct PaletteSelectionTraits {
  using Handle = HPALETTE;
  HDC dc = nullptr;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  void Close(Handle h) const { SelectPalette(dc, h, FALSE); }
};
class ScopedPaletteSelection : public Scoped<PaletteSelectionTraits> {
 public:
  ScopedPaletteSelection() = default;
  ScopedPaletteSelection(HDC dc, HPALETTE palette, bool background)
      : Scoped(palette ? SelectPalette(dc, palette, background) : nullptr,
               PaletteSelectionTraits{dc}) {}
};

// A COM interface pointer.
template <class T>
struct ComTraits {
  using Handle = T*;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  void Close(Handle h) const { h->Release(); }
};
template <class T>
using ComPtr = Scoped<ComTraits<T>>;

// Where a COM call writes an interface pointer (CoCreateInstance, QueryInterface).
template <class T>
void** ReceiveInterface(ComPtr<T>& p) {
  return reinterpret_cast<void**>(p.receive());
}

}  // namespace forms
