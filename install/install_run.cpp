// The install action's checks (the menu's first item on a fresh machine) and the install run
// it starts in the copy dialog.
#include "install/install_run.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/file_name_pace.h"
#include "core/folder_checks.h"
#include "core/install_plan.h"
#include "core/manifest.h"
#include "core/paths.h"
#include "core/text.h"
#include "forms/com.h"
#include "forms/dialogs.h"
#include "forms/errors.h"
#include "forms/scoped.h"
#include "forms/worker.h"
#include "install/filecopy.h"
#include "install/folder_rights.h"
#include "install/held_files.h"
#include "install/install_record.h"
#include "install/start_menu.h"

namespace install {

namespace {

constexpr char kAbortQuestion[] = "Are you sure you want to abort?";
constexpr char kDestinationNeeded[] = "Please enter the directory to install Brassmoor into.";
constexpr char kFullPathNeeded[] =
    "Please enter the full path of the directory to install Brassmoor into, such as "
    "c:\\Program Files\\Bsm.";
constexpr char kOrdinaryPathNeeded[] =
    "Please enter an ordinary directory to install Brassmoor into, such as "
    "c:\\Program Files\\Bsm: a path that begins with \\\\?\\ or \\\\.\\ is not accepted.";
constexpr char kRefusedCharacters[] =
    "Please enter a directory whose name holds none of the characters \" < > | * ? and no colon "
    "but the one after the drive letter.";
constexpr char kNoDotSteps[] =
    "Please enter a directory without . or .. among its names, such as c:\\Program Files\\Bsm.";
constexpr char kNoDeviceNames[] =
    "Please enter a directory without the name of a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 "
    "to LPT9, also with an extension) among its names.";
constexpr char kNoTrailingDotOrBlank[] =
    "Please enter a directory none of whose names ends with a dot or a blank.";
constexpr char kNotADriveRoot[] =
    "Please enter a directory below the root of the drive to install Brassmoor into, such as "
    "c:\\Program Files\\Bsm.";
constexpr char kCreatingIcons[] = "Creating Icon on the Start Menu";
constexpr char kWritingRecord[] = "Writing information to the registry";
// A file that takes long enough to be looked at has its name on screen before its copy begins:
// one that, at the pace of the copy so far, takes as long as the window's thread goes between
// two looks (forms::kLookEveryMs) or more, and until that pace is known, one this big (close to
// half a second from a CD at four times the first speed, 600 KB/s). The others are named as the
// window's thread gets to them, a few tens of milliseconds late at most: waiting for each name
// costs a fast disc a good part of its copy.
constexpr std::int64_t kNamedBeforeCopyBytes = 256 * 1024;

double NowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000 / static_cast<double>(frequency.QuadPart);
}

bool NamedBeforeCopy(const bsm::FileNamePace& pace, std::int64_t bytes) {
  const double expectedMs = pace.ExpectedMs(NowMs(), bytes);
  if (expectedMs > 0) return expectedMs >= forms::kLookEveryMs;
  return bytes >= kNamedBeforeCopyBytes;
}

// Free bytes where the folder `dir` lies, counted in 64 bits; -1 when it cannot be asked. The
// folder itself is asked, not its drive: a network share has no drive letter, and a folder may
// be a volume mounted on its own.
std::int64_t DiskFree(const std::string& dir) {
  ULARGE_INTEGER available, total, free;
  if (GetDiskFreeSpaceExA(dir.c_str(), &available, &total, &free)) {
    return static_cast<std::int64_t>(available.QuadPart);
  }
  // A folder that is not there (a file has its name): its drive is asked instead.
  const int number = bsm::DriveNumber(dir);
  const std::string root = bsm::DriveRoot(number);
  if (number != 0 && root.empty()) return -1;
  if (!GetDiskFreeSpaceExA(number == 0 ? nullptr : root.c_str(), &available, &total, &free)) {
    return -1;
  }
  return static_cast<std::int64_t>(available.QuadPart);
}

// What the install directory held before the copy, read with one listing per folder: asked one
// by one, a name that is not there costs more than copying a small file under Wine, which looks
// through the whole folder for it. A folder that is there but cannot be listed is unknown, not
// empty.
bsm::FilesBefore ListFilesBefore(const std::string& installDir,
                                 const std::vector<std::string>& entries) {
  std::set<std::string> folders;
  for (const std::string& e : entries) folders.insert(bsm::FolderOf(e));
  bsm::FilesBefore before;
  for (const std::string& folder : folders) {
    WIN32_FIND_DATAA found;
    forms::ScopedFindHandle find(FindFirstFileA((installDir + folder + "*").c_str(), &found));
    if (!find) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        before.Listed(folder, {});  // no such folder: nothing in it either
      } else {
        before.Unknown(folder);
      }
      continue;
    }
    std::vector<std::string> names;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(find.get(), &found));
    if (GetLastError() == ERROR_NO_MORE_FILES) {
      before.Listed(folder, names);
    } else {
      before.Unknown(folder);  // the listing broke off: what it missed is not known
    }
  }
  return before;
}

