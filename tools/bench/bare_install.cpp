// The bare install: what setup.exe's install run asks of the system, the same calls in the same
// order, and nothing else. No form library: two plain windows stand for the destination dialog
// and the copy dialog (the copy window has the copy dialog's controls, under its IDs, and shows
// what the dialog shows when it shows it: the file names at the program's own pace, each closing
// step, the bar full, the closing word). The
// install benchmark starts it, waits until it is ready, and times it from outside as it times
// setup.exe, so that what the program adds to the system's own work shows phase by phase.
//
//   bare_install.exe DIR demo|full READY GO QUIT
//
// READY, GO and QUIT name events the benchmark made: this program sets READY once its windows
// are up, runs the install into DIR when GO is set, then shows the closing word and waits for
// QUIT. Exit code 0, or 1 when it could not start.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bsm_version.h"
#include "core/paths.h"
#include "core/file_name_pace.h"
#include "install/filecopy_ids.h"
#include "core/install_plan.h"
#include "e2e_texts.h"
#include "core/manifest.h"
#include "core/start_menu_paths.h"
#include "core/install_record_rules.h"

namespace {

constexpr char kClass[] = "BsmBareInstall";
constexpr char kCdRoot[] = "D:\\";
// The texts the copy dialog shows, as the program's own.
using e2e::kCreatingIcons;
using e2e::kSucceeded;
using e2e::kWritingRecord;

// Handles messages until `event` is set: the program is idle as setup.exe is in a dialog.
void PumpUntil(HANDLE event) {
  for (;;) {
    if (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) return;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w,
           int h) {
  return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleA(nullptr), nullptr);
}

void ShellLink(const bsm::ShellLinkSpec& l) {
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link)))) {
    return;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    link->SetPath(l.target.c_str());
    link->SetWorkingDirectory(l.workingDir.c_str());
    link->SetDescription(l.description.c_str());
    link->SetArguments(l.arguments.c_str());
    const int n = MultiByteToWideChar(CP_ACP, 0, l.linkFile.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(n > 0 ? n : 1));
    MultiByteToWideChar(CP_ACP, 0, l.linkFile.c_str(), -1, wide.data(), n);
    file->Save(wide.data(), TRUE);
    file->Release();
  }
  link->Release();
}

std::string ProgramsFolder() {
  HKEY key = nullptr;
  std::string value;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, bsm::kShellFoldersKey + 1, 0, KEY_ALL_ACCESS, &key) ==
      ERROR_SUCCESS) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, bsm::kProgramsValue, nullptr, &type, nullptr, &size) ==
            ERROR_SUCCESS &&
        size > 0) {
      value.resize(size);
      RegQueryValueExA(key, bsm::kProgramsValue, nullptr, &type, reinterpret_cast<BYTE*>(&value[0]),
                       &size);
      value.resize(value.find('\0') == std::string::npos ? size : value.find('\0'));
    }
    RegCloseKey(key);
  }
  return value;
}

double NowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000 / static_cast<double>(f.QuadPart);
}

// The copy window's controls, painted as the copy dialog paints them.
struct CopyWindow {
  HWND window, label, fileName, bar, done;

  void Entry(size_t index, size_t count, const std::string& entry) const {
    SetWindowTextA(fileName, entry.c_str());
    UpdateWindow(fileName);
    SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(bsm::ProgressPosition(index, count)), 0);
    UpdateWindow(bar);
  }
  void Step(const char* text) const {
    ShowWindow(label, SW_HIDE);
    SetWindowTextA(fileName, text);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
};

struct Progress {
  bsm::FileNamePace* pace;
  const CopyWindow* copy;
  size_t index, count;
  const std::string* entry;
  static DWORD CALLBACK Report(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                               DWORD, HANDLE, HANDLE, LPVOID data) {
    auto* p = static_cast<Progress*>(data);
    if (p->pace->ShowDuringCopy(NowMs())) {
      p->copy->Entry(p->index, p->count, *p->entry);
      p->pace->Shown(NowMs());
    }
    return PROGRESS_CONTINUE;
  }
};

