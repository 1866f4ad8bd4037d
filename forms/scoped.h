// One owner for every kind of system handle the program holds (COM interface pointers have
// theirs in <wrl/client.h>): what is acquired is released when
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

// The handle kinds whose invalid value is null: the traits of each derive from this.
template <class H>
struct NullHandle {
  using Handle = H;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
};

// ... and the most of them, released by a call that takes the handle alone.
template <class H, auto Release>
struct NullHandleTraits : NullHandle<H> {
  void Close(H h) const { Release(h); }
};

// Kernel objects: processes, threads, files. Some calls report failure as null, others as
// INVALID_HANDLE_VALUE; neither is owned.
struct KernelHandleTraits : NullHandleTraits<HANDLE, &CloseHandle> {
  static bool IsValid(Handle h) { return h && h != INVALID_HANDLE_VALUE; }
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

using ScopedKey = Scoped<NullHandleTraits<HKEY, &RegCloseKey>>;

// Memory the system hands out with LocalAlloc (security descriptors, SID texts).
using ScopedLocal = Scoped<NullHandleTraits<HLOCAL, &LocalFree>>;

// A DC the program made (CreateCompatibleDC).
using ScopedMemoryDC = Scoped<NullHandleTraits<HDC, &DeleteDC>>;

// A window's DC (GetDC), given back to its window.
struct WindowDCTraits : NullHandle<HDC> {
  HWND window = nullptr;
  void Close(Handle h) const { ReleaseDC(window, h); }
};
class ScopedWindowDC : public Scoped<WindowDCTraits> {
 public:
  explicit ScopedWindowDC(HWND window) : Scoped(GetDC(window), WindowDCTraits{{}, window}) {}
};

// Fonts, brushes, bitmaps, palettes.
template <class T>
using ScopedGdi = Scoped<NullHandleTraits<T, &DeleteObject>>;

// An object selected into a DC: the handle owned is the object it replaced, which goes back in.
struct SelectionTraits : NullHandle<HGDIOBJ> {
  HDC dc = nullptr;
  void Close(Handle h) const { SelectObject(dc, h); }
};
class ScopedSelection : public Scoped<SelectionTraits> {
 public:
  ScopedSelection() = default;
  // Selects `object` into `dc`; a null object selects nothing.
  ScopedSelection(HDC dc, HGDIOBJ object)
      : Scoped(object ? SelectObject(dc, object) : nullptr, SelectionTraits{{}, dc}) {}
};

// A palette selected into a DC, which gets its previous palette back.
struct PaletteSelectionTraits : NullHandle<HPALETTE> {
  HDC dc = nullptr;
  void Close(Handle h) const { SelectPalette(dc, h, FALSE); }
};
class ScopedPaletteSelection : public Scoped<PaletteSelectionTraits> {
 public:
  ScopedPaletteSelection() = default;
  ScopedPaletteSelection(HDC dc, HPALETTE palette, bool background)
      : Scoped(palette ? SelectPalette(dc, palette, background) : nullptr,
               PaletteSelectionTraits{{}, dc}) {}
};

// A slim reader/writer lock held exclusively for the scope: let go also when an exception
// leaves it (a copy made under the lock can throw).
class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~ExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

 private:
  SRWLOCK& lock_;
};

}  // namespace forms
