#include "install/filecopy.h"

#include "install/filecopy_ids.h"
#include "core/install_plan.h"
#include "forms/shell_calls.h"

TCopyDlg* CopyDlg = nullptr;

namespace {

constexpr char kFileNameAtDesign[] = "bob.exe";
constexpr char kSucceeded[] = "Installation Successful!";
constexpr char kIncomplete[] = "Installation incomplete";
constexpr char kAborted[] = "Installation aborted";
// How often the bar may move while files are copied: about as often as the window paints.
constexpr DWORD kProgressEveryMs = 50;

forms::FormLayout Layout() {
  namespace id = ids::CopyDlg;
  using namespace forms;
  return FormLayout{"CopyDlg", "Copying Files", 126, 177, 245, 104}.Controls({
      Label(id::Label1, 8, 16, 41, 13, "Copying:"),
      Label(id::FileName, 64, 16, 169, 13, kFileNameAtDesign).FixedSize(),
      ProgressBar(id::ProgressBar, 8, 32, 225, 25).TabOrder(0),
      Button(id::DoneBtn, 88, 72, 73, 25, "&OK").TabOrder(1).Default().Disabled().Result(mrOk),
  });
}

}  // namespace

TCopyDlg::TCopyDlg()
    : TForm(Layout()),
      ProgressBar(Control<forms::TProgressBar>(ids::CopyDlg::ProgressBar)),
      Label1(Control<forms::TLabel>(ids::CopyDlg::Label1)),
      FileName(Control<forms::TLabel>(ids::CopyDlg::FileName)),
      DoneBtn(Control<forms::TButton>(ids::CopyDlg::DoneBtn)) {
  OnActivate = [this] { FormActivate(); };
}

void TCopyDlg::FormActivate() {
  if (OnRun) OnRun();
}

void TCopyDlg::ShowStart() {
  Label1.SetVisible(true);
  FileName.SetCaption(kFileNameAtDesign);
  heldPosition_ = -1;
  ProgressBar.SetPosition(0);
  DoneBtn.SetEnabled(false);
}

void TCopyDlg::ShowStarted() {
  Repaint();
  // The task-bar button follows at the bar's first move, while the work copies. Asked for here,
  // the shell's task-bar list (its code loaded, a few milliseconds) held the work's first steps
  // up by as long.
  progressShownAt_ = GetTickCount();
}

void TCopyDlg::ShowEntry(int index, int count, const std::string& entry) {
  if (!entry.empty()) FileName.SetCaption(entry);
  const int position =
      bsm::ProgressPosition(static_cast<size_t>(index), static_cast<size_t>(count));
  if (GetTickCount() - progressShownAt_ >= kProgressEveryMs) {
    ShowProgress(position);
  } else {
    heldPosition_ = position;
  }
}

void TCopyDlg::ShowProgress(int position) {
  heldPosition_ = -1;
  ProgressBar.SetPosition(position);
  ShowOnTaskbar(TBPF_NORMAL, position);
  progressShownAt_ = GetTickCount();
}

void TCopyDlg::ShowHeldProgress() {
  if (heldPosition_ >= 0) ShowProgress(heldPosition_);
}

void TCopyDlg::ShowWaiting(bool waiting) {
  ShowHeldProgress();
  ShowOnTaskbar(waiting ? TBPF_ERROR : TBPF_NORMAL, ProgressBar.Position());
}

void TCopyDlg::ShowOnTaskbar(TBPFLAG state, int position) {
  if (!taskbarAsked_) {
    taskbarAsked_ = true;
    // The task-bar progress is a help, not a need: without the shell's list the run goes on.
    Microsoft::WRL::ComPtr<ITaskbarList3> list;
    if (SUCCEEDED(forms::com::CreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_ITaskbarList3,
                                             reinterpret_cast<void**>(list.GetAddressOf()))) &&
        SUCCEEDED(list->HrInit())) {
      taskbar_ = list;
    }
  }
  if (!taskbar_) return;
  // The button is the application window's (it carries the title on the task bar).
  const HWND button = forms::Application().Handle();
  if (state != taskbarState_) {
    taskbar_->SetProgressState(button, state);
    taskbarState_ = state;
    taskbarPosition_ = -1;  // a new state shows its value anew
  }
  if ((state == TBPF_NORMAL || state == TBPF_ERROR) && position != taskbarPosition_) {
    taskbar_->SetProgressValue(button, position, 100);
    taskbarPosition_ = position;
  }
}

void TCopyDlg::ShowStep(const std::string& text) {
  ShowHeldProgress();
  Label1.SetVisible(false);
  FileName.SetCaption(text);
  PaintChanges();
}

// What has changed is painted now, and only that: the step holds the thread, and a whole
// dialog costs several times a label under Wine.
void TCopyDlg::PaintChanges() {
  RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TCopyDlg::ShowAborted() {
  ShowHeldProgress();
  ShowOnTaskbar(TBPF_NOPROGRESS);
  Label1.SetVisible(false);
  FileName.SetCaption(kAborted);
  DoneBtn.SetEnabled(true);
}

void TCopyDlg::ShowFinished(bool complete) {
  heldPosition_ = -1;
  ShowOnTaskbar(TBPF_NOPROGRESS);
  ProgressBar.SetPosition(100);
  UpdateWindow(ProgressBar.Handle());  // painted at once
  // Shown when the dialog next paints, once the run has handed the thread back.
  FileName.SetCaption(complete ? kSucceeded : kIncomplete);
  DoneBtn.SetEnabled(true);
}
