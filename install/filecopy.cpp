#include "install/filecopy.h"

#include "menu/install.h"

TCopyDlg* CopyDlg = nullptr;

namespace {

using forms::ControlKind;

constexpr char kFileNameAtDesign[] = "bob.exe";

forms::FormLayout Layout() {
  forms::FormLayout f{"CopyDlg", "Copying Files", 126, 177, 245, 104};
  forms::ControlLayout copying{ControlKind::Label, "Label1", 8, 16, 41, 13, "Copying:"};
  forms::ControlLayout fileName{ControlKind::Label, "FileName", 64, 16, 169, 13, kFileNameAtDesign};
  fileName.autoSize = false;
  forms::ControlLayout bar{ControlKind::ProgressBar, "ProgressBar", 8, 32, 225, 25};
  bar.tabOrder = 0;
  forms::ControlLayout done{ControlKind::Button, "DoneBtn", 88, 72, 73, 25, "&OK"};
  done.tabOrder = 1;
  done.isDefault = true;
  done.enabled = false;
  done.modalResult = forms::mrOk;
  f.controls = {copying, fileName, bar, done};
  return f;
}

}  // namespace

TCopyDlg::TCopyDlg()
    : TForm(Layout()),
      ProgressBar(Control<forms::TProgressBar>("ProgressBar")),
      Label1(Control<forms::TLabel>("Label1")),
      FileName(Control<forms::TLabel>("FileName")),
      DoneBtn(Control<forms::TButton>("DoneBtn")) {
  OnActivate = [this] { FormActivate(); };
}

void TCopyDlg::FormActivate() { InstallForm->DoInstall(); }

void TCopyDlg::ResetForRun() {
  Label1.SetVisible(true);
  FileName.SetCaption(kFileNameAtDesign);
  ProgressBar.SetPosition(0);
  DoneBtn.SetEnabled(false);
}
