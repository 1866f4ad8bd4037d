// A small form library: just what this program's four windows use.
//
// Forms and their controls are described by layout tables (pixel positions, sizes, captions,
// fonts, tab order), so a window can be compared line by line with its design. A form class
// derives from TForm, fetches its controls by name after construction and binds its event
// handlers to them. Every event is dispatched through the application object, which catches
// any exception a handler lets escape, shows it in the default error box and lets the message
// loop go on.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace forms {

// ---------------------------------------------------------------------------------------------
// Errors raised by the library. Their text is what the default error box shows (with ".").

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Registry wrapper failures: "Failed to set data for '%s'", "Invalid data type for '%s'",
// "Failed to get data for '%s'".
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};
// A file that cannot be created: "Cannot create file %s".
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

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

using TColor = COLORREF;
inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clNavy = RGB(0, 0, 128);
inline constexpr TColor clBlue = RGB(0, 0, 255);
inline constexpr TColor clPurple = RGB(128, 0, 128);
// The system's window-text colour, looked up when the font is made.
// System colours: 0xFF000000 | COLOR_xxx, looked up when they are used.
inline constexpr TColor clWindowText = 0xFF000000 | COLOR_WINDOWTEXT;
inline constexpr TColor clBtnFace = 0xFF000000 | COLOR_BTNFACE;
// The RGB value of a colour, system colours resolved.
TColor ColorToRGB(TColor color);

struct FontSpec {
  const char* name = "MS Sans Serif";
  int height = -11;  // negative: character height in pixels, as in a LOGFONT
  bool bold = false;
  TColor color = clWindowText;
};

enum class ControlKind {
  Label,          // static text in its own font and colour; transparent over the form's picture
  BitBtn,         // push button showing a bitmap glyph (resource name in `caption`)
  Image,          // a bitmap (resource name in `caption`) drawn at its own size from the top left
  Edit,           // single-line edit box; `caption` is its initial text
  Button,         // push button
  RadioButton,    // radio button; all radio buttons of a form form one group
  DriveComboBox,  // drop-down list of the system's drives (see TDriveComboBox)
  ProgressBar,    // progress bar, range 0 to 100
};

struct ControlLayout {
  ControlKind kind;
  const char* name;  // the field name of the control in its form class
  int left, top, width, height;
  const char* caption = "";         // caption, text, or bitmap resource name
  int tabOrder = -1;                // -1: takes no focus
  const FontSpec* font = nullptr;   // null: the form's font
  bool isDefault = false;           // Button: the default button (Enter)
  ModalResult modalResult = mrNone; // Button/BitBtn: closes a modal form with this result
  bool checked = false;             // RadioButton
  bool enabled = true;
  bool visible = true;
  bool alignClient = false;         // Image: fills the client area
  bool autoSize = true;             // Label: sizes itself to its caption; false keeps the layout
                                    // size and cuts a longer caption at the right edge
  const char* focusControl = nullptr;  // Label: the control its accelerator focuses
};

enum class FormPosition { Designed, ScreenCenter };

struct FormLayout {
  const char* name;  // "InstallForm"
  const char* caption;
  int left, top;                  // designed outer position
  int clientWidth, clientHeight;
  FormPosition position = FormPosition::Designed;
  TColor color = clBtnFace;  // client background
  FontSpec font = {};
  std::vector<ControlLayout> controls = {};  // in creation order
};

class TForm;

// ---------------------------------------------------------------------------------------------
// Controls. Each is a real child window; its window text is its caption, so other programs
// can read it. Controls get the dialog ID 100 + their index in the layout table.

