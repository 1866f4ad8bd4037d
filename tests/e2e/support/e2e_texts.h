// What the player must see, written down once for every test and the benchmark: the program's
// window captions, item and dialog texts, messages, and the names it gives what it leaves on
// the machine. These are expectations, so they are literals here and never read from the
// program's own code: a change in the program that changes one of them must fail a test.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// ---- Windows.
inline constexpr char kMenuCaption[] = "Brassmoor Installation";
inline constexpr char kUninstallCaption[] = "Brassmoor Uninstall";
inline constexpr char kDestinationCaption[] = "Installation Directory";
inline constexpr char kCopyCaption[] = "Copying Files";
inline constexpr char kDriveCaption[] = "CD-ROM Drive";
// The application title: the task-bar button, and the caption of the program's error box and
// of its closing messages.
inline constexpr char kAppTitle[] = "Brassmoor Install";
// The captions of the message boxes by kind.
inline constexpr char kConfirmCaption[] = "Confirm";
inline constexpr char kErrorCaption[] = "Error";
inline constexpr char kWarningCaption[] = "Warning";

// ---- The menu's items.
inline constexpr char kInstallItem[] = "Install Brassmoor";
inline constexpr char kPlayItem[] = "Play Brassmoor";
inline constexpr char kUninstallItem[] = "Uninstall Brassmoor";
inline constexpr char kDirectXItem[] = "Install DirectX 3";
inline constexpr char kExitItem[] = "Exit";

// ---- The destination dialog.
// The destination as the dialog first shows it: the lower-case c that choosing drive C in the
// drive box puts there.
inline constexpr char kDefaultDestination[] = "c:\\Program Files\\Bsm";
inline constexpr char kAbortQuestion[] = "Are you sure you want to abort?";
inline constexpr char kNeedDestination[] = "Please enter the directory to install Brassmoor into.";
inline constexpr char kNeedFullPath[] =
    "Please enter the full path of the directory to install Brassmoor into, such as "
    "c:\\Program Files\\Bsm.";
inline constexpr char kRefusedCharacters[] =
    "Please enter a directory whose name holds none of the characters \" < > | * ? and no colon "
    "but the one after the drive letter.";
inline constexpr char kOrdinaryPathNeeded[] =
    "Please enter an ordinary directory to install Brassmoor into, such as "
    "c:\\Program Files\\Bsm: a path that begins with \\\\?\\ or \\\\.\\ is not accepted.";
inline constexpr char kNoDotSteps[] =
    "Please enter a directory without . or .. among its names, such as c:\\Program Files\\Bsm.";
inline constexpr char kNoDeviceNames[] =
    "Please enter a directory without the name of a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 "
    "to LPT9, also with an extension) among its names.";
inline constexpr char kNoTrailingDotOrBlank[] =
    "Please enter a directory none of whose names ends with a dot or a blank.";
inline constexpr char kNotADriveRoot[] =
    "Please enter a directory below the root of the drive to install Brassmoor into, such as "
    "c:\\Program Files\\Bsm.";

// ---- The copy dialog and the install run.
inline constexpr char kSucceeded[] = "Installation Successful!";
inline constexpr char kIncomplete[] = "Installation incomplete";
inline constexpr char kAborted[] = "Installation aborted";
inline constexpr char kCreatingIcons[] = "Creating Icon on the Start Menu";
inline constexpr char kWritingRecord[] = "Writing information to the registry";
inline constexpr char kLowSpaceFullSetup[] =
    "You need at least 32MB free to install the Maximum setup option.  Please free some space and "
    "click OK to continue or Cancel to abort.";
inline constexpr char kNotCopiedHead[] = "These files could not be copied:\n";
inline constexpr char kProgramsWrongType[] = "Invalid data type for 'Programs'.";
inline constexpr char kRecordNotWritten[] = "Failed to set data for 'UninstallString'.";
// A folder of the install that is not a real folder where its path names it.
inline std::string FolderNotAsAsked(const std::string& folder) {
  return "The folder " + folder +
         " is not an ordinary folder: it is a link to another place, or it was replaced by one "
         "while setup was running. Nothing was installed. Please choose another folder.";
}
// The reason a file there already that is a link is not written, after the copy error's head.
inline constexpr char kTargetIsLink[] =
    "The file there is a link to another file, and setup does not write through links.";
// A destination there already that others may change.
inline std::string OthersMayWrite(const std::string& folder) {
  return "Other users of this computer can change the files in " + folder +
         ". Setup runs with administrator rights, and a program someone else put there could "
         "later run with them.\n\nInstall into this folder anyway? Choose No to choose another "
         "folder.";
}

// ---- The uninstall and the record.
inline constexpr char kUninstallComplete[] = "Uninstall complete";
// Said to an account that may not remove the installation, before anything changes.
inline constexpr char kUninstallNotAllowed[] =
    "This account may not uninstall Brassmoor: it was installed by an administrator. Nothing "
    "has been changed. Ask an administrator to uninstall it.";
inline constexpr char kFilesNotFound[] =
    "Uninstall complete\n\nThe game's files were not found and were left in place.";
inline constexpr char kNotRemovedHead[] =
    "Uninstall complete, but these files could not be removed:\n";
inline constexpr char kWrongType[] = "Invalid data type for 'UninstallString'.";
// A record that names a folder no install can have made, `dir` with its trailing "\".
inline std::string RefusedRecord(const std::string& dir) {
  return "The installation record names the folder " + dir +
         ", which Brassmoor cannot have been installed in. Nothing was removed.";
}

// The recorded install directory is a link: nothing removed, the record and the group kept.
inline std::string FolderIsLink(const std::string& folder) {
  return "Nothing was uninstalled: the folder " + folder +
         " is not an ordinary folder but a link to another place, and setup removes nothing "
         "through links. The game stays listed, and its Start-menu group stays, so that it can "
         "be uninstalled once the folder is back.";
}

// ---- The CD drive dialog.
inline constexpr char kDriveLabel[] = "&CD-ROM Drive:";
// The sample CD's line in the drive boxes: its letter and its label, lower-cased.
inline constexpr char kCdLine[] = "d: [brassmoor]";

// ---- Names on the machine.
inline constexpr char kDisplayName[] = "Brassmoor";
inline constexpr char kInternetShortcutFile[] = "Quillfield Systems.URL";
inline constexpr char kMakerWebSite[] = "http://www.quillfield-systems.com/";
// The game's name in each edition: the Start-menu group, the game's shortcut and its description.
inline std::string GameName(bool isDemo) { return isDemo ? "Brassmoor Demo" : "Brassmoor"; }
// The group's five entries, as the folder lists them (sorted).
inline std::vector<std::string> GroupEntryNames(bool isDemo) {
  return {GameName(isDemo) + ".lnk", kInternetShortcutFile, "Uninstall.lnk", "Walk Through.lnk",
          "readme.lnk"};
}

}  // namespace e2e
