// A small form library: just what this program's four windows use.
//
// Forms and their controls are described by layout tables (pixel positions, sizes, captions,
// fonts, tab order), one row per control, so a window can be compared line by line with its
// design. The tables are written for 96 pixels per inch; a form lays itself out at the DPI of
// the monitor it is on (positions and sizes multiplied by DPI / 96, fonts kept at their point
// size, pictures scaled smoothly) and again when it is moved onto a monitor of another DPI.
// Each control has a numeric ID, named once in its form's header of IDs; the form class fetches
// its controls by ID after construction and binds its event handlers to them. Every event is
// dispatched through the application object, which catches any exception a handler lets
// escape, shows it in the default error box and lets the message loop go on.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/errors.h"
#include "forms/scoped.h"

namespace forms {

// ---------------------------------------------------------------------------------------------
// Values.

enum ModalResult : int {
  mrNone = 0,
  mrOk = IDOK,          // 1
  mrCancel = IDCANCEL,  // 2
  mrAbort = IDABORT,    // 3
  mrRetry = IDRETRY,    // 4
  mrIgnore = IDIGNORE,  // 5
  mrYes = IDYES,        // 6
  mrNo = IDNO,          // 7
};

// A colour: an RGB value, or a system colour (0xFF000000 | COLOR_xxx) that stands for whatever
// the system's colour is at the moment it is used.
using TColor = COLORREF;
inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clNavy = RGB(0, 0, 128);
inline constexpr TColor clBlue = RGB(0, 0, 255);
inline constexpr TColor clWindowText = 0xFF000000 | COLOR_WINDOWTEXT;
inline constexpr TColor clBtnFace = 0xFF000000 | COLOR_BTNFACE;
// The RGB value of a colour, system colours resolved.
TColor ColorToRGB(TColor color);

// Pictures: a picture button's glyph and an image's picture are resources of this type, each a
// packed DIB compressed as a zlib stream (core/packed_picture.h).
inline constexpr char kPictureResourceType[] = "ZDIB";
// The picture `name` of `module` as a DIB section with the stored bits and colour table; null
// when the module has no picture of that name or it cannot be unpacked.
ScopedGdi<HBITMAP> LoadPicture(HMODULE module, const char* name);

// A point of the program's start for the start-up benchmark (scripts/bench.sh): with
// BSM_STARTUP_MARKS set in the environment it goes to OutputDebugString, whose trace
// (WINEDEBUG=+timestamp,+debugstr) says when it was reached; otherwise it costs a test.
void StartupMark(const char* what);

struct FontSpec {
  const char* name = "MS Sans Serif";
  int height = -11;  // negative: character height in pixels, as in a LOGFONT
  bool bold = false;
  TColor color = clWindowText;
};

enum class ControlKind {
  Label,          // static text in its own font and colour; transparent over the form's picture
  BitBtn,         // push button showing a glyph (picture resource name in `caption`)
  Image,          // a picture (resource name in `caption`) drawn at its own size from the top left
  Edit,           // single-line edit box; `caption` is its initial text
  Button,         // push button
  RadioButton,    // radio button; all radio buttons of a form form one group
  DriveComboBox,  // drop-down list of the system's drives (see TDriveComboBox)
  ProgressBar,    // progress bar, range 0 to 100
};

// One row of a form's layout table. The settings after the place are made with the chainable
// setters, so that a row reads as one line: Button(kOK, 48, 128, 75, 25, "OK").TabOrder(1).
struct ControlLayout {
  ControlKind kind;
  int id;  // the control's dialog ID, from its form's header of IDs
  int left, top, width, height;
  const char* caption = "";          // caption, text, or picture resource name
  int tabOrder = -1;                 // -1: takes no focus
  const FontSpec* font = nullptr;    // null: the form's font
  bool isDefault = false;            // Button: the default button (Enter)
  ModalResult modalResult = mrNone;  // Button/BitBtn: closes a modal form with this result
  bool checked = false;              // RadioButton
  bool enabled = true;
  bool visible = true;
  bool alignClient = false;  // Image: fills the client area
  bool autoSize = true;      // Label: sizes itself to its caption; false keeps the layout
                             // size and cuts a longer caption at the right edge
  int focusControl = 0;      // Label: the ID of the control its accelerator focuses
  int namedBy = 0;           // BitBtn: the ID of the label whose caption is its name

