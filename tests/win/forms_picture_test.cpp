// The program's pictures as the form library loads them: a packed picture becomes a DIB section
// with exactly the bits and colour table of the committed bitmap it was made from, and a
// picture that is missing or cannot be unpacked leaves its control without one: the image
// shows the form's colour, the button no glyph, and the form works as before. Needs a display
// (see forms_test_support.h).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms_test_support.h"

namespace {

using namespace forms;

const ::testing::Environment* const kDisplay =
    ::testing::AddGlobalTestEnvironment(new forms_test::DisplayRequired);

// What a DIB section holds.
struct Dib {
  int width = 0, height = 0, bitsPerPixel = 0;
  std::vector<BYTE> table;  // the colour table's entries, byte for byte
  std::vector<BYTE> bits;
};

Dib Read(HBITMAP bitmap) {
  Dib dib;
  DIBSECTION section = {};
  if (!bitmap || GetObjectA(bitmap, sizeof section, &section) != sizeof section) return dib;
  dib.width = section.dsBmih.biWidth;
  dib.height = section.dsBmih.biHeight;
  dib.bitsPerPixel = section.dsBmih.biBitCount;
  const BYTE* bits = static_cast<const BYTE*>(section.dsBm.bmBits);
  dib.bits.assign(bits, bits + section.dsBm.bmWidthBytes * std::abs(section.dsBm.bmHeight));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RGBQUAD table[256];
  const UINT entries = GetDIBColorTable(dc, 0, 256, table);
  const BYTE* first = reinterpret_cast<const BYTE*>(table);
  dib.table.assign(first, first + entries * sizeof(RGBQUAD));
  SelectObject(dc, old);
  DeleteDC(dc);
  return dib;
}

class LoadPictureTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LoadPictureTest, IsTheCommittedBitmapBitForBit) {
  const HMODULE self = GetModuleHandleA(nullptr);
  ScopedGdi<HBITMAP> packed = LoadPicture(self, GetParam());
  ASSERT_TRUE(packed);
  // The committed bitmap, read by the system's own loader.
  ScopedGdi<HBITMAP> plain(
      static_cast<HBITMAP>(LoadImageA(self, GetParam(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  ASSERT_TRUE(plain);
  const Dib a = Read(packed.get()), b = Read(plain.get());
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.bitsPerPixel, b.bitsPerPixel);
  EXPECT_TRUE(a.table == b.table);
  EXPECT_FALSE(a.bits.empty());
  EXPECT_TRUE(a.bits == b.bits);
}

// The backdrop in 256 colours, a glyph in true colour and two in 256 colours: all four the
// menu carries.
INSTANTIATE_TEST_SUITE_P(Pictures, LoadPictureTest,
                         ::testing::Values("BACKGROUND", "GLYPH_INSTALL", "GLYPH_DIRECTX",
                                           "GLYPH_EXIT"),
                         [](const auto& info) { return std::string(info.param); });

TEST(LoadPicture, NothingForAPictureThatIsMissingOrCannotBeUnpacked) {
  // No such name; half a stream; a whole stream of something that is no bitmap; a bitmap that
  // is not packed.
  for (const char* name : {"NO_SUCH_PICTURE", "CUT_SHORT", "NOT_A_BITMAP", "ONLY_A_BITMAP"}) {
    EXPECT_FALSE(LoadPicture(GetModuleHandleA(nullptr), name)) << name;
  }
}

// A form of the menu's kind, its picture and glyph named by the test.
constexpr int kPicture = 100, kButton = 101;
constexpr TColor kFormColour = RGB(20, 160, 90);

class TPictureForm : public TForm {
 public:
  TPictureForm(const char* picture, const char* glyph)
      : TForm(FormLayout{"PictureForm", "Pictures", 40, 30, 320, 200}
                  .Color(kFormColour)
                  .Controls({
                      Image(kPicture, 0, 0, 320, 200, picture).AlignClient(),
                      BitBtn(kButton, 8, 16, 129, 57, glyph).TabOrder(0),
                  })) {}
};

// The colour on the screen at a point of the form's client area.
COLORREF ScreenColour(const TForm& form, POINT p) {
  ClientToScreen(form.Handle(), &p);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

struct FormCase {
  const char* name;
  const char* picture;
  const char* glyph;
  bool shown;  // the picture and the glyph are there
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class PictureFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(PictureFormTest, ShowsThePictureOrElseTheFormsColour) {
  const FormCase& c = GetParam();
  TPictureForm form(c.picture, c.glyph);
  form.Show();
  SetForegroundWindow(form.Handle());
  UpdateWindow(form.Handle());
  forms_test::PumpPending();

  const POINT inside = {250, 150};  // right of and below the button
  const HGDIOBJ canvas =
      GetCurrentObject(form.Control<TImage>(kPicture).CanvasHandle(), OBJ_BITMAP);
  BITMAP canvasInfo = {};
  GetObjectA(canvas, sizeof canvasInfo, &canvasInfo);
  const HANDLE glyph = reinterpret_cast<HANDLE>(
      SendMessageA(form.Control<TBitBtn>(kButton).Handle(), BM_GETIMAGE, IMAGE_BITMAP, 0));
  if (c.shown) {
    EXPECT_EQ(canvasInfo.bmWidth, MulDiv(640, form.Dpi(), 96));
    EXPECT_NE(glyph, nullptr);
    ASSERT_EQ(form.Dpi(), 96) << "the point below compares with the picture at its own size";
    ScopedGdi<HBITMAP> picture = LoadPicture(GetModuleHandleA(nullptr), c.picture);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture.get());
    EXPECT_EQ(ScreenColour(form, inside), GetPixel(dc, inside.x, inside.y));
    SelectObject(dc, old);
    DeleteDC(dc);
  } else {
    EXPECT_LE(canvasInfo.bmWidth, 1) << "the canvas holds no picture";
    EXPECT_EQ(glyph, nullptr);
    EXPECT_EQ(ScreenColour(form, inside), kFormColour);
    EXPECT_EQ(ScreenColour(form, POINT{319, 199}), kFormColour);
  }
  // The form goes on: it answers, and goes when it is closed.
  EXPECT_TRUE(IsWindowVisible(form.Handle()));
  EXPECT_TRUE(SendMessageTimeoutA(form.Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFormTest,
    ::testing::Values(FormCase{"packed", "BACKGROUND", "GLYPH_EXIT", true},
                      FormCase{"cut_short", "CUT_SHORT", "CUT_SHORT", false},
                      FormCase{"not_a_bitmap", "NOT_A_BITMAP", "NOT_A_BITMAP", false},
                      FormCase{"missing", "NO_SUCH_PICTURE", "NO_SUCH_PICTURE", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
