// Start-up: the application object, its title, the four windows and the message loop.
#include <windows.h>

#include "app/edition.h"
#include "directx/getcd.h"
#include "forms/forms.h"
#include "forms/system_library.h"
#include "install/filecopy.h"
#include "install/installdir.h"
#include "menu/install.h"

namespace {
constexpr char kApplicationTitle[] = "Brassmoor Install";
// The exit code when the program could not be set up: its windows could not be made.
constexpr int kStartFailed = 2;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Before anything can load a DLL by name: at uninstall this program runs with administrator
  // rights from a folder players may write to, and nothing there may be loaded.
  forms::RestrictDllSearch();
  // The install writes and deletes with the same rights where players may make junctions.
  forms::RefuseUntrustedRedirections();
  forms::TApplication& app = forms::Application();
  // The title first, so that an error box of the start-up carries it.
  app.SetTitle(kApplicationTitle);
  // A window that cannot be made is told to the player in the error box, and the program ends.
  return app.RunGuarded(
      [&] {
        app.Initialize(instance);
        // The main window comes first: it is the main form.
        app.CreateForm(InstallForm, BuildIsDemoEdition());
        // The dialogs stay hidden until the menu opens one: they are made, in this order, once
        // the menu is on screen, or when the menu first needs one if that comes sooner. The
        // main window's activation reaches into the destination dialog; one made after it
        // takes what the activation set as it is made.
        app.CreateFormsLater(
            [&app] {
              app.CreateForm(GetInstallDirs);
              app.CreateForm(CopyDlg);
              app.CreateForm(GetCDDrive);
              InstallForm->DialogsMade();
            },
            kStartFailed);
      },
      kStartFailed);
}
