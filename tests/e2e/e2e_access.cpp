// The menu without a mouse and without sight, end to end: each picture button's name is its
// item's text, read through Microsoft Active Accessibility as a screen reader reads it, and
// follows the first item's face; nothing of the name is drawn; Tab reaches every item, in
// order and round, with the focus cue showing on the focused one; Enter and Space start them.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <oleacc.h>
// clang-format on

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_gtest.h"
#include "e2e_texts.h"
#include "menu/install_ids.h"
#include "uidriver.h"

namespace ui = bsm::ui;
using namespace e2e;  // the program's texts

namespace {

// This process reads the screen in its own pixels, as the program draws in them.
const BOOL kDpiAware = SetProcessDPIAware();

constexpr DWORD kTimeout = 10000;
// How long a window that should not come is given to come anyway.
constexpr DWORD kAbsenceWait = 2000;

constexpr char kRecord[] = "\"C:\\Games\\Bsm\\setup.exe\" /u";

// What a screen reader learns of a control. (Its role too, on Windows: a push button; Wine's
// accessibility objects call every standard control a client area, so it is not checked here.)
struct Accessible {
  std::string name;
};

std::string Utf8(const wchar_t* text) {
  if (!text || !*text) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size) - 1);
  return out;
}

std::optional<Accessible> ReadAccessible(HWND control) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object))) ||
      !object) {
    return std::nullopt;
  }
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  Accessible seen;
  BSTR name = nullptr;
  if (SUCCEEDED(object->get_accName(self, &name)) && name) {
    seen.name = Utf8(name);
    SysFreeString(name);
  }
  object->Release();
  return seen;
}

// The pixels of a control as the screen shows them, row by row.
std::vector<COLORREF> Face(HWND control) {
  const RECT r = ui::WindowRect(control);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(memory, x, y));
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// How many pixels of two faces of one control differ.
int Differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

class AccessTest : public e2e::MenuFixture {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(kDpiAware);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  }
  static void TearDownTestSuite() { CoUninitialize(); }

  // setup.exe from the CD; returns once the menu answers the pointer, which is then parked off
  // the window, so that no item is highlighted or hovered.
  void Start(const std::string& arguments = "") {
    Launch(arguments);
    WaitForMenuReady();
    ui::MoveMouseTo(POINT{0, 0});
  }

  // The picture buttons that show, in tab order.
  std::vector<int> Buttons() const {
    if (e2e::IsFullEdition()) {
      return {ids::InstallForm::BsmInstall, ids::InstallForm::DirectXInstall,
              ids::InstallForm::Exit};
    }
    return {ids::InstallForm::BsmInstall, ids::InstallForm::Exit};
  }
};

// ---------------------------------------------------------------------------------------------
// Names.

struct NameCase {
  const char* name;
  bool recorded;
  const char* arguments;
  const char* firstItem;
};

class NameTest : public AccessTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, EachPictureButtonIsNamedByItsItem) {
  const NameCase& c = GetParam();
  if (c.recorded) {
    e2e::WriteStringValue(HKEY_LOCAL_MACHINE, e2e::kProductKey, "UninstallString", kRecord);
  }
  Start(c.arguments);
  struct Expected {
    int button;
    int label;
    const char* name;
  };
  const Expected items[] = {
      {ids::InstallForm::BsmInstall, ids::InstallForm::Label1, c.firstItem},
      // Hidden in the demo, and named all the same.
      {ids::InstallForm::DirectXInstall, ids::InstallForm::Label2, kDirectXItem},
      {ids::InstallForm::Exit, ids::InstallForm::Label3, kExitItem},
  };
  for (const Expected& e : items) {
    SCOPED_TRACE(e.name);
    const auto seen = ReadAccessible(Item(e.button));
    ASSERT_TRUE(seen) << "no accessible object";
    EXPECT_EQ(seen->name, e.name);
    EXPECT_EQ(ui::Text(Item(e.label)), e.name) << "the label shows what the button is named";
  }
}

const NameCase kNames[] = {
    {"Install", false, "", kInstallItem},
    {"Play", true, "", kPlayItem},
    {"Uninstall", true, "/u", kUninstallItem},
};

