// The windows at the bench's DPI end to end: every window's client area and every control's
// rectangle are their layout table multiplied by DPI / 96, the labels are as large as their text
// in the font at its point size, the pictures are scaled (the glyphs' transparent corners kept),
// and the pointer finds the items where they are drawn. The same checks hold at every DPI:
// scripts/test.sh runs them at 96 with the other suites and again at 120, 144 and 192
// (scripts/winebench.sh dpi N). With BSM_EXPECT_DPI set, a bench at another DPI fails at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "directx/getcd_ids.h"
#include "e2e_gtest.h"
#include "e2e_texts.h"
#include "install/filecopy_ids.h"
#include "install/installdir_ids.h"
#include "menu/install_ids.h"
#include "uidriver.h"

namespace ui = bsm::ui;
using namespace e2e;  // the program's texts

namespace {

// This process reads and points in the screen's own pixels, as the program draws in them.
const BOOL kDpiAware = SetProcessDPIAware();

constexpr DWORD kTimeout = 10000;
constexpr DWORD kRunTimeout = 120000;

// The fonts of the design, by their point size: the dialogs' "MS Sans Serif" 8 points (11
// pixels at 96 DPI), the menu items' bold "Arial" 20 points (27 pixels).
struct Face {
  const char* name;
  int points;
  bool bold;
};
constexpr Face kDialogFace = {"MS Sans Serif", 8, false};
constexpr Face kItemFace = {"Arial", 20, true};

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// What a caption takes on the screen in a face at `dpi`, measured as a label measures it ("&"
// marks an underlined letter and takes no room).
SIZE TextSize(const std::string& text, const Face& face, int dpi) {
  HFONT font =
      CreateFontA(-MulDiv(face.points, dpi, 72), 0, 0, 0, face.bold ? FW_BOLD : FW_NORMAL, FALSE,
                  FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.name);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r = {};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  return {r.right, r.bottom};
}

// One row of a window's layout table, and what is checked of it.
enum class Check {
  Exact,      // left, top, width and height, scaled
  Label,      // left and top scaled; the size of its text in `face`
  Box,        // left, top and width scaled; at least as high as a line of its font
  Captioned,  // as Exact, and its caption fits in it beside `margin`
};
struct Row {
  int id;
  int left, top, width, height;
  Check check = Check::Exact;
  const Face* face = &kDialogFace;
  int margin = 0;  // the room the control keeps beside its caption (a button's border, a radio
                   // button's mark), at 96 DPI
};

class DpiTest : public e2e::MenuFixture {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(kDpiAware);
    const std::string expected = e2e::Env("BSM_EXPECT_DPI");
    if (!expected.empty()) {
      ASSERT_EQ(ScreenDpi(), std::atoi(expected.c_str()))
          << "the bench is not at the DPI asked for";
    }
    std::printf("the screen is at %d DPI\n", ScreenDpi());
  }

  void SetUp() override {
    dpi_ = ScreenDpi();
    MenuFixture::SetUp();
  }

  int S(int value) const { return MulDiv(value, dpi_, 96); }

  // setup.exe from the CD; returns once the menu answers the pointer.
  void Start() {
    Launch();
    WaitForMenuReady();
  }

  HWND OpenDialog(int item, const char* caption) {
    ui::ClickButton(Item(item));
    HWND dialog = ui::WaitForWindow(caption, setup_.Pid(), kTimeout);
    if (!dialog) throw std::runtime_error(std::string("no window \"") + caption + "\"");
    return dialog;
  }

  static std::string Highlight(HWND label) { return LabelColour(label); }