  ControlLayout& TabOrder(int order) {
    tabOrder = order;
    return *this;
  }
  ControlLayout& Font(const FontSpec& spec) {
    font = &spec;
    return *this;
  }
  ControlLayout& Default() {
    isDefault = true;
    return *this;
  }
  ControlLayout& Result(ModalResult result) {
    modalResult = result;
    return *this;
  }
  ControlLayout& Checked() {
    checked = true;
    return *this;
  }
  ControlLayout& Disabled() {
    enabled = false;
    return *this;
  }
  ControlLayout& AlignClient() {
    alignClient = true;
    return *this;
  }
  ControlLayout& FixedSize() {
    autoSize = false;
    return *this;
  }
  ControlLayout& FocusControl(int controlId) {
    focusControl = controlId;
    return *this;
  }
  // A picture button's name, for screen readers and for other programs, is the caption of the
  // label beside it, and follows it when it changes. It is the button's window text; the
  // button shows its glyph alone.
  ControlLayout& NamedBy(int labelId) {
    namedBy = labelId;
    return *this;
  }
};

// The rows, one maker per kind of control.
inline ControlLayout Label(int id, int left, int top, int width, int height, const char* caption) {
  return {ControlKind::Label, id, left, top, width, height, caption};
}
inline ControlLayout BitBtn(int id, int left, int top, int width, int height, const char* glyph) {
  return {ControlKind::BitBtn, id, left, top, width, height, glyph};
}
inline ControlLayout Image(int id, int left, int top, int width, int height, const char* picture) {
  return {ControlKind::Image, id, left, top, width, height, picture};
}
inline ControlLayout Edit(int id, int left, int top, int width, int height, const char* text) {
  return {ControlKind::Edit, id, left, top, width, height, text};
}
inline ControlLayout Button(int id, int left, int top, int width, int height, const char* caption) {
  return {ControlKind::Button, id, left, top, width, height, caption};
}
inline ControlLayout RadioButton(int id, int left, int top, int width, int height,
                                 const char* caption) {
  return {ControlKind::RadioButton, id, left, top, width, height, caption};
}
inline ControlLayout DriveComboBox(int id, int left, int top, int width, int height) {
  return {ControlKind::DriveComboBox, id, left, top, width, height};
}
inline ControlLayout ProgressBar(int id, int left, int top, int width, int height) {
  return {ControlKind::ProgressBar, id, left, top, width, height};
}

enum class FormPosition { Designed, ScreenCenter };

struct FormLayout {
  const char* name;  // "InstallForm": what error messages call the window
  const char* caption;
  int left, top;                  // designed outer position, in pixels of the screen
  int clientWidth, clientHeight;  // at 96 DPI, like the controls' places
  FormPosition position = FormPosition::Designed;
  TColor color = clBtnFace;  // client background
  FontSpec font = {};
  std::vector<ControlLayout> controls = {};  // in creation order

  FormLayout& Position(FormPosition p) {
    position = p;
    return *this;
  }
  FormLayout& Color(TColor c) {
    color = c;
    return *this;
  }
  FormLayout& Controls(std::vector<ControlLayout> rows) {
    controls = std::move(rows);
    return *this;
  }
};

class TForm;

// The window procedures of the library's windows: one barrier (window_proc.cpp) through which
// every message reaches its C++ object.
LRESULT CALLBACK GuardedWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK GuardedSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

// ---------------------------------------------------------------------------------------------
// The window behind an object: the forms, the controls and the application each hold one. A
// window of the library's own classes (registered with GuardedWindowProc) is made with its
// object as the creation parameter; the object holds it from the window's first message
// (WM_NCCREATE) to its last (WM_NCDESTROY) and is handed every message between. A standard
// control's window is held with Hold and its messages reach the object through a subclass.

class WindowImpl {
 public:
  WindowImpl(const WindowImpl&) = delete;
  WindowImpl& operator=(const WindowImpl&) = delete;

