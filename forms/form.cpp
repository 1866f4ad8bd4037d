// Forms: top-level windows with a fixed dialog frame, their controls, modal showing and the
// dialog keys.
#include <algorithm>
#include <utility>

#include "forms/forms.h"
#include "forms/forms_internal.h"
#include "core/scaling.h"

namespace forms {

namespace {

constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr char kIconResource[] = "MAINICON";
constexpr char kVisibleModalText[] = "Cannot make a visible window modal";
// Sent before a move onto a monitor of another DPI (Windows 10 1703 and later); the headers
// name it only for builds that need those systems.
constexpr UINT kGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE

std::unique_ptr<TControl> MakeControl(TForm& form, const ControlLayout& layout) {
  switch (layout.kind) {
    case ControlKind::Label:
      return std::make_unique<TLabel>(form, layout);
    case ControlKind::BitBtn:
      return std::make_unique<TBitBtn>(form, layout);
    case ControlKind::Image:
      return std::make_unique<TImage>(form, layout);
    case ControlKind::Edit:
      return std::make_unique<TEdit>(form, layout);
    case ControlKind::Button:
      return std::make_unique<TButton>(form, layout);
    case ControlKind::RadioButton:
      return std::make_unique<TRadioButton>(form, layout);
    case ControlKind::DriveComboBox:
      return std::make_unique<TDriveComboBox>(form, layout);
    case ControlKind::ProgressBar:
      return std::make_unique<TProgressBar>(form, layout);
  }
  throw Exception("Unknown kind of control " + std::to_string(layout.id));
}

bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::BitBtn:
    case ControlKind::Edit:
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::DriveComboBox:
      return true;
    default:
      return false;
  }
}

}  // namespace

TForm::TForm(const FormLayout& layout)
    : name_(layout.name ? layout.name : ""),
      color_(layout.color),
      fontColor_(layout.font.color),
      position_(layout.position),
      fontName_(layout.font.name ? layout.font.name : ""),
      fontSpec_(layout.font),
      designClient_{layout.clientWidth, layout.clientHeight},
      background_(CreateSolidBrush(ColorToRGB(layout.color))) {
  fontSpec_.name = fontName_.c_str();
  detail::RegisterWindowClass(detail::kFormClass, &GuardedWindowProc,
                              LoadIconA(detail::ModuleInstance(), kIconResource));  // null: no icon
  // The first form is the main form, owned by the application's window (which carries the
  // title on the task bar); the others belong to the main form and so stay above it.
  HWND owner = Application().Handle();
  if (TForm* main = Application().MainForm()) {
    owner = main->Handle();
  } else if (!detail::LiveForms().empty()) {
    owner = detail::LiveForms().front()->Handle();
  }
  // The window procedure holds the window as soon as it exists. Its size is settled once its
  // monitor, and so its DPI, is known.
  const SIZE outer = detail::OuterSizeForClient(layout.clientWidth, layout.clientHeight, kFormStyle,
                                                kFormExStyle, kDesignDpi);
  CreateWindowExA(kFormExStyle, detail::kFormClass, layout.caption ? layout.caption : "",
                  kFormStyle, layout.left, layout.top, outer.cx, outer.cy, owner, nullptr,
                  detail::ModuleInstance(), static_cast<WindowImpl*>(this));
  if (!Handle()) {
    throw Exception("Cannot create window " + name_ + ": " + SystemErrorText(GetLastError()));
  }
  try {
    dpi_ = detail::WindowDpi(Handle());
    font_ = detail::MakeFont(fontSpec_, dpi_);
    FitClientArea();
    for (const ControlLayout& c : layout.controls) controls_.push_back(MakeControl(*this, c));
    for (auto& c : controls_) c->Create(Handle());
    NameControls();
    ArrangeZOrder();
  } catch (...) {
    // The window, and its controls' windows with it, goes while the controls are still here.
    DestroyHeldWindow();
    throw;
  }
  detail::LiveForms().push_back(this);
}

SIZE TForm::OuterSize(int dpi) const {
  return detail::OuterSizeForClient(ScaleToDpi(designClient_.cx, dpi),
                                    ScaleToDpi(designClient_.cy, dpi), kFormStyle, kFormExStyle,
                                    dpi);
}

