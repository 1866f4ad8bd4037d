// What the parts of the form library share among themselves; not for the program's windows.
#pragma once

#include "forms/forms.h"

#include <string>
#include <vector>

namespace forms::detail {

// Controls get the dialog ID 100 + their index in the layout table.
inline constexpr int kFirstControlId = 100;
// Posted to a form when it is shown, so that its activation runs once even when the window
// manager does not activate it.
inline constexpr UINT kActivateMessage = WM_APP + 0x100;

inline constexpr char kFormClass[] = "BsmForm";
inline constexpr char kLabelClass[] = "BsmLabel";
inline constexpr char kImageClass[] = "BsmImage";

// The module whose resources and window classes the library uses.
HINSTANCE ModuleInstance();
// Registers one of the library's window classes, once.
void RegisterWindowClass(const char* name, WNDPROC proc, HICON icon);
// The common controls the library uses (the progress bar), once.
void InitCommonControlsOnce();

HFONT MakeFont(const FontSpec& spec);
// Controls that the layout gives a place in the tab order stop the Tab key.
inline DWORD TabStop(const ControlLayout& layout) { return layout.tabOrder >= 0 ? WS_TABSTOP : 0; }
std::string WindowText(HWND hwnd);
// The accelerator of a caption: the upper-cased character after a single "&", or 0.
char AcceleratorOf(const std::string& caption);

// Every form that exists, in creation order, and the forms being shown modally, innermost last.
std::vector<TForm*>& LiveForms();
std::vector<TForm*>& ModalForms();
// The window a message box belongs to: the program's active form when it is enabled, else the
// innermost modal form, else any shown and enabled form; null when there is none.
HWND MessageOwner();

// Owners for GDI handles used within one routine.
template <class T>
class GdiObject {
 public:
  explicit GdiObject(T handle = nullptr) : h_(handle) {}
  ~GdiObject() {
    if (h_) DeleteObject(h_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  T get() const { return h_; }

 private:
  T h_;
};

class MemoryDC {
 public:
  explicit MemoryDC(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
  ~MemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

class WindowDC {
 public:
  explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// Selects an object into a DC and puts the previous one back when it goes.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~Selected() {
    if (old_) SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace forms::detail
