// The shell: shortcuts, the Start-menu folders and the folder windows it opens.
#include "e2e_support.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "internal.h"
#include "tools/uidriver/uidriver.h"

namespace e2e {

namespace ui = bsm::ui;
using internal::Lower;

// Nothing unless the link file loads. A field whose getter fails afterwards stays empty without
// failing the rest.
std::optional<LinkInfo> ReadShellLink(const std::string& path) {
  // The result is kept because each successful call, even on a thread already initialised, needs
  // its CoUninitialize, and a failed one must not have it.
  const HRESULT init = CoInitialize(nullptr);
  std::optional<LinkInfo> info;
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      // Widens byte by byte, which is right for ASCII paths.
      std::wstring wide(path.begin(), path.end());
      if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
        char buf[4096];
        LinkInfo li;
        WIN32_FIND_DATAA fd;
        // SLGP_RAWPATH gives the target as stored, with environment variables unexpanded.
        if (SUCCEEDED(link->GetPath(buf, sizeof(buf), &fd, SLGP_RAWPATH))) li.target = buf;
        if (SUCCEEDED(link->GetArguments(buf, sizeof(buf)))) li.arguments = buf;
        if (SUCCEEDED(link->GetWorkingDirectory(buf, sizeof(buf)))) li.workingDir = buf;
        if (SUCCEEDED(link->GetDescription(buf, sizeof(buf)))) li.description = buf;
        info = li;
      }
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return info;
}

// The registry's value, which a test may change or take away; ShellProgramsFolder asks the shell
// instead, and CleanMachine repairs the first from the second.
std::string ProgramsFolder() {
  return ReadStringValue(HKEY_CURRENT_USER, kShellFoldersKey, "Programs").value_or("");
}

std::string ShellProgramsFolder() {
  char path[MAX_PATH] = "";
  return SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, path))
             ? path
             : "";
}

std::string GroupFolder(bool isDemo) { return ProgramsFolder() + "\\" + GameName(isDemo); }

// Returns how many windows were asked to close; they may still be open then.
int CloseFolderWindows(const std::string& text) {
  struct Ctx {
    std::string text;
    int closed = 0;
  } ctx{Lower(text)};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        char title[512] = "";
        char cls[128] = "";
        GetWindowTextA(w, title, sizeof(title));
        GetClassNameA(w, cls, sizeof(cls));
        const std::string t = Lower(title);
        const std::string k = cls;
        // The title alone would also match the program's own windows, so the class must be a file
        // manager's. Titles are compared in lower case, class names as they are.
        if (IsWindowVisible(w) && t.find(c->text) != std::string::npos &&
            (k == "ExploreWClass" || k == "CabinetWClass" || k == "WineExplorerClass" ||
             k.find("xplore") != std::string::npos)) {
          PostMessageA(w, WM_CLOSE, 0, 0);
          ++c->closed;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&ctx));
  return ctx.closed;
}

bool CloseGroupWindow(bool isDemo, DWORD timeoutMs) {
  // The process ID passed is 0 and not setup.exe's, because the window belongs to the shell.
  HWND shown = ui::WaitForWindow(GameName(isDemo), 0, timeoutMs);
  if (!shown) return false;
  PostMessageA(shown, WM_CLOSE, 0, 0);
  return ui::WaitForWindowGone(shown, timeoutMs);
}
}  // namespace e2e
