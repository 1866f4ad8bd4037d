#include "menu/install.h"

#include <shellapi.h>

#include "core/centering.h"
#include "core/command_line.h"
#include "core/dx_launch.h"
#include "directx/directx_launcher.h"
#include "directx/getcd.h"
#include "forms/module_path.h"
#include "forms/shell_calls.h"
#include "install/filecopy.h"
#include "install/install_record.h"
#include "install/install_run.h"
#include "install/installdir.h"
#include "menu/install_ids.h"
#include "resources/resource_names.h"
#include "uninstall/uninstall_run.h"

TInstallForm* InstallForm = nullptr;

namespace {

constexpr char kCaption[] = "Brassmoor Installation";
constexpr char kUninstallCaption[] = "Brassmoor Uninstall";
constexpr char kUninstallItem[] = "Uninstall Brassmoor";
constexpr char kPlayItem[] = "Play Brassmoor";

const forms::FontSpec kItemFont = {"Arial", -27, true, forms::clNavy};

forms::FormLayout Layout() {
  namespace id = ids::InstallForm;
  using namespace forms;
  return FormLayout{"InstallForm", kCaption, 345, 223, 603, 479}
      .Position(FormPosition::ScreenCenter)
      .Color(clBlack)
      .Controls({
          Image(id::bgImage, 0, 0, 603, 479, bsm::res::kBackground).AlignClient(),
          Label(id::Label1, 152, 32, 261, 32, "Install Brassmoor").Font(kItemFont),
          Label(id::Label2, 152, 96, 207, 32, "Install DirectX 3").Font(kItemFont),
          Label(id::Label3, 152, 160, 50, 32, "Exit").Font(kItemFont),
          // Each picture button is named by its item's label, for screen readers.
          BitBtn(id::BsmInstall, 8, 16, 129, 57, bsm::res::kGlyphInstall)
              .TabOrder(0)
              .NamedBy(id::Label1),
          BitBtn(id::DirectXInstall, 8, 80, 129, 57, bsm::res::kGlyphDirectX)
              .TabOrder(1)
              .NamedBy(id::Label2),
          BitBtn(id::Exit, 8, 144, 129, 57, bsm::res::kGlyphExit).TabOrder(2).NamedBy(id::Label3),
      });
}

}  // namespace

TInstallForm::TInstallForm(bool isDemo)
    : TForm(Layout()),
      bgImage(Control<forms::TImage>(ids::InstallForm::bgImage)),
      BsmInstall(Control<forms::TBitBtn>(ids::InstallForm::BsmInstall)),
      Label1(Control<forms::TLabel>(ids::InstallForm::Label1)),
      DirectXInstall(Control<forms::TBitBtn>(ids::InstallForm::DirectXInstall)),
      Label2(Control<forms::TLabel>(ids::InstallForm::Label2)),
      Exit(Control<forms::TBitBtn>(ids::InstallForm::Exit)),
      Label3(Control<forms::TLabel>(ids::InstallForm::Label3)),
      BuildIsDemo(isDemo) {
  OnActivate = [this] { FormActivate(); };
  OnDestroy = [this] { FormDestroy(); };
  OnMouseMove = [this] { FormMouseMove(); };
  // An item's picture button and its label share the click handler.
  BsmInstall.OnClick = Label1.OnClick = [this] { BsmInstallClick(); };
  DirectXInstall.OnClick = Label2.OnClick = [this] { DirectXInstallClick(); };
  Exit.OnClick = Label3.OnClick = [this] { ExitClick(); };
  Label1.OnMouseMove = [this] { Label1MouseMove(); };
  Label2.OnMouseMove = [this] { Label2MouseMove(); };
  Label3.OnMouseMove = [this] { Label3MouseMove(); };
  bgImage.OnMouseMove = [this] { bgImageMouseMove(); };
  BsmInstall.OnMouseMove = [this] { BsmInstallMouseMove(); };
  DirectXInstall.OnMouseMove = [this] { DirectXInstallMouseMove(); };
  Exit.OnMouseMove = [this] { ExitMouseMove(); };
}

void TInstallForm::FormActivate() {
  IsDemo = BuildIsDemo;
  // The demo has one setup size and no DirectX on its CD.
  HideSetupSizesInDemo();
  if (IsDemo) {
    DirectXInstall.SetVisible(false);
    Label2.SetVisible(false);
  }
  RealizePalette(bgImage.CanvasHandle());
  ProbeInstallation();
  UninstallMode = bsm::UninstallModeAfter(UninstallMode, bsm::ParamStr(GetCommandLineA(), 1));
  if (UninstallMode) {
    SetCaption(kUninstallCaption);
    Label1.SetCaption(kUninstallItem);
  }
}

void TInstallForm::DialogsMade() { HideSetupSizesInDemo(); }

