// The system's DPI, window sizes at a DPI, and pictures scaled to it.
#include <cstdlib>

#include "forms/forms.h"
#include "forms/forms_internal.h"
#include "core/scaling.h"

namespace forms::detail {

namespace {

// A function of user32 that older systems lack; null there. user32 is loaded: the program
// imports it.
template <class Fn>
Fn User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

int SystemDpi() {
  ScopedWindowDC screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int WindowDpi(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && hwnd) {
    const UINT dpi = getDpiForWindow(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

void EnableNonClientScaling(HWND hwnd) {
  using EnableFn = BOOL(WINAPI*)(HWND);
  static const auto enable = User32Function<EnableFn>("EnableNonClientDpiScaling");
  // Where it fails (or is missing) the frame keeps the system's size; the client area is
  // still laid out for the window's DPI.
  if (enable) enable(hwnd);
}

SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) {
  using AdjustFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustFn>("AdjustWindowRectExForDpi");
  RECT r = {0, 0, clientWidth, clientHeight};
  if (!adjustForDpi || !adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  return {r.right - r.left, r.bottom - r.top};
}

namespace {

// The bitmap's pixels as 0x00RRGGBB, its colour table applied.
Pixels ReadPixels(HBITMAP bitmap) {
  Pixels pixels;
  BITMAP info = {};
  if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0) {
    return pixels;
  }
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = -std::abs(info.bmHeight);  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  pixels.width = info.bmWidth;
  pixels.height = std::abs(info.bmHeight);
  pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height);
  ScopedWindowDC screen(nullptr);
  if (!screen || GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(pixels.height),
                           pixels.rgb.data(), &format, DIB_RGB_COLORS) != pixels.height) {
    return Pixels{};
  }
  for (auto& p : pixels.rgb) p &= 0xFFFFFFu;
  return pixels;
}

ScopedGdi<HBITMAP> MakeBitmap(const Pixels& pixels) {
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = pixels.width;
  format.bmiHeader.biHeight = -pixels.height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;  // no alpha channel for a button to misread
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedGdi<HBITMAP> bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return ScopedGdi<HBITMAP>();
  const size_t stride = (static_cast<size_t>(pixels.width) * 3 + 3) & ~size_t{3};
  auto* rows = static_cast<BYTE*>(bits);
  for (int y = 0; y < pixels.height; ++y) {
    BYTE* out = rows + y * stride;
    const std::uint32_t* in = pixels.rgb.data() + static_cast<size_t>(y) * pixels.width;
    for (int x = 0; x < pixels.width; ++x) {
      *out++ = static_cast<BYTE>(in[x]);        // blue
      *out++ = static_cast<BYTE>(in[x] >> 8);   // green
      *out++ = static_cast<BYTE>(in[x] >> 16);  // red
    }
  }
  GdiFlush();
  return bitmap;
}

}  // namespace

ScopedGdi<HBITMAP> ScaledBitmap(HBITMAP bitmap, int dpi) {
  if (!bitmap || dpi == kDesignDpi) return ScopedGdi<HBITMAP>();
  const Pixels source = ReadPixels(bitmap);
  if (source.rgb.empty()) return ScopedGdi<HBITMAP>();
  return MakeBitmap(
      ScaleSmooth(source, ScaleToDpi(source.width, dpi), ScaleToDpi(source.height, dpi)));
}

}  // namespace forms::detail