// What the copy needs to know of a source file before it starts, read with one call.
struct SourceFile {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  std::int64_t bytes = 0;
};

SourceFile Inspect(const std::string& source) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(source.c_str(), GetFileExInfoStandard, &data)) return {};
  return {data.dwFileAttributes,
          static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                    data.nFileSizeLow)};
}

// What became of one file's copy: the system's error code (ERROR_SUCCESS when it was copied),
// and the reason to show the player where it is not the system's.
struct CopyResult {
  DWORD error = ERROR_SUCCESS;
  const char* reason = nullptr;
};

// Copies one file and clears what attributes came with it. A file there already that is a link
// (a symbolic link, a junction, a second name of another file) is not written: the copy would
// reach the file it leads to, anywhere on the machine. A folder this run made with rights of its
// own (`ownFolder`) was empty when made and is closed to other accounts: a link there could only
// be one put in the moment before this copy, which a look just before could not rule out either.
// The look is saved there; it costs about as much as a small file's copy under Wine.
CopyResult CopyOneFile(const std::string& target, const std::string& source, const SourceFile& from,
                       bool ownFolder) {
  if (!ownFolder && KindOf(target) == FileKind::Link) {
    return {ERROR_ACCESS_DENIED, bsm::kTargetIsLinkReason};
  }
  const DWORD error = CopyFileExA(source.c_str(), target.c_str(), nullptr, nullptr, nullptr, 0)
                          ? ERROR_SUCCESS
                          : GetLastError();
  // A read-only, hidden or system attribute from the CD must not stick to the installed copy.
  // A copy takes its source's attributes, so one from a source with the archive attribute
  // alone is right already; the call is saved there, as it costs a good part of a small
  // file's copy on some systems. After a failure it clears what may stand in a retry's way.
  if (error != ERROR_SUCCESS || from.attributes != FILE_ATTRIBUTE_ARCHIVE) {
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_ARCHIVE);
  }
  return {error, nullptr};
}