class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  HWND Handle() const { return hwnd_; }
  const std::string& Name() const { return name_; }
  TForm& Owner() const { return owner_; }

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
  // Called by the form once its window exists (after all controls were created).
  virtual void Create(HWND parent, int id) = 0;
  // Called when the form is shown for the first time.
  virtual void FirstShow() {}
  // WM_COMMAND / WM_NOTIFY codes from the form's window procedure.
  virtual void Command(WORD code);
  void Subclass();  // routes mouse messages of a standard control to the events above

  // Creates the child window at the layout's place, hidden and with the form's font.
  void CreateChild(const char* windowClass, const std::string& text, DWORD style, DWORD exStyle,
                   HWND parent, int id);
  // A push button (TButton, TBitBtn) was clicked: modal result first, then OnClick.
  void ButtonClicked();
  // Mouse messages of the library's own window classes: OnMouseMove, and OnClick for a press
  // and release inside the control. True when the message was one of them.
  bool HandleMouse(UINT msg, LPARAM lp);
  // What the owning form offers its controls.
  HFONT FormFont() const;
  TColor FormFontColor() const;
  HBRUSH FormBrush() const;
  const std::vector<std::unique_ptr<TControl>>& FormControls() const;

  TForm& owner_;
  ControlLayout layout_;  // its text pointers are not kept: see caption_ and focusControl_
  std::string name_;
  std::string caption_;       // the design caption, text or resource name
  std::string focusControl_;  // Label: the control its accelerator focuses
  HWND hwnd_ = nullptr;
  bool pressed_ = false;  // a left button press began inside the control

 private:
  static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
};

class TLabel : public TControl {
 public:
  std::string Caption() const;
  void SetCaption(const std::string& caption);  // resizes the label to its caption
  TColor FontColor() const;
  void SetFontColor(TColor color);  // repaints the label
  // The library's own: constructed by TForm from the layout.
  TLabel(TForm& owner, const ControlLayout& layout);
  ~TLabel() override;

 protected:
  void Create(HWND parent, int id) override;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  HFONT Font() const;
  void AutoSize();
  // Background from the form's picture (or the form's colour), then the caption.
  void Paint(HDC dc);
  HFONT font_ = nullptr;  // own font, when the layout gives one
  TColor color_;
};

class TBitBtn : public TControl {
 public:
  TBitBtn(TForm& owner, const ControlLayout& layout);
  ~TBitBtn() override;

 protected:
  void Create(HWND parent, int id) override;
  void Command(WORD code) override;

 private:
  HBITMAP glyph_ = nullptr;
};

class TImage : public TControl {
 public:
  TImage(TForm& owner, const ControlLayout& layout);
  ~TImage() override;
  // The device context of the picture's canvas: a memory DC holding the bitmap, with the
  // bitmap's palette selected.
  HDC CanvasHandle() const { return canvas_; }
  // Paints the part of the picture under `rect` (client coordinates of the form) into `dc`,
  // whose origin is at rect's top left. Transparent controls use it for their background.
  void PaintBackground(HDC dc, const RECT& rect) const;

 protected:
  void Create(HWND parent, int id) override;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  void Paint(HDC dc) const;
  HBITMAP bitmap_ = nullptr;
  HBITMAP oldBitmap_ = nullptr;
  HPALETTE palette_ = nullptr;
  HDC canvas_ = nullptr;
  SIZE size_ = {};
};

class TEdit : public TControl {
 public:
  TEdit(TForm& owner, const ControlLayout& layout);
  std::string Text() const;
  void SetText(const std::string& text);

 protected:
  void Create(HWND parent, int id) override;
};

class TButton : public TControl {
 public:
  TButton(TForm& owner, const ControlLayout& layout);
  std::string Caption() const;

 protected:
  void Create(HWND parent, int id) override;
  void Command(WORD code) override;
};

class TRadioButton : public TControl {
 public:
  TRadioButton(TForm& owner, const ControlLayout& layout);
  bool Checked() const;
  void SetChecked(bool checked);  // checking one clears the others of the form

 protected:
  void Create(HWND parent, int id) override;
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
// Before the first showing SetDrive only changes the drive that showing will select.
class TDriveComboBox : public TControl {
 public:
  TDriveComboBox(TForm& owner, const ControlLayout& layout);
  std::string Text() const;  // the selected line; empty when none is selected
  char Drive() const;        // the selected drive's lower-case letter, or 0
  void SetDrive(char letter);
  std::vector<std::string> Items() const;
  std::function<void()> OnChange;

 protected:
  void Create(HWND parent, int id) override;
  void FirstShow() override;
  void Command(WORD code) override;

