// The controls: labels, picture buttons, the picture, edit boxes, buttons, radio buttons and
// the progress bar (the drive box has a file of its own).
#include <algorithm>
#include <cstdlib>

#include "forms/forms.h"
#include "forms/forms_internal.h"
#include "core/scaling.h"

#include <commctrl.h>

namespace forms {

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr char kButtonClass[] = "BUTTON";
constexpr char kEditClass[] = "EDIT";

// The control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared helpers.

TColor ColorToRGB(TColor color) {
  if ((color & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<int>(color & 0xFFu));
  return color;
}

namespace detail {

ScopedGdi<HFONT> MakeFont(const FontSpec& spec, int dpi) {
  const char* name = spec.name ? spec.name : "";
  ScopedGdi<HFONT> font(CreateFontA(FontHeightAtDpi(spec.height, dpi), 0, 0, 0,
                                    spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name));
  if (!font) throw Exception(std::string("Cannot create the font ") + name);
  return font;
}

std::string WindowText(HWND hwnd) {
  if (!hwnd) return std::string();
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(hwnd, &text[0], length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// WindowImpl

WindowImpl::~WindowImpl() {
  if (!hwnd_) return;
  const HWND hwnd = hwnd_;
  hwnd_ = nullptr;  // its last messages go to the default procedure
  if (GetWindowLongPtrA(hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  }
  DestroyWindow(hwnd);
}

void WindowImpl::DestroyHeldWindow() {
  if (!hwnd_) return;
  DestroyWindow(hwnd_);  // its last message lets go of it
  hwnd_ = nullptr;       // also when it could not be destroyed
}

LRESULT WindowImpl::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd_, msg, wp, lp);
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TForm& owner, const ControlLayout& layout)
    : owner_(owner), layout_(layout), caption_(layout.caption ? layout.caption : "") {
  layout_.caption = nullptr;
  layout_.font = nullptr;
}

TControl::~TControl() {
  // Only when the control goes before its window (its form's construction failed): the window
  // no longer reaches it.
  if (Handle() && subclassed_) RemoveWindowSubclass(Handle(), &GuardedSubclassProc, kSubclassId);
}

void TControl::CreateChild(const char* windowClass, const std::string& text, DWORD style,
                           DWORD exStyle, HWND parent, void* createParam) {
  // Hidden until the form's first showing, so the program can change it before.
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (!layout_.enabled) style |= WS_DISABLED;
  const RECT place = Placed();
  HWND created = CreateWindowExA(exStyle, windowClass, text.c_str(), style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout_.id)),
                                 detail::ModuleInstance(), createParam);
  if (!created) {
    throw Exception("Cannot create the control " + std::to_string(layout_.id) + ": " +
                    SystemErrorText(GetLastError()));
  }
  Hold(created);  // the library's own classes hold it already, from WM_NCCREATE
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FormFont()), FALSE);
}

void TControl::Subclass() {
  if (!SetWindowSubclass(Handle(), &GuardedSubclassProc, kSubclassId,
                         reinterpret_cast<DWORD_PTR>(this))) {
    throw Exception("Cannot watch the control " + std::to_string(layout_.id));
  }
  subclassed_ = true;
}

