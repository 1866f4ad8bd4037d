// Forms in this process at other DPIs: what a form does when the system tells it that it has
// moved onto a monitor of another DPI (WM_DPICHANGED), and what it answers when asked before
// such a move (WM_GETDPISCALEDSIZE). Wine has one screen and sends neither by itself, so the
// test sends them as Windows would. Needs a display (see forms_test_support.h).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms_test_support.h"

namespace {

using namespace forms;

const ::testing::Environment* const kDisplay =
    ::testing::AddGlobalTestEnvironment(new forms_test::DisplayRequired);

constexpr UINT kGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE

enum : int { kPicture = 100, kItem, kFixed, kGlyphButton, kEdit, kOk, kDrives };

const FontSpec kItemFont = {"Arial", -27, true, clNavy};  // 20 points

FormLayout Layout() {
  return FormLayout{"ScaledForm", "Scaled", 40, 30, 320, 200}.Controls({
      Image(kPicture, 0, 0, 320, 200, "PICTURE").AlignClient(),
      Label(kItem, 152, 32, 50, 32, "Install Brassmoor").Font(kItemFont),
      Label(kFixed, 8, 150, 90, 13, "A label of fixed size").FixedSize(),
      BitBtn(kGlyphButton, 8, 16, 129, 57, "GLYPH").TabOrder(0).NamedBy(kItem),
      Edit(kEdit, 8, 100, 150, 21, "text").TabOrder(1),
      Button(kOk, 200, 160, 75, 25, "OK").TabOrder(2),
      DriveComboBox(kDrives, 8, 128, 121, 19).TabOrder(3),
  });
}

class TScaledForm : public TForm {
 public:
  TScaledForm() : TForm(Layout()) {}
};

RECT RectInForm(HWND control) {
  RECT r = {};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE ClientSize(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  return {r.right, r.bottom};
}

SIZE BitmapSize(HGDIOBJ bitmap) {
  BITMAP info = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {};
  return {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

HGDIOBJ Glyph(const TControl& button) {
  return reinterpret_cast<HGDIOBJ>(SendMessageA(button.Handle(), BM_GETIMAGE, IMAGE_BITMAP, 0));
}

HGDIOBJ Canvas(TForm& form) {
  return GetCurrentObject(form.Control<TImage>(kPicture).CanvasHandle(), OBJ_BITMAP);
}

LONG FontHeight(const TControl& control) {
  LOGFONTA font = {};
  auto handle = reinterpret_cast<HFONT>(SendMessageA(control.Handle(), WM_GETFONT, 0, 0));
  return handle && GetObjectA(handle, sizeof font, &font) ? font.lfHeight : 0;
}

// The caption in bold Arial of `points` at `dpi`, measured as a label measures it.
SIZE ItemTextSize(const char* text, int points, int dpi) {
  HFONT font = CreateFontA(-MulDiv(points, dpi, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r = {};
  DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  return {r.right, r.bottom};
}

struct Snapshot {
  SIZE client;
  std::vector<RECT> controls;
  HGDIOBJ glyph, canvas;
};

Snapshot Take(TForm& form) {
  Snapshot s{
      ClientSize(form.Handle()), {}, Glyph(form.Control<TBitBtn>(kGlyphButton)), Canvas(form)};
  for (int id = kPicture; id <= kDrives; ++id) {
    s.controls.push_back(RectInForm(form.FindControl(id)->Handle()));
  }
  return s;
}

void ExpectSame(const RECT& a, const RECT& b) {
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
}

class DpiChangeTest : public ::testing::TestWithParam<int> {};

// Moved onto a monitor of another DPI, the form takes the suggested place and lays itself out
// for that DPI: its client area and every control at the table scaled, fonts at their point
// size, the glyph and the picture scaled. Moved back, it is exactly what it was.
TEST_P(DpiChangeTest, FormIsLaidOutAgainForTheNewDpiAndBackAgain) {
  const int dpi = GetParam();
  TScaledForm form;
  // Shown, as a form is that is moved onto another monitor: the drive box makes its window at
  // the first showing.
  form.Show();
  const int startDpi = form.Dpi();
  ASSERT_NE(startDpi, dpi);
  const Snapshot before = Take(form);
  auto S = [dpi](int value) { return MulDiv(value, dpi, 96); };

  // Asked first, as Windows 10 asks: the outer size of the layout there.
  SIZE asked = {};
  EXPECT_TRUE(SendMessageA(form.Handle(), kGetDpiScaledSize, static_cast<WPARAM>(dpi),
                           reinterpret_cast<LPARAM>(&asked)));
  EXPECT_GE(asked.cx, S(320));
  EXPECT_GE(asked.cy, S(200));
  EXPECT_LT(asked.cx, S(320) + S(40)) << "no more than a frame around the client area";
  EXPECT_LT(asked.cy, S(200) + S(60)) << "no more than a frame and a caption bar";

  RECT suggested = {60, 70, 60 + asked.cx, 70 + asked.cy};
  SendMessageA(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form.Dpi(), dpi);
  EXPECT_EQ(form.Left(), 60);
  EXPECT_EQ(form.Top(), 70);
  EXPECT_EQ(form.ClientWidth(), S(320));
  EXPECT_EQ(form.ClientHeight(), S(200));

  struct Expected {
    int id;
    int left, top, width, height;  // 0 width: as wide as its caption
  };
  const SIZE item = ItemTextSize("Install Brassmoor", 20, dpi);
  const Expected rows[] = {
      {kPicture, 0, 0, 320, 200}, {kFixed, 8, 150, 90, 13}, {kGlyphButton, 8, 16, 129, 57},
      {kEdit, 8, 100, 150, 21},   {kOk, 200, 160, 75, 25},  {kDrives, 8, 128, 121, 0},
      {kItem, 152, 32, 0, 0},
  };
  for (const Expected& e : rows) {
    SCOPED_TRACE("control " + std::to_string(e.id));
    const RECT r = RectInForm(form.FindControl(e.id)->Handle());
    EXPECT_EQ(r.left, S(e.left));
    EXPECT_EQ(r.top, S(e.top));
    if (e.id == kItem) {
      EXPECT_EQ(r.right - r.left, item.cx);
      EXPECT_EQ(r.bottom - r.top, item.cy);
    } else {
      EXPECT_EQ(r.right - r.left, S(e.width));
      if (e.height) {
        EXPECT_EQ(r.bottom - r.top, S(e.height));
      }
    }
  }
  // The form's font, 8 points, in the standard controls.
  EXPECT_EQ(FontHeight(form.Control<TEdit>(kEdit)), -MulDiv(8, dpi, 72));
  EXPECT_EQ(FontHeight(form.Control<TButton>(kOk)), -MulDiv(8, dpi, 72));
  const SIZE glyph = BitmapSize(Glyph(form.Control<TBitBtn>(kGlyphButton)));
  EXPECT_EQ(glyph.cx, S(48));
  EXPECT_EQ(glyph.cy, S(48));
  const SIZE picture = BitmapSize(Canvas(form));
  EXPECT_EQ(picture.cx, S(640));
  EXPECT_EQ(picture.cy, S(480));
  EXPECT_EQ(GetWindowTextLengthA(form.Control<TBitBtn>(kGlyphButton).Handle()),
            static_cast<int>(std::string("Install Brassmoor").size()))
      << "the button keeps its name";

  // Back to where it came from.
  RECT home = {40, 30, 40 + 1, 30 + 1};
  SendMessageA(form.Handle(), WM_DPICHANGED, MAKEWPARAM(startDpi, startDpi),
               reinterpret_cast<LPARAM>(&home));
  const Snapshot after = Take(form);
  EXPECT_EQ(after.client.cx, before.client.cx);
  EXPECT_EQ(after.client.cy, before.client.cy);
  for (size_t i = 0; i < before.controls.size(); ++i) {
    SCOPED_TRACE("control " + std::to_string(kPicture + static_cast<int>(i)));
    ExpectSame(after.controls[i], before.controls[i]);
  }
  if (startDpi == 96) {
    // At 96 DPI the stored pictures themselves are shown again.
    EXPECT_EQ(after.glyph, before.glyph);
    EXPECT_EQ(after.canvas, before.canvas);
  }
}

INSTANTIATE_TEST_SUITE_P(Dpis, DpiChangeTest, ::testing::Values(120, 144, 192),
                         [](const auto& info) { return std::to_string(info.param); });

// A DPI message that changes nothing (the same DPI again) keeps the layout and only moves.
TEST(DpiChange, TheSameDpiAgainOnlyMoves) {
  TScaledForm form;
  const Snapshot before = Take(form);
  RECT suggested = {90, 80, 91, 81};
  SendMessageA(form.Handle(), WM_DPICHANGED, MAKEWPARAM(form.Dpi(), form.Dpi()),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form.Left(), 90);
  EXPECT_EQ(form.Top(), 80);
  const Snapshot after = Take(form);
  EXPECT_EQ(after.client.cx, before.client.cx);
  EXPECT_EQ(after.client.cy, before.client.cy);
  EXPECT_EQ(after.glyph, before.glyph);
  for (size_t i = 0; i < before.controls.size(); ++i)
    ExpectSame(after.controls[i], before.controls[i]);
}

}  // namespace