  // The window's client area and each row's control, against the table at this DPI.
  void ExpectLaidOut(HWND window, int clientWidth, int clientHeight, const std::vector<Row>& rows) {
    const RECT client = ui::ClientRect(window);
    EXPECT_EQ(client.right - client.left, S(clientWidth)) << "client width";
    EXPECT_EQ(client.bottom - client.top, S(clientHeight)) << "client height";
    for (const Row& row : rows) {
      const ui::ControlInfo c = ui::Describe(ui::Control(window, row.id));
      SCOPED_TRACE("control " + std::to_string(row.id) + " \"" + c.text + "\"");
      const int width = c.rect.right - c.rect.left;
      const int height = c.rect.bottom - c.rect.top;
      EXPECT_EQ(c.rect.left, S(row.left));
      EXPECT_EQ(c.rect.top, S(row.top));
      const SIZE text = TextSize(c.text.empty() ? " " : c.text, *row.face, dpi_);
      switch (row.check) {
        case Check::Exact:
        case Check::Captioned:
          EXPECT_EQ(width, S(row.width));
          EXPECT_EQ(height, S(row.height));
          if (row.check == Check::Captioned) {
            EXPECT_LE(text.cx + S(row.margin), width) << "its caption does not fit";
            EXPECT_LE(text.cy, height) << "its caption does not fit";
          }
          break;
        case Check::Label:
          // Sized to its caption in the font at this DPI: no more, and nothing cut off.
          EXPECT_EQ(width, text.cx);
          EXPECT_EQ(height, text.cy);
          break;
        case Check::Box:
          EXPECT_EQ(width, S(row.width));
          EXPECT_GE(height, text.cy);
          break;
      }
    }
  }

  int dpi_ = 96;
};

// ---------------------------------------------------------------------------------------------
// The menu: its table, the pointer finding the items where they are drawn.

TEST_F(DpiTest, MenuIsItsTableScaledAndAnswersThePointerWhereItIsDrawn) {
  Start();
  namespace id = ids::InstallForm;
  ExpectLaidOut(main_, 603, 479,
                {
                    {id::bgImage, 0, 0, 603, 479},
                    {id::Label1, 152, 32, 0, 0, Check::Label, &kItemFace},
                    {id::Label2, 152, 96, 0, 0, Check::Label, &kItemFace},
                    {id::Label3, 152, 160, 0, 0, Check::Label, &kItemFace},
                    {id::BsmInstall, 8, 16, 129, 57},
                    {id::DirectXInstall, 8, 80, 129, 57},
                    {id::Exit, 8, 144, 129, 57},
                });
  // Centred on the screen at its scaled size.
  const RECT outer = ui::WindowRect(main_);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);

  // The pointer near the lower right corner of the Exit button and of the first label, where
  // only the scaled items reach, highlights their item.
  const RECT client = ui::ClientRect(main_);
  struct Spot {
    int left, top, width, height;  // the item's control, at 96 DPI
    int label;                     // the label it highlights
  };
  const Spot spots[] = {
      {8, 144, 129, 57, id::Label3},
      {152, 32, 0, 0, id::Label1},
  };
  for (const Spot& s : spots) {
    RECT r = {};
    if (s.width) {
      r = {S(s.left), S(s.top), S(s.left) + S(s.width), S(s.top) + S(s.height)};
    } else {
      r = ui::Describe(Item(s.label)).rect;
    }
    ui::MoveMouseTo(POINT{client.left + S(450), client.top + S(300)});  // the picture: all navy
    ASSERT_TRUE(ui::WaitUntil([&] { return Highlight(Item(s.label)) == "navy"; }, kTimeout));
    ui::MoveMouseTo(POINT{client.left + r.right - 3, client.top + r.bottom - 3});
    EXPECT_TRUE(ui::WaitUntil([&] { return Highlight(Item(s.label)) == "blue"; }, kTimeout))
        << "label " << s.label << " reads " << Highlight(Item(s.label));
  }
}