// What this run put on the disk, so that an abort can take it away again, and the folders it
// writes in, held open from when they are made until the run ends.
class RunTrail {
 public:
  // A folder this run makes gets rights of its own, so that nobody else can change what it
  // installs there.
  void CreateDir(const std::string& dir) {
    // Most often the directory is there already, which is what the run needs.
    if (CreateDirectoryA(dir.c_str(), rights_.Attributes())) createdDirs_.push_back(dir);
  }
  // Holds the folder `dir` open until the run ends. Missing when there is no folder to hold (a
  // file has its name, nothing is there, or it cannot be opened): nothing is written there, and
  // each copy into it fails as into a missing folder, for the player to decide. Refused when it is
  // not a real folder where the path names it (a link, on the way or in its place).
  enum class Hold { Held, Missing, Refused };
  Hold HoldFolder(const std::string& dir) {
    const FileKind kind = KindOf(WithoutTrailingSeparator(dir));
    if (kind != FileKind::Folder && kind != FileKind::Link) return Hold::Missing;
    held_.emplace_back(dir, /*removable=*/false, /*asAsked=*/true);
    heldMade_.push_back(Made(bsm::WithTrailingBackslash(dir)));
    if (!held_.back().Real()) return Hold::Refused;
    heldPaths_.insert(bsm::Lower(bsm::WithTrailingBackslash(dir)));
    return Hold::Held;
  }
  // True when the folder `dir` (with its trailing backslash) is held; one that was missing is
  // made and held now if it can be, as a retry may find it there.
  bool Holds(const std::string& dir) {
    if (heldPaths_.count(bsm::Lower(dir))) return true;
    CreateDir(WithoutTrailingSeparator(dir));
    return HoldFolder(dir) == Hold::Held;
  }
  void CreatedFile(const std::string& file) { createdFiles_.push_back(file); }
  // True when this run made the folder `dir` (written with its trailing backslash) with rights
  // of its own: no other account can have put anything there.
  bool MadeClosed(const std::string& dir) const { return rights_.Built() && Made(dir); }
  // True when this run made the folder `dir` (written with its trailing backslash), in any
  // case, as the held folders are told apart: the file list's "ads\" is the folder made as
  // "Ads".
  bool Made(const std::string& dir) const {
    const std::string lower = bsm::Lower(dir);
    for (const std::string& d : createdDirs_) {
      if (bsm::Lower(bsm::WithTrailingBackslash(d)) == lower) return true;
    }
    return false;
  }
  // Deletes what the run made, through handles to the files and the held folders themselves.
  void Undo() {
    for (const std::string& f : createdFiles_) RemoveFileItself(f, std::nullopt);
    // Deepest first, as they were held shallowest first; a folder that holds anything else
    // stays, and so does one the run did not make.
    for (std::size_t i = held_.size(); i-- > 0;) held_[i].Release(/*remove=*/heldMade_[i]);
    held_.clear();
    heldMade_.clear();
    heldPaths_.clear();
  }
  // Lets go of the held folders and keeps everything: the run is over and the game installed.
  void Keep() {
    for (HeldFolder& d : held_) d.Release(/*remove=*/false);
    held_.clear();
    heldMade_.clear();
    heldPaths_.clear();
  }

 private:
  ProtectedFolderRights rights_;
  std::vector<std::string> createdDirs_;
  std::vector<std::string> createdFiles_;
  // Held folders stay where they are built: a deque never moves its elements.
  std::deque<HeldFolder> held_;
  std::vector<bool> heldMade_;       // whether this run made each held folder
  std::set<std::string> heldPaths_;  // the real ones, lower case, with a trailing backslash
};

// How the copy loop ended: aborted, how many files it copied and their bytes, and those it could
// not copy
// (the player chose Ignore).
struct CopyOutcome {
  bool aborted = false;
  int copied = 0;
  std::uint64_t bytes = 0;
  std::vector<std::string> notCopied;
};

// One install run and the steps it takes, in order. The folders, the free-space test and the
// copy run on a worker thread, so that the window's thread goes on taking its messages however
// slow the CD: what they show and ask goes through `window_` to the window's thread, and the
// worker waits for it. The group and the record follow on the worker.
class InstallRun {
 public:
  InstallRun(TCopyDlg& dialog, std::string& installDir, const InstallSettings& settings)
      : dialog_(dialog), installDir_(installDir), settings_(settings) {}
  void Perform();