 private:
  void Fill();
  bool Select(char letter);  // false when no line has that letter
  char startDrive_ = 0;
  char drive_ = 0;
  bool shown_ = false;  // the form has been shown
};

class TProgressBar : public TControl {
 public:
  TProgressBar(TForm& owner, const ControlLayout& layout);
  int Position() const;
  void SetPosition(int position);  // 0 to 100; the bar redraws itself

 protected:
  void Create(HWND parent, int id) override;
};

// ---------------------------------------------------------------------------------------------
// Forms. A form's window exists from construction; it is hidden until shown.

class TForm {
 public:
  explicit TForm(const FormLayout& layout);
  virtual ~TForm();  // runs OnDestroy (guarded) before the window goes
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  HWND Handle() const { return hwnd_; }
  const std::string& Name() const { return name_; }

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  int Left() const;  // outer position on the screen
  int Top() const;
  void SetLeft(int left);
  void SetTop(int top);
  int ClientWidth() const;
  int ClientHeight() const;
  bool Visible() const;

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

  // The control of the layout named `name`, as its kind. Throws if absent or of another kind.
  template <class T>
  T& Control(const char* name) {
    auto* c = dynamic_cast<T*>(FindControl(name));
    if (!c) throw Exception(std::string("No control ") + name + " of the right kind");
    return *c;
  }
  TControl* FindControl(const std::string& name) const;
  // The form's picture, when it has one: transparent labels paint their background from it.
  TImage* Background() const;

  std::function<void()> OnActivate;
  std::function<void()> OnDestroy;
  std::function<void()> OnMouseMove;

 private:
  friend class TApplication;
  friend class TControl;
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Activated();
  void DestroyNow();  // OnDestroy, then the window; idempotent
  void ReleaseResources();
  void ArrangeZOrder();
  void ShowForm();  // what Show and ShowModal share
  void CenterOnScreen();
  // Keyboard: the dialog keys of the form (see TApplication::PreTranslate).
  bool DialogKey(const MSG& msg);
  bool Accelerator(char key);
  void FocusNext(bool backward, bool checkRadio);
  void PressEnter();
  void FocusControl(TControl& control);
  bool RestoreFocus();  // false when no control can take the focus
  TControl* ControlOf(HWND hwnd) const;
  static bool Usable(const TControl& control);  // shown and enabled

  std::string name_;
  HWND hwnd_ = nullptr;
  HBRUSH background_ = nullptr;
  HFONT font_ = nullptr;
  TColor color_ = clBtnFace;
  TColor fontColor_ = clWindowText;
  std::vector<std::unique_ptr<TControl>> controls_;
  std::vector<TControl*> tabOrder_;  // the controls that take the focus, in tab order
  HWND lastFocus_ = nullptr;         // the focused control when the form was last deactivated
  bool shownBefore_ = false;
  bool activatePending_ = false;
  bool destroyed_ = false;
  bool modal_ = false;
  int modalResult_ = mrNone;
  FormPosition position_;
};

// ---------------------------------------------------------------------------------------------
// The application object.

class TApplication {
 public:
  static TApplication& Instance();

  HINSTANCE HInstance() const { return instance_; }
  void Initialize(HINSTANCE instance);
  std::string Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Creates a form of class T and stores it in `ref`; the first form created is the main form.
  template <class T>
  void CreateForm(T*& ref) {
    auto form = std::make_unique<T>();
    ref = form.get();
    forms_.push_back(std::move(form));
  }
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Shows the main form and runs the message loop until the main form is closed. Returns 0.
  int Run();
  // Destroys the forms, last created first (their OnDestroy handlers run), and ends the
  // process with `exitCode`. Called again from a destruction handler, it goes on with the
  // forms that are left and ends the process with the first call's code.
  [[noreturn]] void Halt(int exitCode);
  // Destroys the forms; called once when the message loop ends.
  void DestroyForms();

  // Calls `handler`; an exception that escapes it is shown in the default error box.
  void Dispatch(const std::function<void()>& handler);
  // The default error box: the text followed by ".", the title as caption, error icon, OK.
  void ShowException(const std::string& text);

