// What the parts of the form library share among themselves; not for the program's windows.
#pragma once

#include <string>
#include <vector>

#include "forms/forms.h"

namespace forms::detail {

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

// The font of a layout at `dpi`: its point size kept.
ScopedGdi<HFONT> MakeFont(const FontSpec& spec, int dpi);

// DPI. The functions of newer systems are looked up when first used, so that the program still
// starts on Windows 7 and 8, where it is system DPI aware and the system's DPI is every window's.
// The DPI of the monitor the window is on.
int WindowDpi(HWND hwnd);
// Lets a top-level window's caption and frame follow its monitor's DPI where the system does
// not do it by itself (per-monitor awareness of the first kind); called at WM_NCCREATE.
void EnableNonClientScaling(HWND hwnd);
// The outer size of a window with this client size, style and extended style at `dpi`.
SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);
// A copy of `bitmap` scaled smoothly by dpi / 96, as a 24-bit DIB section; null when `dpi` is
// 96 (the bitmap itself is then shown) or the bitmap cannot be read. `bitmap` must not be
// selected into a DC.
ScopedGdi<HBITMAP> ScaledBitmap(HBITMAP bitmap, int dpi);
// Controls that the layout gives a place in the tab order stop the Tab key.
inline DWORD TabStop(const ControlLayout& layout) { return layout.tabOrder >= 0 ? WS_TABSTOP : 0; }
std::string WindowText(HWND hwnd);

// Every form that exists, in creation order, and the forms being shown modally, innermost last.
std::vector<TForm*>& LiveForms();
std::vector<TForm*>& ModalForms();
// The program's active form, or null.
TForm* ActiveForm();
// The window a message box belongs to: the program's active form when it is enabled, else the
// innermost modal form, else any shown and enabled form; null when there is none.
HWND MessageOwner();

}  // namespace forms::detail