  // The window; null before it is made and once it is gone.
  HWND Handle() const { return hwnd_; }

 protected:
  WindowImpl() = default;
  // A window still held goes with its object, the object no longer behind it: none of its last
  // messages reaches an object that is half gone. An object that wants them (OnDestroy, its
  // controls' windows) destroys its window itself while it is whole (DestroyHeldWindow).
  virtual ~WindowImpl();
  // Destroys the window, if one is held; its last messages reach the object.
  void DestroyHeldWindow();
  // Holds `hwnd`, a window of a class that is not the library's; null: holds none.
  void Hold(HWND hwnd) { hwnd_ = hwnd; }
  // The messages of a window of the library's classes; the rest go to the default procedure.
  virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
  // The window has had its last message and is no longer held: what else held it lets go.
  virtual void WindowGone() {}

 private:
  friend LRESULT CALLBACK GuardedWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK GuardedSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  HWND hwnd_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Controls. Each is a real child window with its layout's ID; its window text is its caption, so
// other programs can read it. The form's window takes its controls' windows with it.

class TControl : public WindowImpl {
 public:
  ~TControl() override;

  int Id() const { return layout_.id; }

  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  // Events. A handler is called through the application's guarded dispatch.
  std::function<void()> OnClick;
  std::function<void()> OnMouseMove;

 protected:
  TControl(TForm& owner, const ControlLayout& layout);
  friend class TForm;
  // Called by the form once its window exists (after all controls were made).
  virtual void Create(HWND parent) = 0;
  // Called when the form is first shown, before its controls are: a control that left its
  // window until then makes it here, and says so. Until then it has no window.
  virtual bool CreateDeferred() { return false; }
  // Called when the form is shown for the first time.
  virtual void FirstShow() {}
  // WM_COMMAND notification codes from the form's window procedure.
  virtual void Command(WORD code);
  // The form was laid out again for another DPI: the control takes its new place and font.
  virtual void Rescale();

  // The layout's place at the form's DPI, in the form's client coordinates.
  RECT Placed() const;
  int Dpi() const;
  int Scale(int value) const;
  // The form's client size as its layout gives it, at 96 DPI.
  SIZE FormDesignClient() const;

  // Creates the child window at the layout's place (scaled), hidden and with the form's font.
  void CreateChild(const char* windowClass, const std::string& text, DWORD style, DWORD exStyle,
                   HWND parent, void* createParam = nullptr);
  // Routes the mouse movements of a standard control to OnMouseMove, and keeps a push button's
  // part in the dialog keys (see SubclassedProc).
  void Subclass();
  // A push button (TButton, TBitBtn) was clicked: modal result first, then OnClick.
  void ButtonClicked();
  // The controls that this one names (NamedBy) take its new caption.
  void CaptionChanged(const std::string& caption);
  HFONT FormFont() const;
  TColor FormFontColor() const;
  HBRUSH FormBrush() const;
  const std::vector<std::unique_ptr<TControl>>& FormControls() const;
  // A radio button's check changed: the group's tab stop follows it.
  void RadioCheckChanged();

  TForm& owner_;
  ControlLayout layout_;  // its text pointers are not kept: see caption_
  std::string caption_;   // the design caption, text or resource name

 private:
  friend LRESULT CALLBACK GuardedSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT SubclassedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  bool subclassed_ = false;
};

// A control the library draws itself (the label, the picture): a window class of its own, mouse
// clicks of its own, and its face painted by Paint.
class TPaintedControl : public TControl {
 protected:
  using TControl::TControl;
  void CreatePainted(const char* windowClass, const std::string& text, HWND parent);
  virtual void Paint(HDC dc) = 0;
  // The messages this control handles; the rest goes to the default procedure.
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  // OnMouseMove, and OnClick for a press and release inside the control.
  bool HandleMouse(UINT msg, LPARAM lp);
  bool pressed_ = false;  // a left button press began inside the control
};

class TLabel : public TPaintedControl {
 public:
  TLabel(TForm& owner, const ControlLayout& layout);
  std::string Caption() const;
  void SetCaption(const std::string& caption);  // resizes an auto-sized label to its caption
  TColor FontColor() const { return color_; }
  void SetFontColor(TColor color);  // repaints the label