LRESULT TControl::SubclassedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const bool pushButton =
      layout_.kind == ControlKind::Button || layout_.kind == ControlKind::BitBtn;
  switch (msg) {
    case WM_MOUSEMOVE:
      Application().Dispatch(OnMouseMove);
      break;
    case WM_GETDLGCODE: {
      // Enter presses the focused push button, the form's default button or another: the
      // system presses the focused one when it calls itself the default.
      LRESULT code = DefSubclassProc(hwnd, msg, wp, lp);
      if (pushButton && (code & DLGC_UNDEFPUSHBUTTON) && GetFocus() == hwnd) {
        code = (code & ~LRESULT{DLGC_UNDEFPUSHBUTTON}) | DLGC_DEFPUSHBUTTON;
      }
      return code;
    }
    case WM_SETFOCUS:
      // The arrow keys focus the next radio button of the group and leave the check to it (as
      // an automatic radio button would take it; the form keeps the checks here): focused from
      // the keyboard, it is chosen. A click chooses it once the button is up.
      if (layout_.kind == ControlKind::RadioButton && GetKeyState(VK_LBUTTON) >= 0) {
        const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
        Command(BN_CLICKED);
        return result;
      }
      break;
    case BM_SETSTYLE:
      // The system passes the default button's frame on with the focus; here it stays on the
      // layout's default button.
      if (pushButton) return 0;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void TControl::ButtonClicked() {
  if (!Handle() || !IsWindowEnabled(Handle())) return;
  if (layout_.modalResult != mrNone) owner_.SetModalResult(layout_.modalResult);
  Application().Dispatch(OnClick);
}

void TControl::Command(WORD) {}

// Position and size are scaled each on its own, so that controls of one size keep one size.
RECT TControl::Placed() const {
  const int left = Scale(layout_.left);
  const int top = Scale(layout_.top);
  return {left, top, left + Scale(layout_.width), top + Scale(layout_.height)};
}

int TControl::Dpi() const { return owner_.dpi_; }
int TControl::Scale(int value) const { return ScaleToDpi(value, owner_.dpi_); }
SIZE TControl::FormDesignClient() const { return owner_.designClient_; }

void TControl::Rescale() {
  if (!Handle()) return;
  const RECT place = Placed();
  SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FormFont()), FALSE);
  SetWindowPos(Handle(), nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::CaptionChanged(const std::string& caption) {
  owner_.LabelCaptionChanged(*this, caption);
}

HFONT TControl::FormFont() const { return owner_.font_.get(); }
TColor TControl::FormFontColor() const { return owner_.fontColor_; }
const std::vector<std::unique_ptr<TControl>>& TControl::FormControls() const {
  return owner_.controls_;
}
HBRUSH TControl::FormBrush() const { return owner_.background_.get(); }
void TControl::RadioCheckChanged() { owner_.UpdateRadioStops(); }

bool TControl::Visible() const { return layout_.visible; }

void TControl::SetVisible(bool visible) {
  layout_.visible = visible;
  // Before the form's first showing the flag is all there is: the showing applies it.
  if (!Handle() || !owner_.shownBefore_) return;
  HWND focus = GetFocus();
  const bool hadFocus = focus && (focus == Handle() || IsChild(Handle(), focus));
  ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
  if (!visible && hadFocus) owner_.FocusNextTabStop(Handle());
}

bool TControl::Enabled() const {
  return Handle() ? IsWindowEnabled(Handle()) != FALSE : layout_.enabled;
}

void TControl::SetEnabled(bool enabled) {
  layout_.enabled = enabled;
  if (Handle()) EnableWindow(Handle(), enabled);
}

int TControl::Left() const { return Handle() ? RectInParent(Handle()).left : Placed().left; }
int TControl::Top() const { return Handle() ? RectInParent(Handle()).top : Placed().top; }

int TControl::Width() const {
  if (!Handle()) return Scale(layout_.width);
  RECT r = {};
  GetWindowRect(Handle(), &r);
  return r.right - r.left;
}

int TControl::Height() const {
  if (!Handle()) return Scale(layout_.height);
  RECT r = {};
  GetWindowRect(Handle(), &r);
  return r.bottom - r.top;
}

// ---------------------------------------------------------------------------------------------
// TPaintedControl

void TPaintedControl::CreatePainted(const char* windowClass, const std::string& text, HWND parent) {
  detail::RegisterWindowClass(windowClass, &GuardedWindowProc, nullptr);
  CreateChild(windowClass, text, 0, 0, parent, static_cast<WindowImpl*>(this));
}

LRESULT TPaintedControl::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the whole control is drawn in WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      if (dc) Paint(dc);
      EndPaint(Handle(), &ps);
      StartupMark("painted");
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wp));
      return 0;
    default:
      if (HandleMouse(msg, lp)) return 0;
      return DefWindowProcA(Handle(), msg, wp, lp);
  }
}