  // Runs one message through the dialog keys (Tab, Enter, accelerators) of `form`.
  bool PreTranslate(MSG& msg, TForm* form);

 private:
  TApplication() = default;
  HINSTANCE instance_ = nullptr;
  std::string title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  bool halting_ = false;
  int haltCode_ = 0;
};

inline TApplication& Application() { return TApplication::Instance(); }

// ---------------------------------------------------------------------------------------------
// Message boxes. Each is modal to the program's active window and returns a ModalResult.

enum class MsgDlgType { Warning, Error, Information, Confirmation };
enum MsgDlgButtons { mbYesNo, mbOKCancel, mbAbortRetryIgnore, mbOK };

// Caption "Warning", "Error", "Information" or "Confirm", with the matching icon.
int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext);
// A plain box: the text, one OK button, no icon, the application title as caption.
void ShowMessage(const std::string& text);

// ---------------------------------------------------------------------------------------------
// The registry wrapper. See the class comment for the behaviour the program relies on.
//
// - A new accessor's root key is HKEY_CURRENT_USER.
// - A key path that begins with "\" starts at the root key; any other path is relative to
//   the open key, if one is open, else to the root key.
// - OpenKey asks for KEY_ALL_ACCESS, with or without create (RegCreateKeyExA: non-volatile,
//   no class, default security), reports success as a truth value and raises nothing. On
//   success the key becomes the current key, closing any earlier one; on failure there is
//   no current key.
// - ReadString: REG_SZ or REG_EXPAND_SZ come back as stored; a missing value, or no open key,
//   gives an empty text; another type raises "Invalid data type for '%s'"; a read that fails
//   after the size was obtained raises "Failed to get data for '%s'".
// - WriteString stores REG_SZ; a failure, including no open key, raises
//   "Failed to set data for '%s'".
// - DeleteKey deletes the key with its subkeys; reports success as a truth value.
// - CloseKey releases the current key; the destructor does too.
class TRegistry {
 public:
  TRegistry();
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);
  HKEY CurrentKey() const { return current_; }

  bool OpenKey(const std::string& key, bool canCreate);
  std::string ReadString(const std::string& name);
  void WriteString(const std::string& name, const std::string& value);
  bool DeleteKey(const std::string& key);
  void CloseKey();

 private:
  HKEY BaseFor(const std::string& key, std::string* relative) const;
  HKEY root_ = HKEY_CURRENT_USER;
  HKEY current_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The string list: an ordered list of texts, duplicates allowed.

class TStringList {
 public:
  void Add(const std::string& s) { items_.push_back(s); }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
  std::vector<std::string>& Items() { return items_; }
  const std::vector<std::string>& Items() const { return items_; }
  // Writes each line followed by CR LF, creating or replacing the file. A file that cannot be
  // created raises EFCreateError "Cannot create file %s" with the path.
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<std::string> items_;
};

// ---------------------------------------------------------------------------------------------
// Owners for system handles, so that what a routine acquires it releases, also when an
// exception leaves it.

class ScopedHKEY {
 public:
  ScopedHKEY() = default;
  explicit ScopedHKEY(HKEY key) : key_(key) {}
  ~ScopedHKEY() { reset(); }
  ScopedHKEY(const ScopedHKEY&) = delete;
  ScopedHKEY& operator=(const ScopedHKEY&) = delete;
  HKEY get() const { return key_; }
  HKEY* receive() { reset(); return &key_; }
  void reset(HKEY key = nullptr) { if (key_) RegCloseKey(key_); key_ = key; }
 private:
  HKEY key_ = nullptr;
};

class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(HANDLE h) : h_(h) {}
  ~ScopedHandle() { reset(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE h = nullptr) { if (valid()) CloseHandle(h_); h_ = h; }
 private:
  HANDLE h_ = nullptr;
};

// A COM interface pointer that is released when it goes.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void** receive() { reset(); return reinterpret_cast<void**>(&p_); }
  void reset() { if (p_) p_->Release(); p_ = nullptr; }
 private:
  T* p_ = nullptr;
};

// The text of a system error code (FormatMessageA), without its trailing line break.
std::string SystemErrorText(DWORD code);

}  // namespace forms