 private:
  // On the worker.
  bool PrepareFolders();
  void CheckFreeSpace();
  CopyOutcome CopyFiles();
  // On the window's thread: the dialog's `show`, or the message box `ask`, with the worker
  // waiting for it.
  void Show(const std::function<void()>& show);
  int Ask(const std::function<int()>& ask);
  // On the worker too, once the copy is over: the shell's work for the group holds a thread
  // for a second or more.
  void FinishInstall(const std::vector<std::string>& notCopied, std::uint64_t copiedBytes);

  TCopyDlg& dialog_;
  std::string& installDir_;
  const InstallSettings& settings_;
  RunTrail trail_;
  forms::WindowThread* window_ = nullptr;

  // The file being copied, which the dialog names: the worker leaves the latest here, and the
  // window's thread shows it when it looks (ShowLatestName), so that the copy waits for no
  // name and a burst of small files costs one name on screen, not one each.
  void Name(int index, int count, const std::string& entry);
  void ShowLatestName();
  SRWLOCK nameLock_ = SRWLOCK_INIT;  // over the four below
  int namedIndex_ = 0;
  int namedCount_ = 0;
  std::string namedEntry_;
  bool nameShown_ = true;  // the latest name is on screen
};

}  // namespace

std::optional<std::string> AcceptedDestination(const std::string& text) {
  // Nothing is made for a destination the system would misread. A relative path would be taken
  // from the folder the program runs in, the CD's; a '"' would end the record's quoted path.
  const bsm::CheckedDestination destination = bsm::CheckDestination(text);
  const char* refusal = nullptr;
  switch (destination.fault) {
    case bsm::DestinationFault::None:
      break;
    case bsm::DestinationFault::Empty:
      refusal = kDestinationNeeded;
      break;
    case bsm::DestinationFault::DevicePath:
      refusal = kOrdinaryPathNeeded;
      break;
    case bsm::DestinationFault::RefusedCharacter:
      refusal = kRefusedCharacters;
      break;
    case bsm::DestinationFault::NotFullPath:
    case bsm::DestinationFault::LocalMachineShare:  // for records only
      refusal = kFullPathNeeded;
      break;
    case bsm::DestinationFault::DotSegment:
      refusal = kNoDotSteps;
      break;
    case bsm::DestinationFault::DeviceName:
      refusal = kNoDeviceNames;
      break;
    case bsm::DestinationFault::TrailingDotOrBlank:
      refusal = kNoTrailingDotOrBlank;
      break;
    case bsm::DestinationFault::DriveRoot:
      refusal = kNotADriveRoot;
      break;
  }
  if (refusal) {
    forms::MessageDlg(refusal, forms::MsgDlgType::Error, forms::mbOK, 0);
    return std::nullopt;
  }
  return destination.path;
}

bool DestinationRightsAccepted(const std::string& destination) {
  if (!OthersMayChange(destination)) return true;
  return forms::MessageDlg(bsm::OthersMayWriteQuestion(WithoutTrailingSeparator(destination)),
                           forms::MsgDlgType::Warning, forms::mbYesNo, 0) == forms::mrYes;
}

void ConfirmAbort() {
  // Whatever the answer, the player is back at the menu with nothing changed.
  forms::MessageDlg(kAbortQuestion, forms::MsgDlgType::Confirmation, forms::mbYesNo, 0);
}

void DoInstall(TCopyDlg& dialog, std::string& installDir, const InstallSettings& settings) {
  InstallRun(dialog, installDir, settings).Perform();
}