// The background is the stored picture scaled from the client area's top-left corner, up to the
// client area's last row and column: each screen pixel has the colour of the picture around the
// point under its centre (at 96 DPI, exactly that point's). The picture is painted and dithered,
// so the same picture drawn at its own size would fail at nearly every point.
TEST_F(DpiTest, BackgroundIsThePictureScaled) {
  Start();
  ui::MoveMouseTo(POINT{0, 0});  // the pointer off the picture
  const e2e::StoredPicture picture("BACKGROUND");
  const RECT client = ui::ClientRect(main_);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Right of and below the items, to the last visible column and row.
  std::vector<POINT> points;
  for (int y = S(220); y < height; y += 13) {
    for (int x = 0; x < width; x += 17) points.push_back({x, y});
  }
  points.push_back({width - 1, height - 1});
  const ui::ScreenPixels screen(main_, RECT{0, 0, width, height});
  for (const POINT& p : points) {
    const int x = (2 * p.x + 1) * 96 / (2 * dpi_);
    const int y = (2 * p.y + 1) * 96 / (2 * dpi_);
    const COLORREF shown = screen.At(p.x, p.y);
    if (dpi_ == 96) {
      EXPECT_EQ(shown, picture.At(x, y)) << "at " << p.x << "," << p.y;
    } else {
      EXPECT_TRUE(picture.Between(shown, x, y))
          << "at " << p.x << "," << p.y << ": " << std::hex << shown << " is not the picture's "
          << picture.At(x, y) << " or near it";
    }
  }
  EXPECT_GT(points.size(), 500u);
}

// Each glyph is scaled, centred on its button, and its transparent colour, the stored glyph's
// bottom-left one, shows the button's face: the corners of the glyph's square are the face's
// colour, and what differs from the face spans the glyph's drawing, scaled.
TEST_F(DpiTest, GlyphsAreScaledWithTheirCornersTransparent) {
  Start();
  ui::MoveMouseTo(POINT{0, 0});
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Glyph {
    int button;
    const char* resource;
  };
  std::vector<Glyph> glyphs = {{ids::InstallForm::BsmInstall, "GLYPH_INSTALL"},
                               {ids::InstallForm::Exit, "GLYPH_EXIT"}};
  if (e2e::IsFullEdition()) glyphs.push_back({ids::InstallForm::DirectXInstall, "GLYPH_DIRECTX"});
  for (const Glyph& g : glyphs) {
    SCOPED_TRACE(g.resource);
    const e2e::StoredPicture stored(g.resource);
    const COLORREF key = stored.At(0, stored.Height() - 1);
    ASSERT_NE(key, face) << "the test needs a key colour other than the face's";
    // The drawing: the stored glyph's pixels of another colour than the key.
    RECT drawing = {stored.Width(), stored.Height(), -1, -1};
    for (int y = 0; y < stored.Height(); ++y) {
      for (int x = 0; x < stored.Width(); ++x) {
        if (stored.At(x, y) == key) continue;
        drawing = {std::min<LONG>(drawing.left, x), std::min<LONG>(drawing.top, y),
                   std::max<LONG>(drawing.right, x), std::max<LONG>(drawing.bottom, y)};
      }
    }
    HWND button = Item(g.button);
    const RECT r = ui::Describe(button).rect;
    const int side = S(stored.Width());
    const int left = (r.right - r.left - side) / 2;
    const int top = (r.bottom - r.top - side) / 2;
    // The button's pixels (its rectangle is in the main window's client area).
    const ui::ScreenPixels shown(main_, r);
    auto at = [&](int x, int y) { return shown.At(x, y); };
    for (POINT corner :
         {POINT{0, 0}, POINT{side - 1, 0}, POINT{0, side - 1}, POINT{side - 1, side - 1}}) {
      EXPECT_EQ(at(left + corner.x, top + corner.y), face)
          << "corner " << corner.x << "," << corner.y;
    }
    RECT seen = {side, side, -1, -1};
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        if (at(left + x, top + y) == face) continue;
        seen = {std::min<LONG>(seen.left, x), std::min<LONG>(seen.top, y),
                std::max<LONG>(seen.right, x), std::max<LONG>(seen.bottom, y)};
      }
    }
    // Smoothing may spread an edge by a pixel or two.
    EXPECT_NEAR(seen.left, S(drawing.left), 2);
    EXPECT_NEAR(seen.top, S(drawing.top), 2);
    EXPECT_NEAR(seen.right, S(drawing.right + 1) - 1, 2);
    EXPECT_NEAR(seen.bottom, S(drawing.bottom + 1) - 1, 2);
  }
}

// ---------------------------------------------------------------------------------------------
// The dialogs: each at its table scaled, centred over the menu by its scaled size.