void Install(const std::string& destination, bool isDemo, const CopyWindow& copy) {
  for (const std::string& dir : bsm::DirectoriesToCreate(destination))
    CreateDirectoryA(dir.c_str(), nullptr);
  const std::string installDir = bsm::WithTrailingBackslash(destination);
  for (const std::string& dir : bsm::SubfoldersToCreate(installDir, false))
    CreateDirectoryA(dir.c_str(), nullptr);

  ULARGE_INTEGER available, total, free;
  GetDiskFreeSpaceExA(bsm::DriveRoot(bsm::DriveNumber(installDir)).c_str(), &available, &total,
                      &free);

  // The source's attributes and size, the name when the pace asks for it, the copy, and the
  // attributes cleared where the source had more than the archive bit.
  const std::vector<std::string> entries = bsm::Manifest(isDemo, false);
  bsm::FileNamePace pace(NowMs());
  std::uint64_t copiedBytes = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string source = kCdRoot + entries[i];
    const std::string target = installDir + entries[i];
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(source.c_str(), GetFileExInfoStandard, &data);
    const std::int64_t bytes = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    if (pace.ShowBeforeCopy(NowMs(), bytes)) {
      copy.Entry(i, entries.size(), entries[i]);
      pace.Shown(NowMs());
    }
    Progress progress{&pace, &copy, i, entries.size(), &entries[i]};
    CopyFileExA(source.c_str(), target.c_str(), &Progress::Report, &progress, nullptr, 0);
    if (data.dwFileAttributes != FILE_ATTRIBUTE_ARCHIVE)
      SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    pace.Copied(bytes);
    copiedBytes += static_cast<std::uint64_t>(bytes);
  }

  copy.Step(kCreatingIcons);
  const std::string group = bsm::StartMenuGroup(ProgramsFolder(), isDemo);
  CreateDirectoryA(group.c_str(), nullptr);
  char systemFolder[MAX_PATH] = "";
  GetSystemDirectoryA(systemFolder, MAX_PATH);
  const auto links = bsm::GroupShellLinks(group, installDir, isDemo, systemFolder);
  ShellLink(links[0]);
  std::string url;
  for (const std::string& line : bsm::InternetShortcutLines(bsm::kMakerWebSite))
    url += line + "\r\n";
  HANDLE file = CreateFileA(bsm::InternetShortcutPath(group).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, url.data(), static_cast<DWORD>(url.size()), &written, nullptr);
  CloseHandle(file);
  for (size_t i = 1; i < links.size(); ++i) ShellLink(links[i]);
  ShellExecuteA(copy.window, "open", group.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH | SHCNF_IDLIST, nullptr, nullptr);

  copy.Step(kWritingRecord);
  HKEY record = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, bsm::kProductKeyPath + 1, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &record,
                      nullptr) == ERROR_SUCCESS) {
    const auto text = [record](const char* name, const std::string& value) {
      RegSetValueExA(record, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    };
    const auto number = [record](const char* name, DWORD value) {
      RegSetValueExA(record, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof value);
    };
    text(bsm::kUninstallStringValue, bsm::UninstallCommandFor(installDir));
    text(bsm::kDisplayNameValue, bsm::kDisplayName);
    text(bsm::kDisplayIconValue, bsm::DisplayIconFor(installDir));
    text(bsm::kDisplayVersionValue, BSM_VERSION_STRING);
    text(bsm::kPublisherValue, BSM_COMPANY_NAME);
    text(bsm::kInstallLocationValue, bsm::InstallLocationFor(installDir));
    number(bsm::kEstimatedSizeValue, bsm::KilobytesFor(copiedBytes));
    number(bsm::kNoModifyValue, 1);
    number(bsm::kNoRepairValue, 1);
    RegCloseKey(record);
  }
  SendMessageA(copy.bar, PBM_SETPOS, 100, 0);
  UpdateWindow(copy.bar);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return 1;
  const std::string destination = argv[1];
  const bool isDemo = std::string(argv[2]) == "demo";
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
  HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, argv[4]);
  HANDLE quit = OpenEventA(SYNCHRONIZE, FALSE, argv[5]);
  if (!ready || !go || !quit) return 1;

  // What setup.exe has done before the player's OK: COM for the shell links, its windows up.
  CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  HWND destinationWindow = CreateWindowExA(0, kClass, "Bare destination", style | WS_VISIBLE, 200,
                                           200, 400, 200, nullptr, nullptr, wc.hInstance, nullptr);
  HWND copyWindow = CreateWindowExA(0, kClass, "Bare copy", style, 250, 250, 251, 130, nullptr,
                                    nullptr, wc.hInstance, nullptr);
  namespace id = ids::CopyDlg;
  CopyWindow copy{copyWindow, Child(copyWindow, "STATIC", "Copying:", 0, id::Label1, 8, 16, 41, 13),
                  Child(copyWindow, "STATIC", "bob.exe", 0, id::FileName, 64, 16, 169, 13),
                  Child(copyWindow, PROGRESS_CLASSA, "", 0, id::ProgressBar, 8, 32, 225, 25),
                  Child(copyWindow, "BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_DISABLED, id::DoneBtn,
                        88, 72, 73, 25)};
  // The files are copied from the CD's root by full names, as setup.exe copies them from its
  // own folder; it is started with the CD's root as its working folder, and so is this.
  SetCurrentDirectoryA(kCdRoot);
  SetEvent(ready);
  PumpUntil(go);

  // The run: the copy window takes the destination window's place and is painted at once.
  ShowWindow(destinationWindow, SW_HIDE);
  ShowWindow(copyWindow, SW_SHOW);
  UpdateWindow(copyWindow);
  Install(destination, isDemo, copy);
  SetWindowTextA(copy.fileName, kSucceeded);
  EnableWindow(copy.done, TRUE);

  PumpUntil(quit);
  DestroyWindow(copyWindow);
  DestroyWindow(destinationWindow);
  CoUninitialize();
  return 0;
}