 protected:
  void Create(HWND parent) override;
  void Paint(HDC dc) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Rescale() override;
  HFONT Font() const;
  void AutoSize();
  // Its own font, when the layout gives one: the design (name kept here) and the font at the
  // form's DPI.
  bool ownFont_;
  std::string fontName_;
  FontSpec fontSpec_;
  ScopedGdi<HFONT> font_;
  TColor color_;
};

class TBitBtn : public TControl {
 public:
  TBitBtn(TForm& owner, const ControlLayout& layout);

 protected:
  void Create(HWND parent) override;
  void Command(WORD code) override;
  void Rescale() override;

 private:
  // Shows the glyph at the form's DPI.
  void ShowGlyph();
  // In this order: the glyph as stored (its transparent colour replaced), then its copy at the
  // form's DPI when that is not 96, which the button shows.
  ScopedGdi<HBITMAP> glyph_;
  ScopedGdi<HBITMAP> scaledGlyph_;
};

class TImage : public TPaintedControl {
 public:
  TImage(TForm& owner, const ControlLayout& layout);
  // The device context of the picture's canvas: a memory DC holding the bitmap at the form's
  // DPI, with the bitmap's palette selected.
  HDC CanvasHandle() const { return canvas_.get(); }
  // Paints the part of the picture under `rect` (client coordinates of the form) into `dc`,
  // whose origin is at rect's top left. Transparent controls use it for their background.
  void PaintBackground(HDC dc, const RECT& rect) const;

 protected:
  void Create(HWND parent) override;
  void Paint(HDC dc) override;
  void Rescale() override;

 private:
  // Puts the picture at the form's DPI on the canvas.
  void ShowPicture();
  // In this order: the canvas lets go of the palette and the bitmaps before they are deleted.
  // The picture as stored; at another DPI than 96, a copy scaled to it is what the canvas holds.
  ScopedGdi<HBITMAP> bitmap_;
  ScopedGdi<HBITMAP> scaled_;
  ScopedGdi<HPALETTE> palette_;
  ScopedMemoryDC canvas_;
  ScopedSelection canvasBitmap_;
  ScopedPaletteSelection canvasPalette_;
  SIZE size_ = {};
};

class TEdit : public TControl {
 public:
  TEdit(TForm& owner, const ControlLayout& layout);
  std::string Text() const;
  void SetText(const std::string& text);

 protected:
  void Create(HWND parent) override;
};

class TButton : public TControl {
 public:
  TButton(TForm& owner, const ControlLayout& layout);
  std::string Caption() const;

 protected:
  void Create(HWND parent) override;
  void Command(WORD code) override;
};

class TRadioButton : public TControl {
 public:
  TRadioButton(TForm& owner, const ControlLayout& layout);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);  // checking one clears the others of the form

 protected:
  void Create(HWND parent) override;
  void Command(WORD code) override;

 private:
  bool checked_;  // kept while hidden, and before the window exists
};

// The system's drives, one line each, in letter order, all in lower case: "c: [label]" for
// fixed, CD-ROM and RAM drives, "x: \\server\share" for network drives, "a:" for removable
// ones; drives of unknown type or without a root directory are left out. At the form's first
// showing it selects the drive that was current when the control was constructed, and raises
// OnChange. Selecting a drive, by the program or by the user, raises OnChange only when the
// letter differs (without regard to case) from the current one or when none was selected.
// Before the first showing SetDrive only changes the drive that showing will select, and the
// list is empty: the drives are queried when the form is first shown.
class TDriveComboBox : public TControl {
 public:
  TDriveComboBox(TForm& owner, const ControlLayout& layout);
  std::string Text() const;              // the selected line; empty when none is selected
  char Drive() const { return drive_; }  // the selected drive's lower-case letter, or 0
  void SetDrive(char letter);
  std::vector<std::string> Items() const;
  std::function<void()> OnChange;

