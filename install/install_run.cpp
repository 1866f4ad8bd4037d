// The install action (the menu's first item on a fresh machine) and the install run it starts
// in the copy dialog.
#include <windows.h>
#include <objbase.h>

#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/setup_state.h"
#include "install/file_list.h"
#include "install/filecopy.h"
#include "install/install_plan.h"
#include "install/installdir.h"
#include "menu/install.h"

namespace {

constexpr char kAbortQuestion[] = "Are you sure you want to abort?";
constexpr char kDestinationNeeded[] = "Please enter the directory to install Brassmoor into.";
constexpr char kFullPathNeeded[] =
    "Please enter the full path of the directory to install Brassmoor into, such as "
    "c:\\Program Files\\Bsm.";
constexpr char kCreatingIcons[] = "Creating Icon on the Start Menu";
constexpr char kWritingRecord[] = "Writing information to the registry";
constexpr char kSucceeded[] = "Installation Successful!";
constexpr char kIncomplete[] = "Installation incomplete";
constexpr char kAborted[] = "Installation aborted";

// Free bytes on drive `number` (0: the current drive), counted in 64 bits; -1 when the drive
// cannot be asked.
std::int64_t DiskFree(int number) {
  const std::string root = bsm::DriveRoot(number);
  if (number != 0 && root.empty()) return -1;
  ULARGE_INTEGER available, total, free;
  if (!GetDiskFreeSpaceExA(number == 0 ? nullptr : root.c_str(), &available, &total, &free)) {
    return -1;
  }
  return static_cast<std::int64_t>(available.QuadPart);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The entries whose files are in the install directory already, lower-cased (names on the disk
// are compared without regard to case). Read with one listing per folder before the copy: asked
// one by one, a name that is not there costs more than copying a small file under Wine, which
// looks through the whole folder for it.
std::set<std::string> EntriesPresent(const std::string& installDir, const std::vector<std::string>& entries) {
  std::set<std::string> folders;
  for (const std::string& e : entries) folders.insert(e.substr(0, e.find_last_of('\\') + 1));
  std::set<std::string> present;
  for (const std::string& folder : folders) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((installDir + folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;  // no such folder: nothing in it either
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) present.insert(Lower(folder + found.cFileName));
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  return present;
}

std::string FullPath(const std::string& path) {
  const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::string full(size, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
  full.resize(length < size ? length : 0);
  return full.empty() ? path : full;
}

// What this run put on the disk, so that an abort can take it away again.
struct RunTrail {
  std::vector<std::string> createdDirs;
  std::vector<std::string> createdFiles;

  void CreateDir(const std::string& dir) {
    // Most often the directory is there already, which is what the run needs.
    if (CreateDirectoryA(dir.c_str(), nullptr)) createdDirs.push_back(dir);
  }
  void Undo() const {
    for (const std::string& f : createdFiles) DeleteFileA(f.c_str());
    // Deepest first; a folder that holds anything else stays.
    for (auto d = createdDirs.rbegin(); d != createdDirs.rend(); ++d) RemoveDirectoryA(d->c_str());
  }
};

// The copy dialog's view of the copy loop: the entry being copied and the bar's position.
// Painting takes longer than copying a small file (several times longer under Wine), so only
// the file name and the bar are painted again, and at most ten times a second: the bar still
// moves smoothly to the eye, and the run costs little more than the copies themselves.
// The rest of the dialog does not change during the loop; it is painted before the loop.
class CopyProgress {
 public:
  CopyProgress(TCopyDlg& dlg, int count) : dlg_(dlg), count_(count) {}

  // Entry i is about to be copied. `now`: show it whatever the time (a message about it follows).
  void Show(int i, const std::string& entry, bool now = false) {
    const ULONGLONG tick = GetTickCount64();
    if (!now && shown_ && tick - lastShown_ < kRefreshMs) return;
    if (!entry.empty()) dlg_.FileName.SetCaption(entry);
    UpdateWindow(dlg_.FileName.Handle());  // the label paints its own background
    dlg_.ProgressBar.SetPosition(bsm::ProgressPosition(static_cast<size_t>(i), static_cast<size_t>(count_)));
    shown_ = true;
    lastShown_ = tick;
  }

 private:
  static constexpr ULONGLONG kRefreshMs = 100;
  TCopyDlg& dlg_;
  const int count_;
  bool shown_ = false;
  ULONGLONG lastShown_ = 0;
};

}  // namespace

void TInstallForm::InstallAction() {
  // COM serves the shell-link object of the Start-menu step; released once at shutdown.
  CoInitialize(nullptr);
  CenterOverMainForm(*GetInstallDirs);
  if (GetInstallDirs->ShowModal() != forms::mrOk) {
    // Whatever the answer, the player is back at the menu with nothing changed.
    forms::MessageDlg(kAbortQuestion, forms::MsgDlgType::Confirmation, forms::mbYesNo, 0);
    return;
  }
  if (GetInstallDirs->Destination.Text().empty()) {
    forms::MessageDlg(kDestinationNeeded, forms::MsgDlgType::Error, forms::mbOK, 0);
    return;
  }
  // Trailing blanks and dots go, as the system drops them from the folder it makes. A relative
  // path would be taken from the folder the program runs in, the CD's: refused.
  const std::string destination = bsm::TrimmedDestination(GetInstallDirs->Destination.Text());
  if (!bsm::IsFullDestination(destination)) {
    forms::MessageDlg(kFullPathNeeded, forms::MsgDlgType::Error, forms::mbOK, 0);
    return;
  }
  InstallDir = destination;
  MinimumSetup = GetInstallDirs->MinimumInstall.Checked();
  CenterOverMainForm(*CopyDlg);
  CopyDlg->ShowModal();
}

void TInstallForm::DoInstall() {
  TCopyDlg& dlg = *CopyDlg;
  dlg.ResetForRun();
  // The dialog's first look, shown while the folders are made and the drive is asked.
  dlg.Repaint();
  FileList = std::make_unique<forms::TStringList>();
  BuildFileList();

  RunTrail trail;
  for (const std::string& dir : bsm::DirectoriesToCreate(InstallDir)) trail.CreateDir(dir);
  InstallDir = bsm::WithTrailingBackslash(InstallDir);
  for (const std::string& dir : bsm::SubfoldersToCreate(InstallDir, MinimumSetup)) {
    trail.CreateDir(dir);
  }

  if (bsm::NeedsLowSpaceWarning(DiskFree(bsm::DriveNumber(InstallDir)), MinimumSetup) &&
      forms::MessageDlg(bsm::LowSpaceMessage(MinimumSetup), forms::MsgDlgType::Error,
                        forms::mbOKCancel, 0) == forms::mrCancel) {
    forms::Application().Halt(1);
  }

  std::vector<std::string> notCopied;
  const int count = FileList->Count();
  CopyProgress progress(dlg, count);
  const std::set<std::string> present = EntriesPresent(InstallDir, FileList->Items());
  for (int i = 0; i < count; ++i) {
    const std::string& entry = (*FileList)[i];
    progress.Show(i, entry);
    const std::string target = InstallDir + entry;
    const std::string source = ".\\" + entry;
    const bool existed = present.count(Lower(entry)) != 0;
    for (;;) {
      const DWORD error = CopyOneFile(target, source);
      if (error == ERROR_SUCCESS) {
        if (!existed) trail.createdFiles.push_back(target);
        break;
      }
      // A copy that fails part-way (a full disk) can leave the start of the file behind: a
      // broken file that was not there before this run is not the player's to keep.
      if (!existed) DeleteFileA(target.c_str());
      progress.Show(i, entry, true);
      const int answer = forms::MessageDlg(
          bsm::CopyFailedMessage(FullPath(source), target, forms::SystemErrorText(error)),
          forms::MsgDlgType::Error, forms::mbAbortRetryIgnore, 0);
      if (answer == forms::mrRetry) continue;
      if (answer == forms::mrIgnore) {
        notCopied.push_back(target);
        break;
      }
      // Abort: nothing of this run stays behind, and nothing claims an installation.
      FileList.reset();
      trail.Undo();
      dlg.Label1.SetVisible(false);
      dlg.FileName.SetCaption(kAborted);
      dlg.DoneBtn.SetEnabled(true);
      return;
    }
  }
  FileList.reset();

  dlg.Label1.SetVisible(false);
  dlg.FileName.SetCaption(kCreatingIcons);
  dlg.Repaint();
  CreateStartMenuEntries();
  dlg.FileName.SetCaption(kWritingRecord);
  dlg.Repaint();
  // Recorded even when files were skipped, so that the player can uninstall what is there.
  WriteUninstallInfo();
  dlg.ProgressBar.SetPosition(100);
  dlg.Repaint();
  dlg.FileName.SetCaption(notCopied.empty() ? kSucceeded : kIncomplete);
  dlg.DoneBtn.SetEnabled(true);
  if (!notCopied.empty()) {
    forms::MessageDlg(bsm::FilesNotCopiedMessage(notCopied), forms::MsgDlgType::Warning,
                      forms::mbOK, 0);
  }
}

DWORD TInstallForm::CopyOneFile(const std::string& target, const std::string& source) {
  const DWORD sourceAttributes = GetFileAttributesA(source.c_str());
  const DWORD error = CopyFileA(source.c_str(), target.c_str(), FALSE) ? ERROR_SUCCESS : GetLastError();
  // A read-only, hidden or system attribute from the CD must not stick to the installed copy.
  // A copy takes its source's attributes, so one from a source with the archive attribute
  // alone is right already; the call is saved there, as it costs a good part of a small
  // file's copy on some systems. After a failure it clears what may stand in a retry's way.
  if (error != ERROR_SUCCESS || sourceAttributes != FILE_ATTRIBUTE_ARCHIVE) {
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_ARCHIVE);
  }
  return error;
}