void TForm::FitClientArea() {
  const int width = ScaleToDpi(designClient_.cx, dpi_);
  const int height = ScaleToDpi(designClient_.cy, dpi_);
  const SIZE outer = OuterSize(dpi_);
  SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A frame that is not what the sums say (one that kept the system's size while the client
  // area took another DPI's) is made up for by the difference.
  RECT client = {};
  GetClientRect(Handle(), &client);
  if (client.right != width || client.bottom != height) {
    SetWindowPos(Handle(), nullptr, 0, 0, outer.cx + width - client.right,
                 outer.cy + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::ScaleTo(int dpi) {
  if (dpi <= 0 || dpi == dpi_ || !Handle()) return;
  ScopedGdi<HFONT> font = detail::MakeFont(fontSpec_, dpi);
  dpi_ = dpi;
  std::swap(font_, font);  // the controls take the new font before the old one goes
  FitClientArea();
  for (auto& c : controls_) c->Rescale();
  RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TForm::NameControls() {
  for (auto& c : controls_) {
    if (!c->layout_.namedBy) continue;
    if (auto* label = dynamic_cast<TLabel*>(FindControl(c->layout_.namedBy))) {
      SetWindowTextA(c->Handle(), label->Caption().c_str());
    }
  }
}

void TForm::LabelCaptionChanged(const TControl& label, const std::string& caption) {
  for (auto& c : controls_) {
    if (c->layout_.namedBy == label.Id() && c->Handle())
      SetWindowTextA(c->Handle(), caption.c_str());
  }
}

TForm::~TForm() {
  DestroyNow();
  auto drop = [this](std::vector<TForm*>& list) {
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  };
  drop(detail::LiveForms());
  drop(detail::ModalForms());
}

void TForm::DestroyNow() {
  if (destroyed_) return;
  destroyed_ = true;
  Application().Dispatch(OnDestroy);
  DestroyHeldWindow();
}

void TForm::WindowGone() {
  for (auto& c : controls_) c->Hold(nullptr);
}

// Focusable controls stand first in the z-order, in tab order (the order Tab follows and the
// order in which overlapping controls take clicks), each label with an accelerator just before
// the control it focuses (the system's dialog keys focus the tab stop after the label); the rest
// follow in layout order; pictures lie at the bottom, beneath everything they might cover.
// Each control starts a group of its own, but radio buttons next to each other make one group,
// which the arrow keys go round.
void TForm::ArrangeZOrder() {
  tabOrder_.clear();
  std::vector<TControl*> labels;
  std::vector<TControl*> rest;
  std::vector<TControl*> pictures;
  for (auto& c : controls_) {
    if (TakesFocus(c->layout_.kind) && c->layout_.tabOrder >= 0) {
      tabOrder_.push_back(c.get());
    } else if (c->layout_.kind == ControlKind::Image) {
      pictures.push_back(c.get());
    } else if (c->layout_.kind == ControlKind::Label && c->layout_.focusControl) {
      labels.push_back(c.get());
    } else {
      rest.push_back(c.get());
    }
  }
  std::stable_sort(tabOrder_.begin(), tabOrder_.end(), [](TControl* a, TControl* b) {
    return a->layout_.tabOrder < b->layout_.tabOrder;
  });
  std::vector<TControl*> order;
  for (TControl* c : tabOrder_) {
    for (TControl* label : labels) {
      if (label->layout_.focusControl == c->layout_.id) order.push_back(label);
    }
    order.push_back(c);
  }
  for (TControl* label : labels) {
    if (std::find(order.begin(), order.end(), label) == order.end()) order.push_back(label);
  }
  order.insert(order.end(), rest.begin(), rest.end());
  order.insert(order.end(), pictures.begin(), pictures.end());
  HWND after = HWND_TOP;
  bool afterRadio = false;
  for (TControl* c : order) {
    if (!c->Handle()) continue;  // its window is made at the first showing, and placed then
    SetWindowPos(c->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = c->Handle();
    const bool radio = c->layout_.kind == ControlKind::RadioButton;
    const LONG_PTR style = GetWindowLongPtrA(c->Handle(), GWL_STYLE);
    SetWindowLongPtrA(c->Handle(), GWL_STYLE,
                      radio && afterRadio ? style & ~LONG_PTR{WS_GROUP} : style | WS_GROUP);
    afterRadio = radio;
  }
  UpdateRadioStops();
}

std::string TForm::Caption() const { return detail::WindowText(Handle()); }

void TForm::SetCaption(const std::string& caption) { SetWindowTextA(Handle(), caption.c_str()); }

int TForm::Left() const {
  RECT r = {};
  GetWindowRect(Handle(), &r);
  return r.left;
}

int TForm::Top() const {
  RECT r = {};
  GetWindowRect(Handle(), &r);
  return r.top;
}

void TForm::SetLeft(int left) {
  SetWindowPos(Handle(), nullptr, left, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetTop(int top) {
  SetWindowPos(Handle(), nullptr, Left(), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::ClientWidth() const {
  RECT r = {};
  GetClientRect(Handle(), &r);
  return r.right;
}

int TForm::ClientHeight() const {
  RECT r = {};
  GetClientRect(Handle(), &r);
  return r.bottom;
}

bool TForm::Visible() const { return Handle() && IsWindowVisible(Handle()); }

void TForm::CenterOnScreen() {
  RECT r = {};
  GetWindowRect(Handle(), &r);
  int left = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
  SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::ShowForm() {
  if (!Handle()) throw Exception("The window " + name_ + " no longer exists");
  if (!shownBefore_) {
    shownBefore_ = true;
    bool madeNow = false;
    for (auto& c : controls_) madeNow = c->CreateDeferred() || madeNow;
    if (madeNow) {
      NameControls();
      ArrangeZOrder();
    }
    for (auto& c : controls_) {
      if (c->layout_.visible) ShowWindow(c->Handle(), SW_SHOWNA);
    }
    for (auto& c : controls_) c->FirstShow();
  }
  if (position_ == FormPosition::ScreenCenter) CenterOnScreen();
  lastFocus_ = nullptr;  // each showing starts on the first control in tab order
  activatePending_ = true;
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());  // refused while another program is in front: the post below
  PostMessageA(Handle(), detail::kActivateMessage, 0, 0);
}

void TForm::Show() { ShowForm(); }

int TForm::ShowModal() {
  if (modal_ || Visible()) throw Exception(kVisibleModalText);
  modalResult_ = mrNone;

  // Undoes what the showing did, also when it is left by an exception.
  struct Restore {
    TForm& form;
    std::vector<HWND> disabled;
    ~Restore() {
      // The others are enabled before this one is hidden, so that its owner is activated.
      for (HWND h : disabled) {
        if (IsWindow(h)) EnableWindow(h, TRUE);
      }
      if (form.Handle()) ShowWindow(form.Handle(), SW_HIDE);
      form.modal_ = false;
      auto& modal = detail::ModalForms();
      modal.erase(std::remove(modal.begin(), modal.end(), &form), modal.end());
    }
  } restore{*this, {}};

  for (TForm* f : detail::LiveForms()) {
    if (f != this && f->Handle() && IsWindowEnabled(f->Handle())) {
      EnableWindow(f->Handle(), FALSE);
      restore.disabled.push_back(f->Handle());
    }
  }
  modal_ = true;
  detail::ModalForms().push_back(this);
  EnableWindow(Handle(), TRUE);  // an outer modal showing may have disabled it
  ShowForm();

  MSG msg;
  while (modalResult_ == mrNone && Handle()) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The program is quitting: leave the quit for the loops outside this one.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    if (!Application().PreTranslate(msg, this)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return modalResult_;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  // A click sent from another thread is handled inside GetMessage, which would wait on.
  if (modal_ && result != mrNone && Handle()) PostMessageA(Handle(), WM_NULL, 0, 0);
}

void TForm::Repaint() {
  if (Handle()) {
    RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

void TForm::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (Handle()) ShowWindow(Handle(), SW_HIDE);
  if (Application().MainForm() == this) PostQuitMessage(0);
}

TControl* TForm::FindControl(int id) const {
  for (auto& c : controls_) {
    if (c->layout_.id == id) return c.get();
  }
  return nullptr;
}

TImage* TForm::Background() const {
  for (auto& c : controls_) {
    if (auto* image = dynamic_cast<TImage*>(c.get())) return image;
  }
  return nullptr;
}

TControl* TForm::ControlOf(HWND hwnd) const {
  if (!hwnd) return nullptr;
  for (auto& c : controls_) {
    if (c->Handle() && (c->Handle() == hwnd || IsChild(c->Handle(), hwnd))) return c.get();
  }
  return nullptr;
}

bool TForm::Usable(const TControl& control) {
  return control.Handle() && control.layout_.visible && IsWindowEnabled(control.Handle());
}

void TForm::Activated() {
  if (!activatePending_) return;
  activatePending_ = false;  // before the handler: a message box in it must not raise it again
  Application().Dispatch(OnActivate);
}

void TForm::FocusControl(TControl& control) {
  SetFocus(control.Handle());
  if (control.layout_.kind == ControlKind::Edit) SendMessageA(control.Handle(), EM_SETSEL, 0, -1);
}

bool TForm::RestoreFocus() {
  if (lastFocus_ && IsWindow(lastFocus_) && IsChild(Handle(), lastFocus_)) {
    TControl* c = ControlOf(lastFocus_);
    if (c && Usable(*c)) {
      SetFocus(lastFocus_);
      return true;
    }
  }
  for (TControl* c : tabOrder_) {
    if (Usable(*c)) {
      FocusControl(*c);
      return true;
    }
  }
  return false;
}

// The system's dialog keys: Tab follows the z-order's tab stops, the arrows go round a group,
// Enter asks for the default button (DM_GETDEFID), accelerators click buttons or, on a label,
// move the focus on (WM_NEXTDLGCTL). Escape sends IDCANCEL, which no control here carries.
bool TForm::DialogKey(MSG& msg) { return Handle() && IsDialogMessageA(Handle(), &msg); }

void TForm::FocusNextTabStop(HWND from) {
  if (HWND next = GetNextDlgTabItem(Handle(), from, FALSE)) {
    if (TControl* c = ControlOf(next)) FocusControl(*c);
  }
}

// The radio buttons of a form make one group, which Tab enters at its checked button (or its
// first, when none is checked): focusing an unchecked radio button from the keyboard checks
// it, so only that one is a tab stop.
void TForm::UpdateRadioStops() {
  TControl* stop = nullptr;
  for (TControl* c : tabOrder_) {
    if (c->layout_.kind != ControlKind::RadioButton) continue;
    if (!stop || static_cast<TRadioButton*>(c)->Checked()) stop = c;
    if (static_cast<TRadioButton*>(c)->Checked()) break;
  }
  for (TControl* c : tabOrder_) {
    if (c->layout_.kind != ControlKind::RadioButton || !c->Handle()) continue;
    const LONG_PTR style = GetWindowLongPtrA(c->Handle(), GWL_STYLE);
    SetWindowLongPtrA(c->Handle(), GWL_STYLE,
                      c == stop ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP});
  }
}

LRESULT TForm::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE:
      detail::EnableNonClientScaling(Handle());
      return DefWindowProcA(Handle(), msg, wp, lp);
    case kGetDpiScaledSize: {
      // Asked before a move onto a monitor of another DPI: the size the layout takes there, so
      // that the rectangle WM_DPICHANGED then suggests is the layout's.
      auto* size = reinterpret_cast<SIZE*>(lp);
      const int dpi = static_cast<int>(wp);
      if (!size || dpi <= 0) return FALSE;
      *size = OuterSize(dpi);
      return TRUE;
    }
    case WM_DPICHANGED: {
      // Moved onto a monitor of another DPI: laid out again for it, where the system suggests.
      // The size is the layout's, which is the suggestion's wherever the system asked for it.
      ScaleTo(HIWORD(wp));
      if (const auto* suggested = reinterpret_cast<const RECT*>(lp)) {
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT r = {};
      GetClientRect(Handle(), &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, background_.get());
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, ColorToRGB(fontColor_));
      SetBkColor(dc, ColorToRGB(color_));
      return reinterpret_cast<LRESULT>(background_.get());
    }
    case DM_GETDEFID:
      for (auto& c : controls_) {
        if (c->layout_.kind == ControlKind::Button && c->layout_.isDefault && Usable(*c)) {
          return MAKELRESULT(c->layout_.id, DC_HASDEFID);
        }
      }
      return 0;
    case WM_NEXTDLGCTL: {
      // Asked by a label's accelerator: the label, then the next tab stop, its focus control.
      HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp)
                               : GetNextDlgTabItem(Handle(), GetFocus(), wp != 0);
      if (TControl* c = ControlOf(target)) FocusControl(*c);
      return 0;
    }
    case WM_COMMAND: {
      TControl* c = FindControl(LOWORD(wp));
      if (lp && c && c->Handle() == reinterpret_cast<HWND>(lp)) c->Command(HIWORD(wp));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
      } else {
        // With no control to take it, the form keeps the keyboard (Alt+F4 still works).
        if (!RestoreFocus()) SetFocus(Handle());
        Activated();
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case detail::kActivateMessage:
      if (activatePending_ && IsWindowVisible(Handle())) {
        if (!ControlOf(GetFocus()) && !RestoreFocus()) SetFocus(Handle());
        Activated();
      }
      return 0;
    case WM_MOUSEMOVE:
      Application().Dispatch(OnMouseMove);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    default:
      return DefWindowProcA(Handle(), msg, wp, lp);
  }
}

}  // namespace forms
