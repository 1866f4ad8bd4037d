// The bare counterpart of the menu's start: plain Win32 that shows the menu's backdrop, unpacked
// as the program unpacks it, in a plain window of the menu's client size, centred, and nothing
// else. What the start-up benchmark holds setup.exe's first paint against.
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/packed_picture.h"

namespace {

constexpr char kClass[] = "BsmBareMenu";
constexpr char kCaption[] = "Bare menu";
constexpr int kClientWidth = 603;  // the main menu's client area at 96 DPI
constexpr int kClientHeight = 479;

HBITMAP picture = nullptr;

// With BSM_STARTUP_MARKS set (startup_bench.exe --trace), the marks setup.exe leaves where the
// two starts compare: WinMain, the picture, the show and each paint.
void Mark(const char* what) {
  static const bool marking = GetEnvironmentVariableA("BSM_STARTUP_MARKS", nullptr, 0) > 0;
  if (marking) OutputDebugStringA((std::string("bsm-mark: ") + what).c_str());
}

HBITMAP LoadBackdrop(HINSTANCE instance) {
  HRSRC found = FindResourceA(instance, "BACKGROUND", "ZDIB");
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const void* stored = loaded ? LockResource(loaded) : nullptr;
  if (!stored) return nullptr;
  Mark("picture");
  HBITMAP bitmap = nullptr;
  forms::UnpackPictureInto(
      static_cast<const std::uint8_t*>(stored), SizeofResource(instance, found),
      [&bitmap](const forms::DibLayout&, const std::uint8_t* info) {
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info),
                                  DIB_RGB_COLORS, &bits, nullptr, 0);
        return static_cast<std::uint8_t*>(bits);
      });
  Mark("picture unpacked");
  return bitmap;
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, picture);
      BitBlt(dc, 0, 0, kClientWidth, kClientHeight, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
      EndPaint(window, &ps);
      Mark("painted");
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, msg, wp, lp);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  Mark("main");
  picture = LoadBackdrop(instance);
  if (!picture) return 1;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r = {0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&r, style, FALSE);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HWND window =
      CreateWindowExA(0, kClass, kCaption, style, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                      instance, nullptr);
  if (!window) return 1;
  Mark("show");
  ShowWindow(window, SW_SHOW);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DeleteObject(picture);
  return 0;
}