 protected:
  void Create(HWND parent) override;
  bool CreateDeferred() override;
  void FirstShow() override;
  void Command(WORD code) override;
  void Rescale() override;

 private:
  void FitList();
  void Fill();
  bool Select(char letter);  // false when no line has that letter
  HWND parent_ = nullptr;    // the form's window, for the window made at the first showing
  char startDrive_ = 0;
  char drive_ = 0;
  bool shown_ = false;  // the form has been shown
};

class TProgressBar : public TControl {
 public:
  TProgressBar(TForm& owner, const ControlLayout& layout);
  int Position() const;
  void SetPosition(int position);  // 0 to 100; painted when the window next paints

 protected:
  void Create(HWND parent) override;
};

// ---------------------------------------------------------------------------------------------
// Forms. A form's window exists from construction; it is hidden until shown.

class TForm : public WindowImpl {
 public:
  explicit TForm(const FormLayout& layout);
  // Runs OnDestroy (guarded) before the window goes, unless DestroyNow did already.
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  int Left() const;  // outer position on the screen
  int Top() const;
  void SetLeft(int left);
  void SetTop(int top);
  int ClientWidth() const;
  int ClientHeight() const;
  bool Visible() const;
  // The DPI the form is laid out for: that of the monitor it is on.
  int Dpi() const { return dpi_; }
  // Lays the form out again for `dpi`: client size, controls' places, fonts and pictures; the
  // outer top-left corner stays. The form does it itself when the system says it moved onto a
  // monitor of another DPI.
  void ScaleTo(int dpi);

  // Shows the form modelessly (the main form, by the application). Runs OnActivate once.
  void Show();
  // Shows the form modally: every other window of the program is disabled, a nested message
  // loop runs until ModalResult becomes non-zero (a button with a modal result, the close box
  // giving mrCancel), the form is hidden and the others enabled again. OnActivate runs once
  // per showing.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // A non-zero result ends a modal showing (the nested loop is woken to see it).
  void SetModalResult(int result);
  // Invalidates the form and its controls and updates them at once, so that changes show
  // while the program holds the thread.
  void Repaint();
  // Hides the form; for the main form this ends the application's message loop.
  void Close();
  // Runs OnDestroy, then destroys the window; once only. The application calls it while the
  // whole form object still exists, so that the handler may use everything of it.
  void DestroyNow();

  // The control with this ID, as its kind. Throws if absent or of another kind.
  template <class T>
  T& Control(int id) {
    auto* c = dynamic_cast<T*>(FindControl(id));
    if (!c) throw Exception("No control " + std::to_string(id) + " of the right kind in " + name_);
    return *c;
  }
  TControl* FindControl(int id) const;
  // The form's picture, when it has one: transparent labels paint their background from it.
  TImage* Background() const;

  std::function<void()> OnActivate;
  std::function<void()> OnDestroy;
  std::function<void()> OnMouseMove;

 private:
  friend class TApplication;
  friend class TControl;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void WindowGone() override;  // so are the controls' windows
  void Activated();
  void ArrangeZOrder();
  // Sizes the window so that its client area is the layout's at the form's DPI.
  void FitClientArea();
  SIZE OuterSize(int dpi) const;
  // A label's caption changed: the controls it names take it as their name.
  void LabelCaptionChanged(const TControl& label, const std::string& caption);
  void NameControls();
  void ShowForm();  // what Show and ShowModal share
  void CenterOnScreen();
  // Keyboard: the system's dialog keys for the form (see TApplication::PreTranslate); true
  // when the message was taken (and dispatched).
  bool DialogKey(MSG& msg);
  // After `from` lost the focus (hidden): the next tab stop takes it.
  void FocusNextTabStop(HWND from);
  // Only the checked radio button (or the first, when none is) is a tab stop.
  void UpdateRadioStops();
  void FocusControl(TControl& control);
  bool RestoreFocus();  // false when no control can take the focus
  TControl* ControlOf(HWND hwnd) const;
  static bool Usable(const TControl& control);  // shown and enabled