bool TPaintedControl::HandleMouse(UINT msg, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEMOVE:
      Application().Dispatch(OnMouseMove);
      return true;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      SetCapture(Handle());
      return true;
    case WM_LBUTTONUP: {
      const bool wasPressed = pressed_;
      pressed_ = false;
      if (GetCapture() == Handle()) ReleaseCapture();
      RECT r = {};
      GetClientRect(Handle(), &r);
      const POINT at = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (wasPressed && PtInRect(&r, at)) Application().Dispatch(OnClick);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// TLabel: drawn by the library, so that it can be transparent over the form's picture.

TLabel::TLabel(TForm& owner, const ControlLayout& layout)
    : TPaintedControl(owner, layout),
      ownFont_(layout.font != nullptr),
      fontName_(layout.font && layout.font->name ? layout.font->name : ""),
      fontSpec_(layout.font ? *layout.font : FontSpec{}),
      color_(layout.font ? layout.font->color : FormFontColor()) {
  fontSpec_.name = fontName_.c_str();
  if (ownFont_) font_ = detail::MakeFont(fontSpec_, Dpi());
}

void TLabel::Create(HWND parent) {
  CreatePainted(detail::kLabelClass, caption_, parent);
  if (layout_.autoSize) AutoSize();
}

// A new font first, then the place; a label that sizes itself measures its caption again.
void TLabel::Rescale() {
  if (!Handle()) return;
  if (ownFont_) font_ = detail::MakeFont(fontSpec_, Dpi());
  const RECT place = Placed();
  SetWindowPos(Handle(), nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (layout_.autoSize) AutoSize();
  InvalidateRect(Handle(), nullptr, FALSE);
}

HFONT TLabel::Font() const { return font_ ? font_.get() : FormFont(); }

std::string TLabel::Caption() const { return Handle() ? detail::WindowText(Handle()) : caption_; }

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  // The window procedure resizes and repaints on WM_SETTEXT.
  if (Handle()) SetWindowTextA(Handle(), caption.c_str());
}

void TLabel::SetFontColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  if (Handle()) {
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
  }
}

void TLabel::AutoSize() {
  const std::string text = detail::WindowText(Handle());
  ScopedWindowDC dc(Handle());
  ScopedSelection font(dc.get(), Font());
  RECT r = {};
  // An empty caption keeps the height of one line.
  DrawTextA(dc.get(), text.empty() ? " " : text.c_str(), -1, &r, DT_CALCRECT | DT_EXPANDTABS);
  SetWindowPos(Handle(), nullptr, 0, 0, text.empty() ? 0 : r.right, r.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TLabel::Paint(HDC dc) {
  RECT r = {};
  GetClientRect(Handle(), &r);
  if (r.right <= 0 || r.bottom <= 0) return;
  // Drawn off screen first, so that a colour change does not flicker.
  ScopedMemoryDC memory(CreateCompatibleDC(dc));
  ScopedGdi<HBITMAP> bitmap(CreateCompatibleBitmap(dc, r.right, r.bottom));
  if (!memory || !bitmap) return;
  ScopedSelection selectBitmap(memory.get(), bitmap.get());

  TImage* picture = owner_.Background();
  if (picture && picture->Visible()) {
    const int left = Left();
    const int top = Top();
    picture->PaintBackground(memory.get(), RECT{left, top, left + r.right, top + r.bottom});
  } else {
    FillRect(memory.get(), &r, FormBrush());
  }

  ScopedSelection selectFont(memory.get(), Font());
  SetBkMode(memory.get(), TRANSPARENT);
  SetTextColor(memory.get(),
               IsWindowEnabled(Handle()) ? ColorToRGB(color_) : GetSysColor(COLOR_GRAYTEXT));
  const std::string text = detail::WindowText(Handle());
  RECT textRect = r;
  DrawTextA(memory.get(), text.c_str(), -1, &textRect, DT_EXPANDTABS | DT_LEFT | DT_TOP);
  BitBlt(dc, 0, 0, r.right, r.bottom, memory.get(), 0, 0, SRCCOPY);
}

LRESULT TLabel::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcA(Handle(), msg, wp, lp);
      if (layout_.autoSize) AutoSize();
      InvalidateRect(Handle(), nullptr, FALSE);
      CaptionChanged(detail::WindowText(Handle()));
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Only a label that focuses a control has an accelerator for the dialog keys.
      return layout_.focusControl ? DLGC_STATIC : 0;
    default:
      return TPaintedControl::WindowProc(msg, wp, lp);
  }
}

// ---------------------------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(TForm& owner, const ControlLayout& layout) : TControl(owner, layout) {}

namespace {

// A glyph's bottom-left pixel names its transparent colour: every pixel of that colour takes
// the button face colour, so the picture sits on the button rather than in a box.
void MakeGlyphTransparent(HBITMAP glyph) {
  DIBSECTION dib = {};
  if (GetObjectA(glyph, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits) return;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const RGBQUAD faceQuad = {GetBValue(face), GetGValue(face), GetRValue(face), 0};
  const int height = std::abs(dib.dsBm.bmHeight);
  const bool bottomUp = dib.dsBm.bmHeight > 0;
  auto* bits = static_cast<BYTE*>(dib.dsBm.bmBits);
  BYTE* const bottomRow = bits + (bottomUp ? 0 : (height - 1) * dib.dsBm.bmWidthBytes);
  switch (dib.dsBm.bmBitsPixel) {
    case 8: {
      ScopedMemoryDC dc(CreateCompatibleDC(nullptr));
      if (!dc) return;
      ScopedSelection selected(dc.get(), glyph);
      RGBQUAD table[256];
      const UINT count = GetDIBColorTable(dc.get(), 0, 256, table);
      const BYTE key = bottomRow[0];
      if (key < count) {
        const RGBQUAD keyColour = table[key];
        for (UINT i = 0; i < count; ++i) {
          if (table[i].rgbRed == keyColour.rgbRed && table[i].rgbGreen == keyColour.rgbGreen &&
              table[i].rgbBlue == keyColour.rgbBlue) {
            table[i] = faceQuad;
          }
        }
        SetDIBColorTable(dc.get(), 0, count, table);
      }
      break;
    }
    case 24:
    case 32: {
      const int step = dib.dsBm.bmBitsPixel / 8;
      const BYTE key[3] = {bottomRow[0], bottomRow[1], bottomRow[2]};
      for (int y = 0; y < height; ++y) {
        BYTE* pixel = bits + y * dib.dsBm.bmWidthBytes;
        for (int x = 0; x < dib.dsBm.bmWidth; ++x, pixel += step) {
          if (pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2]) {
            pixel[0] = faceQuad.rgbBlue;
            pixel[1] = faceQuad.rgbGreen;
            pixel[2] = faceQuad.rgbRed;
          }
        }
      }
      GdiFlush();
      break;
    }
    default:
      break;
  }
}

}  // namespace

void TBitBtn::Create(HWND parent) {
  // A missing or damaged glyph leaves the button blank.
  glyph_ = LoadPicture(detail::ModuleInstance(), caption_.c_str());
  // Transparent before it is scaled: the smoothing then blends the glyph's edges into the face.
  if (glyph_) MakeGlyphTransparent(glyph_.get());
  // Its text is its name (see NamedBy), which a BS_BITMAP button does not draw; the form gives
  // it once every control exists.
  CreateChild(kButtonClass, "", BS_PUSHBUTTON | BS_BITMAP | detail::TabStop(layout_), 0, parent);
  ShowGlyph();
  Subclass();
}

void TBitBtn::ShowGlyph() {
  if (!glyph_ || !Handle()) return;
  ScopedGdi<HBITMAP> scaled = detail::ScaledBitmap(glyph_.get(), Dpi());
  // The glyph as stored where it cannot be scaled: the right picture at the wrong size.
  HBITMAP shown = scaled ? scaled.get() : glyph_.get();
  SendMessageA(Handle(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));
  scaledGlyph_ = std::move(scaled);  // the one shown before goes only now
}

void TBitBtn::Rescale() {
  TControl::Rescale();
  ShowGlyph();
}

void TBitBtn::Command(WORD code) {
  if (code == BN_CLICKED) ButtonClicked();
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TForm& owner, const ControlLayout& layout) : TPaintedControl(owner, layout) {}

void TImage::Create(HWND parent) {
  // The canvas exists even without a picture, so that its handle can always be used.
  canvas_.reset(CreateCompatibleDC(nullptr));
  // Without its picture (missing or damaged) the image shows the form's colour.
  if (!caption_.empty()) bitmap_ = LoadPicture(detail::ModuleInstance(), caption_.c_str());
  if (bitmap_ && canvas_) {
    DIBSECTION dib = {};
    int bitsPerPixel = 24;
    if (GetObjectA(bitmap_.get(), sizeof dib, &dib) == sizeof dib) {
      bitsPerPixel = dib.dsBmih.biBitCount;
    }
    // The stored picture first, for its colour table.
    canvasBitmap_ = ScopedSelection(canvas_.get(), bitmap_.get());
    if (bitsPerPixel <= 8) {
      // The picture's palette is its colour table.
      RGBQUAD table[256];
      const UINT count = GetDIBColorTable(canvas_.get(), 0, 256, table);
      if (count > 0) {
        std::vector<BYTE> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(count);
        for (UINT i = 0; i < count; ++i) {
          logical->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        }
        palette_.reset(CreatePalette(logical));
        canvasPalette_ = ScopedPaletteSelection(canvas_.get(), palette_.get(), false);
      }
    }
    ShowPicture();
  }
  if (layout_.alignClient) {
    const SIZE client = FormDesignClient();
    layout_.left = 0;
    layout_.top = 0;
    layout_.width = client.cx;
    layout_.height = client.cy;
  }
  CreatePainted(detail::kImageClass, "", parent);
}

// At 96 DPI the canvas holds the stored picture itself; at another, a copy scaled to it. The
// copy is made once here, not at every paint.
void TImage::ShowPicture() {
  if (!bitmap_ || !canvas_) return;
  canvasBitmap_ = ScopedSelection();  // the stored picture must be free to be read
  scaled_ = detail::ScaledBitmap(bitmap_.get(), Dpi());
  HBITMAP shown = scaled_ ? scaled_.get() : bitmap_.get();
  canvasBitmap_ = ScopedSelection(canvas_.get(), shown);
  BITMAP info = {};
  size_ =
      GetObjectA(shown, sizeof info, &info) ? SIZE{info.bmWidth, std::abs(info.bmHeight)} : SIZE{};
}

void TImage::Rescale() {
  ShowPicture();
  TControl::Rescale();
  if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TImage::Paint(HDC dc) {
  RECT r = {};
  GetClientRect(Handle(), &r);
  const int width = std::min<int>(r.right, size_.cx);
  const int height = std::min<int>(r.bottom, size_.cy);
  const int saved = SaveDC(dc);
  if (bitmap_ && width > 0 && height > 0) {
    if (palette_) {
      SelectPalette(dc, palette_.get(), TRUE);
      RealizePalette(dc);
    }
    BitBlt(dc, 0, 0, width, height, canvas_.get(), 0, 0, SRCCOPY);
    ExcludeClipRect(dc, 0, 0, width, height);
  }
  FillRect(dc, &r, FormBrush());  // what the picture does not cover shows the form's colour
  RestoreDC(dc, saved);           // also puts the DC's own palette back
}

void TImage::PaintBackground(HDC dc, const RECT& rect) const {
  RECT area = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
  FillRect(dc, &area, FormBrush());
  if (!bitmap_ || !Handle()) return;
  const int left = Left();
  const int top = Top();
  const RECT picture = {left, top, left + std::min<int>(Width(), size_.cx),
                        top + std::min<int>(Height(), size_.cy)};
  RECT part = {};
  if (IntersectRect(&part, &rect, &picture)) {
    BitBlt(dc, part.left - rect.left, part.top - rect.top, part.right - part.left,
           part.bottom - part.top, canvas_.get(), part.left - left, part.top - top, SRCCOPY);
  }
}

// ---------------------------------------------------------------------------------------------
// TEdit

TEdit::TEdit(TForm& owner, const ControlLayout& layout) : TControl(owner, layout) {}

void TEdit::Create(HWND parent) {
  CreateChild(kEditClass, caption_, ES_AUTOHSCROLL | detail::TabStop(layout_), WS_EX_CLIENTEDGE,
              parent);
  Subclass();
}

std::string TEdit::Text() const { return Handle() ? detail::WindowText(Handle()) : caption_; }

void TEdit::SetText(const std::string& text) {
  caption_ = text;
  if (Handle()) SetWindowTextA(Handle(), text.c_str());
}

// ---------------------------------------------------------------------------------------------
// TButton

TButton::TButton(TForm& owner, const ControlLayout& layout) : TControl(owner, layout) {}

void TButton::Create(HWND parent) {
  const DWORD kind = layout_.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  CreateChild(kButtonClass, caption_, kind | detail::TabStop(layout_), 0, parent);
  Subclass();
}

std::string TButton::Caption() const { return Handle() ? detail::WindowText(Handle()) : caption_; }

void TButton::Command(WORD code) {
  if (code == BN_CLICKED) ButtonClicked();
}

// ---------------------------------------------------------------------------------------------
// TRadioButton: the library keeps the check marks, so that all radio buttons of a form make one
// group whatever lies between them in the tab order.

TRadioButton::TRadioButton(TForm& owner, const ControlLayout& layout)
    : TControl(owner, layout), checked_(layout.checked) {}

void TRadioButton::Create(HWND parent) {
  CreateChild(kButtonClass, caption_, BS_RADIOBUTTON | detail::TabStop(layout_), 0, parent);
  SendMessageA(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
  Subclass();
}

void TRadioButton::SetChecked(bool checked) {
  checked_ = checked;
  if (Handle()) SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (checked) {
    for (const auto& c : FormControls()) {
      auto* other = dynamic_cast<TRadioButton*>(c.get());
      if (other && other != this && other->checked_) {
        other->checked_ = false;
        if (other->Handle()) SendMessageA(other->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
      }
    }
  }
  RadioCheckChanged();
}

void TRadioButton::Command(WORD code) {
  if (code != BN_CLICKED || !Handle() || !IsWindowEnabled(Handle()) || checked_) return;
  SetChecked(true);
  Application().Dispatch(OnClick);
}

// ---------------------------------------------------------------------------------------------
// TProgressBar

TProgressBar::TProgressBar(TForm& owner, const ControlLayout& layout) : TControl(owner, layout) {}

void TProgressBar::Create(HWND parent) {
  detail::InitCommonControlsOnce();
  CreateChild(PROGRESS_CLASSA, "", 0, 0, parent);
  SendMessageA(Handle(), PBM_SETRANGE32, 0, 100);
  Subclass();
}

int TProgressBar::Position() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), PBM_GETPOS, 0, 0)) : 0;
}

void TProgressBar::SetPosition(int position) {
  if (!Handle()) return;
  // The bar paints itself at once when it moves, which for a bar moved for every small file
  // costs far more than the copy: held back from drawing meanwhile, it is painted with the rest
  // of the window instead.
  // (Turning drawing back on shows the window: one not shown yet is not drawn anyway.)
  const bool shown = (GetWindowLongPtrA(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
  SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
  if (shown) {
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, FALSE);
  }
}

}  // namespace forms