void TInstallForm::HideSetupSizesInDemo() {
  // By the activation, or, when the destination dialog is made after it, as it is made: either
  // way before the dialog can be shown. IsDemo is set by the activation.
  if (!IsDemo || !GetInstallDirs) return;
  GetInstallDirs->MinimumInstall.SetVisible(false);
  GetInstallDirs->FullInstall.SetVisible(false);
}

void TInstallForm::BsmInstallClick() {
  if (UninstallMode) {
    UninstallAction();
  } else if (IsInstalled) {
    // The game runs on its own; whether the shell could start it, the menu's job is done.
    // A record whose value could not be read, or that names no folder, left no target: the
    // shell is then given none (an empty name could make it open a folder instead, a bare name
    // would be looked for along the search path).
    forms::shell::Execute(Handle(), "open", PlayTarget ? PlayTarget->c_str() : nullptr, nullptr,
                          nullptr, SW_SHOWNORMAL);
    PlayTarget.reset();
    forms::Application().Halt(0);
  } else {
    InstallAction();
  }
}

void TInstallForm::ProbeInstallation() {
  install::RecordProbe record;
  if (record.Found()) {
    Label1.SetCaption(kPlayItem);
    IsInstalled = true;
    PlayTarget = record.PlayTarget();
  } else {
    IsInstalled = false;
  }
}

void TInstallForm::InstallAction() {
  Com.Enter();
  forms::Application().MakeLaterForms();  // the dialogs, should the menu be this quick
  std::optional<std::string> destination;
  // A folder that others may change is installed into only when the player says so; otherwise
  // the dialog asks again, with what the player typed.
  do {
    CenterOverMainForm(*GetInstallDirs);
    if (GetInstallDirs->ShowModal() != forms::mrOk) {
      install::ConfirmAbort();
      return;
    }
    destination = install::AcceptedDestination(GetInstallDirs->Destination.Text());
    if (!destination) return;
  } while (!install::DestinationRightsAccepted(*destination));
  InstallDir = *destination;
  MinimumSetup = GetInstallDirs->MinimumInstall.Checked();
  CenterOverMainForm(*CopyDlg);
  CopyDlg->OnRun = [this] { DoInstall(); };
  CopyDlg->ShowModal();
}

void TInstallForm::DoInstall() {
  // The CD's files lie beside the running program, whatever folder it was started in.
  install::DoInstall(*CopyDlg, InstallDir, {IsDemo, MinimumSetup, OwnFolder(), Handle()});
}

void TInstallForm::UninstallAction() { uninstall::DoUninstall(IsDemo, MinimumSetup); }

void TInstallForm::DirectXInstallClick() {
  forms::Application().MakeLaterForms();
  CenterOverMainForm(*GetCDDrive);
  if (GetCDDrive->ShowModal() != forms::mrOk) return;
  const std::optional<std::string> cdRoot = bsm::CdRootFor(GetCDDrive->DriveComboBox.Text());
  if (!cdRoot) return;  // no drive chosen: nothing to start from
  CDRoot = *cdRoot;
  directx::LaunchDirectXSetup(CDRoot);
}

void TInstallForm::ExitClick() { forms::Application().Halt(0); }

void TInstallForm::FormDestroy() { Com.Leave(); }

void TInstallForm::SetLabelColors(forms::TColor label1, forms::TColor label2,
                                  forms::TColor label3) {
  Label1.SetFontColor(label1);
  Label2.SetFontColor(label2);
  Label3.SetFontColor(label3);
}

void TInstallForm::Label1MouseMove() {
  SetLabelColors(forms::clBlue, forms::clNavy, forms::clNavy);
}
void TInstallForm::BsmInstallMouseMove() { Label1MouseMove(); }
void TInstallForm::Label2MouseMove() {
  SetLabelColors(forms::clNavy, forms::clBlue, forms::clNavy);
}
void TInstallForm::DirectXInstallMouseMove() { Label2MouseMove(); }
void TInstallForm::Label3MouseMove() {
  SetLabelColors(forms::clNavy, forms::clNavy, forms::clBlue);
}
void TInstallForm::ExitMouseMove() { Label3MouseMove(); }
void TInstallForm::bgImageMouseMove() {
  SetLabelColors(forms::clNavy, forms::clNavy, forms::clNavy);
}
void TInstallForm::FormMouseMove() { RealizePalette(bgImage.CanvasHandle()); }

void CenterOverMainForm(forms::TForm& dialog) {
  // Onto the menu's monitor first: a dialog last shown on one of another DPI is laid out for
  // the menu's (by the system's message as it moves, or here) before its size is used.
  dialog.SetLeft(InstallForm->Left());
  dialog.SetTop(InstallForm->Top());
  dialog.ScaleTo(InstallForm->Dpi());
  const bsm::Placement p =
      bsm::CenteredOver(InstallForm->Left(), InstallForm->Top(), InstallForm->ClientWidth(),
                        InstallForm->ClientHeight(), dialog.ClientWidth(), dialog.ClientHeight());
  dialog.SetLeft(p.left);
  dialog.SetTop(p.top);
}
