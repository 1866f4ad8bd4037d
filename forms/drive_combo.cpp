// The drive box: a drop-down list of the system's drives.
#include <cctype>
#include <cstring>

#include "core/text.h"
#include "forms/forms.h"
#include "forms/forms_internal.h"
#include "forms/system_library.h"

#include <winnetwk.h>

namespace forms {

namespace {

constexpr char kComboClass[] = "COMBOBOX";
constexpr int kDropDownHeight = 160;  // the open list, below the box itself, at 96 DPI

// The drive of the current directory, or 0 for a path without a drive letter (a network path
// given by server name).
char CurrentDrive() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return 0;
  std::string dir(size, '\0');
  dir.resize(GetCurrentDirectoryA(size, &dir[0]));
  if (dir.size() >= 2 && dir[1] == ':' && std::isalpha(static_cast<unsigned char>(dir[0]))) {
    return bsm::Lower(dir[0]);
  }
  return 0;
}

// Keeps the system from asking for a disc while drives are queried.
class QuietErrors {
 public:
  QuietErrors() : old_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
  ~QuietErrors() { SetErrorMode(old_); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  UINT old_;
};

std::string VolumeLabel(const std::string& root) {
  std::string label(MAX_PATH + 1, '\0');
  if (!GetVolumeInformationA(root.c_str(), &label[0], static_cast<DWORD>(label.size()), nullptr,
                             nullptr, nullptr, nullptr, 0)) {
    return std::string();  // no disc in the drive: an empty label
  }
  label.resize(std::strlen(label.c_str()));
  return label;
}

// MPR, which names the share behind a network drive, is not one of the system's known DLLs: it
// is not imported (Windows would look for it beside the program first) but loaded from the
// system folder when a network drive first needs its name.
using GetConnectionFn = decltype(&WNetGetConnectionA);
GetConnectionFn GetConnection() {
  static const GetConnectionFn getConnection =
      ProcAddress<GetConnectionFn>(LoadSystemLibrary("mpr.dll"), "WNetGetConnectionA");
  return getConnection;
}

std::string ShareName(const std::string& device) {
  const GetConnectionFn getConnection = GetConnection();
  if (!getConnection) return std::string();  // the drive shows by its letter alone
  DWORD length = MAX_PATH;
  std::string name(length, '\0');
  DWORD rc = getConnection(device.c_str(), &name[0], &length);
  if (rc == ERROR_MORE_DATA) {
    name.assign(length, '\0');
    rc = getConnection(device.c_str(), &name[0], &length);
  }
  if (rc != NO_ERROR) return std::string();
  name.resize(std::strlen(name.c_str()));
  return name;
}

std::string LineAt(HWND combo, int index) {
  const auto length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return std::string();
  std::string line(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&line[0]));
  line.resize(std::strlen(line.c_str()));
  return line;
}

std::vector<std::string> DriveLines() {
  QuietErrors quiet;
  std::vector<std::string> lines;
  const DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(drives & (1u << i))) continue;
    const std::string device = {static_cast<char>('a' + i), ':'};
    const std::string root = device + "\\";
    std::string line;
    switch (GetDriveTypeA(root.c_str())) {
      case DRIVE_REMOVABLE:
        line = device;
        break;
      case DRIVE_FIXED:
      case DRIVE_CDROM:
      case DRIVE_RAMDISK:
        line = device + " [" + VolumeLabel(root) + "]";
        break;
      case DRIVE_REMOTE: {
        const std::string share = ShareName(device);
        line = share.empty() ? device : device + " " + share;
        break;
      }
      default:
        continue;  // unknown type, or no root directory
    }
    if (!line.empty()) CharLowerBuffA(&line[0], static_cast<DWORD>(line.size()));
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

TDriveComboBox::TDriveComboBox(TForm& owner, const ControlLayout& layout)
    : TControl(owner, layout), startDrive_(CurrentDrive()) {}

// The box's window, and with it its list's, is made when the form is first shown, and its list
// filled then: a drop-down list costs several milliseconds to make under Wine (its open list is
// a window of its own at the top level), and querying every drive and its volume takes time
// too, which the program's start, making every form before the first is shown, cannot spare.
void TDriveComboBox::Create(HWND parent) { parent_ = parent; }

bool TDriveComboBox::CreateDeferred() {
  if (Handle() || !parent_) return false;
  CreateChild(kComboClass, "", CBS_DROPDOWNLIST | WS_VSCROLL | detail::TabStop(layout_), 0,
              parent_);
  FitList();
  Subclass();
  return true;
}

// A combo box's window height includes its open list; the box itself is as high as its font
// makes it.
void TDriveComboBox::FitList() {
  SetWindowPos(Handle(), nullptr, 0, 0, Scale(layout_.width),
               Scale(layout_.height) + Scale(kDropDownHeight),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TDriveComboBox::Rescale() {
  if (!Handle()) return;
  TControl::Rescale();
  FitList();
}

void TDriveComboBox::Fill() {
  StartupMark("drive list");
  SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
  for (const std::string& line : DriveLines()) {
    SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  if (drive_) Select(drive_);
  StartupMark("drive list filled");
}

// The list as it stands when the form is first shown, starting on the drive that was current
// when the box was made, with a change event even when that drive is not in the list.
void TDriveComboBox::FirstShow() {
  shown_ = true;
  Fill();
  drive_ = Select(startDrive_) ? startDrive_ : 0;
  Application().Dispatch(OnChange);
}

bool TDriveComboBox::Select(char letter) {
  if (!Handle() || !letter) return false;
  const int count = static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const std::string line = LineAt(Handle(), i);
    if (!line.empty() && bsm::Lower(line[0]) == bsm::Lower(letter)) {
      SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return true;
    }
  }
  return false;
}

void TDriveComboBox::SetDrive(char letter) {
  const char lower = bsm::Lower(letter);
  if (!shown_) {
    startDrive_ = lower;  // selected, with its change event, at the first showing
    return;
  }
  if (drive_ && lower == drive_) return;
  if (!Select(lower)) return;  // no such drive: nothing changes
  drive_ = lower;
  Application().Dispatch(OnChange);
}

void TDriveComboBox::Command(WORD code) {
  if (code != CBN_SELCHANGE) return;
  const std::string text = Text();
  const char letter = text.empty() ? 0 : bsm::Lower(text[0]);
  if (!letter || (drive_ && letter == drive_)) return;
  drive_ = letter;
  Application().Dispatch(OnChange);
}

std::string TDriveComboBox::Text() const {
  if (!Handle()) return std::string();
  const auto index = SendMessageA(Handle(), CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? std::string() : LineAt(Handle(), static_cast<int>(index));
}

std::vector<std::string> TDriveComboBox::Items() const {
  std::vector<std::string> items;
  if (!Handle()) return items;
  const int count = static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) items.push_back(LineAt(Handle(), i));
  return items;
}

}  // namespace forms
