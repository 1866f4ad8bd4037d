// What the screen shows of the program's windows: the menu's colours and its pictures, and
// where the keyboard focus is.
#include "e2e_support.h"

#include <algorithm>
#include <stdexcept>

#include "forms/forms.h"
#include "menu/install_ids.h"
#include "tools/uidriver/uidriver.h"

namespace e2e {

namespace ui = bsm::ui;

std::string LabelColour(HWND label) {
  const bool blue = ui::ContainsColor(label, kHighlightColour);
  const bool navy = ui::ContainsColor(label, kLabelColour);
  // Both colours at once can be a label caught halfway through repainting, so callers that wait
  // for one colour keep polling.
  if (blue && navy) return "mixed";
  return blue ? "blue" : navy ? "navy" : "none";
}

bool MenuAnswersThePointer(HWND menu, DWORD timeoutMs) {
  HWND first = ui::Control(menu, ids::InstallForm::Label1);
  HWND exit = ui::Control(menu, ids::InstallForm::Label3);
  const RECT client = ui::ClientRect(menu);
  // The pointer first goes to a spot away from the labels and both must turn navy; otherwise an
  // Exit label that was blue already would pass for an answer.
  ui::MoveMouseTo(POINT{client.left + 450, client.top + 300});
  if (!ui::WaitUntil([&] { return LabelColour(first) == "navy" && LabelColour(exit) == "navy"; },
                     timeoutMs)) {
    return false;
  }
  ui::MoveMouseTo(exit);
  return ui::WaitUntil([&] { return LabelColour(exit) == "blue"; }, timeoutMs);
}

// GetFocus sees only the caller's own thread, so the thread that owns the window is asked. Null
// when the query fails and also when nothing there has the focus.
HWND FocusOf(HWND window) {
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui)) return nullptr;
  return gui.hwndFocus;
}

// ---------------------------------------------------------------------------------------------
// The pictures stored in setup.exe.

StoredPicture::StoredPicture(const char* name) {
  // Loaded as data, none of the program's code runs, and its bitness need not match the test's.
  program_ = LoadLibraryExA(SetupUnderTest().c_str(), nullptr,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!program_) throw std::runtime_error("cannot read the resources of " + SetupUnderTest());
  // release() passes ownership to this object, whose destructor deletes the bitmap.
  bitmap_ = forms::LoadPicture(program_, name).release();
  if (!bitmap_) {
    // The destructor does not run for a constructor that throws, so the library is freed here.
    FreeLibrary(program_);
    throw std::runtime_error(std::string("no picture ") + name + " in " + SetupUnderTest());
  }
  BITMAP info = {};
  GetObjectA(bitmap_, sizeof info, &info);
  width_ = info.bmWidth;
  height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  dc_ = CreateCompatibleDC(nullptr);
  old_ = SelectObject(dc_, bitmap_);
}

StoredPicture::~StoredPicture() {
  // The old bitmap goes back first, because one still selected into a device context cannot be
  // deleted.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
  DeleteObject(bitmap_);
  FreeLibrary(program_);
}

// Takes the lowest and highest value of each channel over the pixel and its eight neighbours. If
// red runs from 40 to 200 there, 120 passes and 201 does not, so a colour blended by smoothing is
// accepted.
bool StoredPicture::Between(COLORREF colour, int x, int y) const {
  int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      // At an edge the clamp repeats the border pixel: x = 0 with dx = -1 reads column 0.
      const COLORREF c = At(std::clamp(x + dx, 0, width_ - 1), std::clamp(y + dy, 0, height_ - 1));
      const int channels[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], channels[k]);
        high[k] = std::max(high[k], channels[k]);
      }
    }
  }
  const int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  for (int k = 0; k < 3; ++k) {
    if (channels[k] < low[k] || channels[k] > high[k]) return false;
  }
  return true;
}

}  // namespace e2e