INSTANTIATE_TEST_SUITE_P(Faces, NameTest, testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// The name is the button's window text, which a picture button does not draw: its face is the
// same pixel for pixel whether it carries its name, none, or another.
TEST_F(AccessTest, NothingOfTheNameIsDrawn) {
  Start();
  for (int id : Buttons()) {
    SCOPED_TRACE("button " + std::to_string(id));
    HWND button = Item(id);
    const std::vector<COLORREF> named = Face(button);
    for (const char* text : {"", "WWWWWWWWWWWWWWWWWWWWWWWW"}) {
      ASSERT_TRUE(SendMessageTimeoutA(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text),
                                      SMTO_ABORTIFHUNG, kTimeout, nullptr));
      ASSERT_EQ(ui::Text(button), text);
      // The repaint, done when this returns: the button is sent its WM_PAINT and has handled
      // it. The round trip after it lets the program go back to its message loop, where it
      // puts what it painted on the screen.
      ASSERT_TRUE(RedrawWindow(button, nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN));
      ASSERT_TRUE(SendMessageTimeoutA(button, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kTimeout, nullptr));
      EXPECT_EQ(Differences(Face(button), named), 0) << "with the text \"" << text << "\"";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The keyboard.

// Tab goes from item to item in order and round, Shift+Tab back, and the focused item shows the
// focus cue: its face differs from its unfocused face, outside its glyph. (Windows may hide the
// cue until the keyboard is first used, and Tab then brings it; Wine always shows it.)
TEST_F(AccessTest, TabReachesEveryItemInTurnAndShowsTheFocus) {
  Start();
  const std::vector<int> buttons = Buttons();
  ASSERT_EQ(FocusOf(main_), Item(buttons[0])) << "the first item has the focus at the start";
  // Each button's face without the focus; the first one's once the focus has left it.
  std::vector<std::vector<COLORREF>> plain;
  for (int id : buttons) plain.push_back(Face(Item(id)));
  HDC screen = GetDC(nullptr);
  const int glyphSide = MulDiv(48, GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);

  auto expectCue = [&](size_t i) {
    const std::vector<COLORREF> focused = Face(Item(buttons[i]));
    const RECT r = ui::WindowRect(Item(buttons[i]));
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The glyph's square, centred: the same with the focus as without.
    const int left = (width - glyphSide) / 2, top = (height - glyphSide) / 2;
    int cue = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const size_t at = static_cast<size_t>(y) * width + x;
        if (focused[at] == plain[i][at]) continue;
        const bool inGlyph = x >= left && x < left + glyphSide && y >= top && y < top + glyphSide;
        EXPECT_FALSE(inGlyph) << "the glyph changed at " << x << "," << y;
        ++cue;
      }
    }
    // A rectangle around the glyph, dotted or drawn: a good part of its pixels at least.
    EXPECT_GT(cue, width + height) << "no focus cue on button " << buttons[i];
  };

  for (size_t step = 1; step <= buttons.size(); ++step) {
    const size_t i = step % buttons.size();
    SCOPED_TRACE("Tab " + std::to_string(step));
    ui::PressKey(VK_TAB, main_);
    ASSERT_TRUE(ui::WaitUntil([&] { return FocusOf(main_) == Item(buttons[i]); }, kTimeout));
    Sleep(300);  // the buttons' repaint
    if (step == 1) plain[0] = Face(Item(buttons[0]));
    expectCue(i);
  }
  // And back: Shift+Tab from the first item goes to the last.
  ui::BringToFront(main_);
  ui::PressKeys({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(ui::WaitUntil([&] { return FocusOf(main_) == Item(buttons.back()); }, kTimeout));
}

struct KeyCase {
  const char* name;
  int button;
  WORD key;
  const char* opens;  // the window the item opens; null: the program ends with 0
};

class KeyTest : public AccessTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, EnterOrSpaceStartsTheFocusedItem) {
  const KeyCase& c = GetParam();
  if (c.button == ids::InstallForm::DirectXInstall && !e2e::IsFullEdition()) {
    GTEST_SKIP() << "the DirectX item is in the full edition only";
  }
  Start();
  HWND button = Item(c.button);
  for (int tabs = 0; FocusOf(main_) != button; ++tabs) {
    ASSERT_LT(tabs, 3) << "Tab does not reach the item";
    HWND before = FocusOf(main_);
    ui::PressKey(VK_TAB, main_);
    ASSERT_TRUE(ui::WaitUntil([&] { return FocusOf(main_) != before; }, kTimeout));
  }
  ui::PressKey(c.key, button);
  if (!c.opens) {
    const auto code = setup_.WaitExit(kTimeout);
    ASSERT_TRUE(code) << "the program did not end";
    EXPECT_EQ(*code, 0u);
    return;
  }
  HWND window = ui::WaitForWindow(c.opens, setup_.Pid(), kTimeout);
  ASSERT_NE(window, nullptr) << "no \"" << c.opens << "\"";
  // Only the item asked for: no other window of the program came with it.
  for (const char* other : {kDestinationCaption, kDriveCaption}) {
    if (std::string(other) != c.opens) {
      EXPECT_EQ(ui::WaitForWindow(other, setup_.Pid(), kAbsenceWait), nullptr) << other;
    }
  }
  EXPECT_TRUE(setup_.IsRunning());
}

const KeyCase kKeys[] = {
    {"InstallEnter", ids::InstallForm::BsmInstall, VK_RETURN, kDestinationCaption},
    {"InstallSpace", ids::InstallForm::BsmInstall, VK_SPACE, kDestinationCaption},
    {"DirectXEnter", ids::InstallForm::DirectXInstall, VK_RETURN, kDriveCaption},
    {"DirectXSpace", ids::InstallForm::DirectXInstall, VK_SPACE, kDriveCaption},
    {"ExitEnter", ids::InstallForm::Exit, VK_RETURN, nullptr},
    {"ExitSpace", ids::InstallForm::Exit, VK_SPACE, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Items, KeyTest, testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