namespace {

void InstallRun::Perform() {
  dialog_.ShowStart();
  CopyOutcome outcome;
  forms::RunOnWorker(
      [this, &outcome](forms::WindowThread& window) {
        window_ = &window;
        if (!PrepareFolders()) {
          outcome.aborted = true;
          return;
        }
        CheckFreeSpace();
        outcome = CopyFiles();
        if (outcome.aborted || outcome.copied == 0) return;
        // The shell links are COM objects, made in this thread's own apartment.
        forms::ComApartment com;
        com.Enter();
        FinishInstall(outcome.notCopied, outcome.bytes);
      },
      [this] { ShowLatestName(); }, [this] { dialog_.ShowStarted(); });
  window_ = nullptr;
  // The worker has ended: the folders it held are let go here, once, on this thread.
  if (outcome.aborted || outcome.copied == 0) {
    // Nothing of this run stays behind, and nothing claims an installation: nor when every
    // file was left out, which installs no game.
    trail_.Undo();
    dialog_.ShowAborted();
    return;
  }
  trail_.Keep();
}

// The install directory and every folder above it, then the game's subfolders, each held as
// soon as it is made and before anything is made in it. False, after the player has been told,
// when one of them is not a real folder where its path names it: nothing is made or written
// through a link.
bool InstallRun::PrepareFolders() {
  std::vector<std::string> folders = bsm::DirectoriesToCreate(installDir_);
  installDir_ = bsm::WithTrailingBackslash(installDir_);
  for (const std::string& dir : bsm::SubfoldersToCreate(installDir_, settings_.minimumSetup)) {
    folders.push_back(dir);
  }
  for (const std::string& dir : folders) {
    // A drive's root or a network share is not made here and cannot be held.
    if (bsm::IsRootOrShare(dir)) continue;
    trail_.CreateDir(dir);
    if (trail_.HoldFolder(dir) == RunTrail::Hold::Refused) {
      const std::string message = bsm::FolderNotAsAskedMessage(WithoutTrailingSeparator(dir));
      Ask([&message] {
        return forms::MessageDlg(message, forms::MsgDlgType::Error, forms::mbOK, 0);
      });
      return false;
    }
  }
  return true;
}

// Too little room: the player may make some and go on, or leave the program.
void InstallRun::CheckFreeSpace() {
  const bool minimum = settings_.minimumSetup;
  if (!bsm::NeedsLowSpaceWarning(DiskFree(installDir_), minimum)) return;
  Ask([minimum] {
    if (forms::MessageDlg(bsm::LowSpaceMessage(minimum), forms::MsgDlgType::Error,
                          forms::mbOKCancel, 0) == forms::mrCancel) {
      forms::Application().Halt(1);  // ends the worker with the program
    }
    return forms::mrOk;
  });
}

void InstallRun::Show(const std::function<void()>& show) { window_->Call(show); }

int InstallRun::Ask(const std::function<int()>& ask) {
  int answer = forms::mrNone;
  window_->Call([this, &ask, &answer] {
    dialog_.ShowWaiting(true);
    answer = ask();
    dialog_.ShowWaiting(false);
  });
  return answer;
}

// Every entry of the file list from the CD into the install directory. A copy that fails asks
// the player: Retry, Ignore (the file is listed at the end), or Abort.
CopyOutcome InstallRun::CopyFiles() {
  CopyOutcome outcome;
  const std::vector<std::string> fileList = bsm::Manifest(settings_.isDemo, settings_.minimumSetup);
  const int count = static_cast<int>(fileList.size());
  // A folder this run made holds nothing yet: no need to look.
  const bsm::FilesBefore before =
      trail_.Made(installDir_) ? bsm::FilesBefore() : ListFilesBefore(installDir_, fileList);
  // The folder of the files before, once the trail holds it: files of one folder that come one
  // after another ask the trail once. One it does not hold is asked again each time, as a retry
  // may find it there.
  std::string heldFolder;
  bool heldFolderClosed = false;
  bsm::FileNamePace pace(NowMs());
  for (int i = 0; i < count; ++i) {
    const std::string& entry = fileList[i];
    // Named as its copy begins, without waiting for the window's thread.
    Name(i, count, entry);
    const std::string target = installDir_ + entry;
    const std::string source = settings_.cdFolder + entry;
    const bool existed = before.MayHaveExisted(entry);
    const std::string folder = installDir_ + bsm::FolderOf(entry);
    for (;;) {
      const SourceFile from = Inspect(source);
      // One that takes long enough to be looked at is not begun before its name is shown: the
      // window's thread looks before it serves a call.
      if (NamedBeforeCopy(pace, from.bytes)) window_->Call([] {});
      // Nothing is written in a folder the run does not hold.
      if (folder != heldFolder && trail_.Holds(folder)) {
        heldFolder = folder;
        heldFolderClosed = trail_.MadeClosed(folder);
      }
      const CopyResult copy = folder == heldFolder
                                  ? CopyOneFile(target, source, from, heldFolderClosed)
                                  : CopyResult{ERROR_PATH_NOT_FOUND, nullptr};
      if (copy.error == ERROR_SUCCESS) {
        pace.Copied(from.bytes);
        if (!existed) trail_.CreatedFile(target);
        ++outcome.copied;
        outcome.bytes += static_cast<std::uint64_t>(from.bytes);
        break;
      }
      // A copy that fails part-way (a full disk) can leave the start of the file behind: a
      // broken file that was not there before this run is not the player's to keep.
      // A link was not written, and is not the run's to delete either.
      if (!existed && !copy.reason) RemoveFileItself(target, std::nullopt);
      const std::string reason = copy.reason ? copy.reason : forms::SystemErrorText(copy.error);
      const std::string question = bsm::CopyFailedMessage(source, target, reason);
      const int answer = Ask([&question] {
        return forms::MessageDlg(question, forms::MsgDlgType::Error, forms::mbAbortRetryIgnore, 0);
      });
      if (answer == forms::mrRetry) continue;
      if (answer != forms::mrIgnore) {
        outcome.aborted = true;
        return outcome;
      }
      outcome.notCopied.push_back(target);
      break;
    }
  }
  return outcome;
}

void InstallRun::Name(int index, int count, const std::string& entry) {
  forms::ExclusiveLock held(nameLock_);
  namedIndex_ = index;
  namedCount_ = count;
  namedEntry_ = entry;
  nameShown_ = false;
}

void InstallRun::ShowLatestName() {
  int index = 0;
  int count = 0;
  std::string entry;
  {
    forms::ExclusiveLock held(nameLock_);
    if (std::exchange(nameShown_, true)) return;
    index = namedIndex_;
    count = namedCount_;
    entry = namedEntry_;
  }
  dialog_.ShowEntry(index, count, entry);
}

// The Start-menu group and the record, then the closing word.
void InstallRun::FinishInstall(const std::vector<std::string>& notCopied,
                               std::uint64_t copiedBytes) {
  Show([this] { dialog_.ShowStep(kCreatingIcons); });
  // The game is on the disk whatever becomes of its group: the record is written all the same,
  // so that the player can uninstall it, and the group's error is shown after it.
  std::optional<std::string> groupError;
  try {
    CreateStartMenuEntries(settings_.owner, installDir_, settings_.isDemo);
  } catch (const std::exception& e) {
    groupError = e.what();
  }
  Show([this] { dialog_.ShowStep(kWritingRecord); });
  // Recorded even when files were skipped, so that the player can uninstall what is there. A
  // record that cannot be written is shown after the group's error, and neither hides the
  // list of files not copied.
  std::optional<std::string> recordError;
  try {
    WriteUninstallInfo(installDir_, copiedBytes);
  } catch (const std::exception& e) {
    recordError = e.what();
  }
  Show([&] {
    dialog_.ShowFinished(notCopied.empty() && !groupError && !recordError);
    if (groupError) forms::Application().ShowException(*groupError);
    if (recordError) forms::Application().ShowException(*recordError);
    if (!notCopied.empty()) {
      forms::MessageDlg(bsm::FilesNotCopiedMessage(notCopied), forms::MsgDlgType::Warning,
                        forms::mbOK, 0);
    }
  });
}

}  // namespace

}  // namespace install