  std::string name_;
  TColor color_ = clBtnFace;
  TColor fontColor_ = clWindowText;
  FormPosition position_;
  std::string fontName_;  // the form font's design; fontSpec_.name points into fontName_
  FontSpec fontSpec_;
  SIZE designClient_;  // at 96 DPI
  int dpi_ = 96;
  // In this order: the window goes first (DestroyNow), taking its controls' windows with it;
  // then the controls' own fonts and pictures; then the form's font and brush, which they all
  // used.
  ScopedGdi<HBRUSH> background_;
  ScopedGdi<HFONT> font_;
  std::vector<std::unique_ptr<TControl>> controls_;

  std::vector<TControl*> tabOrder_;  // the controls that take the focus, in tab order
  HWND lastFocus_ = nullptr;         // the focused control when the form was last deactivated
  bool shownBefore_ = false;
  bool activatePending_ = false;
  bool destroyed_ = false;
  bool modal_ = false;
  int modalResult_ = mrNone;
};

// ---------------------------------------------------------------------------------------------
// The application object.

class TApplication : public WindowImpl {
 public:
  static TApplication& Instance();

  HINSTANCE HInstance() const { return instance_; }
  // Also makes the application's window (below), hidden until Run.
  void Initialize(HINSTANCE instance);
  std::string Title() const { return title_; }
  // The text of the task-bar button and the caption of the program's plain message boxes.
  void SetTitle(const std::string& title);
  // Handle() is the application's own window. The task bar gives a button to each shown
  // top-level window that has no owner, labelled with its caption: this window, which has no
  // size and so is never seen, carries the title there and owns the main form, so that the forms
  // keep their own captions and get no buttons of their own. Activated from the task bar, it
  // hands the activation on to the form or message box the player was last in.

  // Creates a form of class T from `args` and stores it in `ref`; the first form created is the
  // main form.
  template <class T, class... Args>
  void CreateForm(T*& ref, Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    ref = form.get();
    forms_.push_back(std::move(form));
    StartupMark("form created");
  }
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  // Forms that nothing shows before the player opens one are made once the main form is on
  // screen: `make` (CreateForm calls) runs once, when the message loop first has nothing to do
  // (the main form shown and painted, and no input in a short wait for some), or before that at
  // the first MakeLaterForms, which whatever is about to use one of them calls. If it throws,
  // the error is shown in the default error box and the program ends as a failed start would,
  // with `failureCode`, every form made so far destroyed.
  void CreateFormsLater(std::function<void()> make, int failureCode);
  // Makes the forms given to CreateFormsLater now, unless they are made already.
  void MakeLaterForms();

  // Shows the main form and runs the message loop until the main form is closed. Returns 0.
  int Run();
  // Runs `start` (which makes the forms), then Run. An exception that escapes either is shown
  // in the default error box; the forms made so far are destroyed and the result is
  // `failureCode`. Nothing is thrown out of it.
  int RunGuarded(const std::function<void()>& start, int failureCode);
  // Destroys the forms, last created first (their OnDestroy handlers run), and ends the
  // process with `exitCode`. Called again from a destruction handler, it goes on with the
  // forms that are left and ends the process with the first call's code.
  [[noreturn]] void Halt(int exitCode);
  // Destroys the forms; called once when the message loop ends.
  void DestroyForms();

  // Calls `handler`; an exception that escapes it is shown in the default error box, and the
  // result is false. Nothing is thrown out of it.
  bool Dispatch(const std::function<void()>& handler);
  // The default error box: the text followed by ".", the title as caption, error icon, OK.
  void ShowException(const std::string& text);

  // Runs one message through the dialog keys (Tab, arrows, Enter, accelerators) of `form`;
  // true when they took it, and dispatched it.
  bool PreTranslate(MSG& msg, TForm* form);

 private:
  TApplication() = default;
  ~TApplication() override = default;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

  HINSTANCE instance_ = nullptr;
  std::string title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  std::function<void()> laterForms_;  // empty once made, or when there are none
  int laterFormsFailureCode_ = 0;
  bool halting_ = false;
  int haltCode_ = 0;
};

inline TApplication& Application() { return TApplication::Instance(); }

}  // namespace forms