TEST_F(DpiTest, DialogsAreTheirTablesScaledAndCentredOverTheMenu) {
  Start();
  auto expectCentred = [&](HWND dialog) {
    const RECT mainOuter = ui::WindowRect(main_);
    const RECT mainClient = ui::ClientRect(main_);
    const RECT client = ui::ClientRect(dialog);
    const RECT outer = ui::WindowRect(dialog);
    EXPECT_EQ(outer.left, (mainClient.right - mainClient.left) / 2 + mainOuter.left -
                              (client.right - client.left) / 2);
    EXPECT_EQ(outer.top, (mainClient.bottom - mainClient.top) / 2 + mainOuter.top -
                             (client.bottom - client.top) / 2);
  };

  HWND destination = OpenDialog(ids::InstallForm::BsmInstall, kDestinationCaption);
  {
    SCOPED_TRACE("destination dialog");
    namespace id = ids::GetInstallDirs;
    ExpectLaidOut(destination, 320, 159,
                  {
                      {id::Label1, 8, 16, 0, 0, Check::Label},
                      {id::CDDrive, 8, 72, 0, 0, Check::Label},
                      {id::Destination, 8, 32, 273, 21},
                      {id::OKButton, 48, 128, 75, 25, Check::Captioned, &kDialogFace, 4},
                      {id::Button2, 152, 128, 75, 25, Check::Captioned, &kDialogFace, 4},
                      {id::DriveComboBox, 8, 88, 121, 19, Check::Box},
                      {id::MinimumInstall, 168, 96, 137, 17, Check::Captioned, &kDialogFace, 16},
                      {id::FullInstall, 168, 72, 137, 17, Check::Captioned, &kDialogFace, 16},
                  });
    expectCentred(destination);
  }

  // On to the copy dialog: the run's end shows the longest text of its fixed-size label.
  ui::ClickButton(ui::Control(destination, ids::GetInstallDirs::OKButton));
  HWND copy = ui::WaitForWindow(kCopyCaption, setup_.Pid(), kTimeout);
  ASSERT_NE(copy, nullptr);
  HWND done = ui::Control(copy, ids::CopyDlg::DoneBtn);
  ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsEnabled(done); }, kRunTimeout));
  {
    SCOPED_TRACE("copy dialog");
    namespace id = ids::CopyDlg;
    ASSERT_EQ(ui::Text(ui::Control(copy, id::FileName)), kSucceeded);
    ExpectLaidOut(copy, 245, 104,
                  {
                      {id::Label1, 8, 16, 0, 0, Check::Label},
                      {id::FileName, 64, 16, 169, 13, Check::Captioned},
                      {id::ProgressBar, 8, 32, 225, 25},
                      {id::DoneBtn, 88, 72, 73, 25, Check::Captioned, &kDialogFace, 4},
                  });
    expectCentred(copy);
  }
  const std::string group = e2e::IsFullEdition() ? "Brassmoor" : "Brassmoor Demo";
  ui::WaitForWindow(group, 0, kTimeout);
  e2e::CloseFolderWindows(group);
  ui::ClickButton(done);
  ASSERT_TRUE(ui::WaitForWindowGone(copy, kTimeout));

  if (!e2e::IsFullEdition()) return;  // the CD drive dialog belongs to the DirectX item
  HWND cdDrive = OpenDialog(ids::InstallForm::DirectXInstall, kDriveCaption);
  {
    SCOPED_TRACE("CD drive dialog");
    namespace id = ids::GetCDDrive;
    ExpectLaidOut(cdDrive, 164, 113,
                  {
                      {id::CDDrive, 8, 16, 0, 0, Check::Label},
                      {id::DriveComboBox, 8, 32, 145, 19, Check::Box},
                      {id::OKButton, 40, 71, 75, 25, Check::Captioned, &kDialogFace, 4},
                  });
    expectCentred(cdDrive);
  }
  ui::Close(cdDrive);
  EXPECT_TRUE(ui::WaitForWindowGone(cdDrive, kTimeout));
}

}  // namespace
