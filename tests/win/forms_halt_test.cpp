// How a program on the form library ends: Halt(code) destroys the forms, last created first,
// running their destruction handlers, and ends the process with the code; closing the main form
// ends the message loop and destroys them too. Each case runs in a child process: this program
// started again with --halt-child SCENARIO MARKER, which notes what happened in MARKER.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "forms/forms.h"
#include "forms_test_support.h"

namespace {

using namespace forms;

FormLayout Layout(const char* name) { return FormLayout{name, name, 60, 60, 200, 100}; }

class TMainForm : public TForm {
 public:
  TMainForm() : TForm(Layout("MainForm")) {}
};

class TDialog : public TForm {
 public:
  TDialog() : TForm(Layout("Dialog")) {}
};

// ---------------------------------------------------------------------------------------------
// The child.

std::string gMarker;

void Note(const char* line) {
  if (FILE* f = std::fopen(gMarker.c_str(), "ab")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

// A form whose making fails, as one does when the system refuses its window.
class TBroken : public TForm {
 public:
  TBroken() : TForm(Layout("Broken")) { throw Exception("The broken form cannot be made"); }
};

// The program's start-up as WinMain runs it, with a form that fails on the way.
int RunFailingStart() {
  Application().SetTitle("Halt Test");
  return Application().RunGuarded(
      [] {
        Application().Initialize(GetModuleHandleA(nullptr));
        TMainForm* main = nullptr;
        TBroken* broken = nullptr;
        Application().CreateForm(main);
        main->OnDestroy = [] { Note("main destroyed"); };
        main->OnActivate = [] { Note("main activated"); };
        Application().CreateForm(broken);
      },
      7);
}

// A main form with a control of its own, which paints after the form.
class TMenuForm : public TForm {
 public:
  TMenuForm() : TForm(Layout("MenuForm").Controls({Label(1, 8, 8, 120, 13, "An item")})) {}
};

// Nothing of the window and its children is left to paint.
bool Painted(HWND window) {
  if (!IsWindowVisible(window) || GetUpdateRect(window, nullptr, FALSE)) return false;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsWindowVisible(c) && GetUpdateRect(c, nullptr, FALSE)) return false;
  }
  return true;
}

// A dialog made later (CreateFormsLater): once the menu is painted and idle, at the first call
// that needs it, not at all when the program ends before, or failing as a start can fail.
int RunLaterForms(const std::string& scenario) {
  Application().SetTitle("Halt Test");
  static TMenuForm* main = nullptr;
  static TForm* dialog = nullptr;
  return Application().RunGuarded(
      [scenario] {
        Application().Initialize(GetModuleHandleA(nullptr));
        Application().CreateForm(main);
        main->OnDestroy = [] { Note("main destroyed"); };
        Application().CreateFormsLater(
            [scenario] {
              Note(Painted(main->Handle()) ? "dialog made, the menu painted"
                                           : "dialog made, the menu not yet painted");
              if (scenario == "later-form-fails") {
                TBroken* broken = nullptr;
                Application().CreateForm(broken);
              }
              TDialog* made = nullptr;
              Application().CreateForm(made);
              dialog = made;
              dialog->OnDestroy = [] { Note("dialog destroyed"); };
              if (scenario == "later-forms") PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
            },
            7);
        main->OnActivate = [scenario] {
          Note(dialog ? "main activated, the dialog there" : "main activated, no dialog yet");
          if (scenario == "later-forms-on-demand") {
            Application().MakeLaterForms();
            Application().MakeLaterForms();  // made once
            Note(dialog ? "the dialog there" : "no dialog");
          }
          if (scenario != "later-forms" && scenario != "later-form-fails") {
            PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
          }
        };
      },
      8);
}

int RunChild(const std::string& scenario) {
  if (scenario == "fail-while-creating") return RunFailingStart();
  if (scenario.rfind("later-form", 0) == 0 || scenario == "closed-before-later-forms") {
    const int rc = RunLaterForms(scenario);
    Note("run returned");
    return rc;
  }
  Application().Initialize(GetModuleHandleA(nullptr));
  Application().SetTitle("Halt Test");
  TMainForm* main = nullptr;
  TDialog* dialog = nullptr;
  Application().CreateForm(main);
  Application().CreateForm(dialog);

  main->OnDestroy = [] { Note("main destroyed"); };
  dialog->OnDestroy = [scenario] {
    Note("dialog destroyed");
    if (scenario == "halt-again-from-destroy") Application().Halt(9);
  };
  main->OnActivate = [=] {
    Note("main activated");
    if (scenario == "halt-from-activation" || scenario == "halt-again-from-destroy") {
      Application().Halt(3);
    } else if (scenario == "halt-from-modal") {
      dialog->ShowModal();
      Note("modal returned");
    } else if (scenario == "close-main") {
      PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
    }
  };
  dialog->OnActivate = [scenario] {
    if (scenario == "halt-from-modal") Application().Halt(1);
  };
  const int rc = Application().Run();
  Note("run returned");
  return rc;
}

// ---------------------------------------------------------------------------------------------
// The tests.

std::string ReadAll(const std::string& path) {
  std::string data;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[512];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, got);
    std::fclose(f);
  }
  return data;
}

struct EndCase {
  const char* scenario;
  DWORD exitCode;
  const char* notes;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.scenario; }

class EndingTest : public ::testing::TestWithParam<EndCase> {};

std::string MarkerFor(const char* scenario) {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string marker = std::string(temp) + "bsm-halt-" +
                             std::to_string(GetCurrentProcessId()) + "-" + scenario + ".txt";
  DeleteFileA(marker.c_str());
  return marker;
}

// This program started again as the child for `scenario`.
PROCESS_INFORMATION StartChild(const char* scenario, const std::string& marker) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string command =
      std::string("\"") + self + "\" --halt-child " + scenario + " \"" + marker + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    ADD_FAILURE() << "cannot start the child for " << scenario;
  }
  return pi;
}

TEST_P(EndingTest, DestroysTheFormsAndEndsWithTheCode) {
  const EndCase& c = GetParam();
  const std::string marker = MarkerFor(c.scenario);
  const PROCESS_INFORMATION pi = StartChild(c.scenario, marker);
  ASSERT_NE(pi.hProcess, nullptr);
  forms::ScopedHandle process(pi.hProcess);
  forms::ScopedHandle thread(pi.hThread);
  if (WaitForSingleObject(pi.hProcess, 3 * forms_test::kPatienceMs) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    FAIL() << c.scenario << ": the child did not end";
  }
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, c.exitCode) << c.scenario;
  EXPECT_EQ(ReadAll(marker), c.notes) << c.scenario;
  DeleteFileA(marker.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndingTest,
    ::testing::Values(
        EndCase{"halt-from-activation", 3, "main activated\ndialog destroyed\nmain destroyed\n"},
        EndCase{"halt-from-modal", 1, "main activated\ndialog destroyed\nmain destroyed\n"},
        // A Halt from a destruction handler finishes the others and keeps the first code.
        EndCase{"halt-again-from-destroy", 3, "main activated\ndialog destroyed\nmain destroyed\n"},
        EndCase{"close-main", 0,
                "main activated\ndialog destroyed\nmain destroyed\nrun returned\n"},
        // Forms made later: after the main form's activation, once it is painted and the loop
        // idle; destroyed like the others.
        EndCase{"later-forms", 0,
                "main activated, no dialog yet\ndialog made, the menu painted\n"
                "dialog destroyed\nmain destroyed\nrun returned\n"},
        // Made when something needs them first, and only once.
        EndCase{"later-forms-on-demand", 0,
                "main activated, no dialog yet\ndialog made, the menu not yet painted\n"
                "the dialog there\ndialog destroyed\nmain destroyed\nrun returned\n"},
        // The program ending before the loop was idle never makes them.
        EndCase{"closed-before-later-forms", 0,
                "main activated, no dialog yet\nmain destroyed\nrun returned\n"}),
    [](const ::testing::TestParamInfo<EndCase>& info) {
      return forms_test::CaseName(info.param.scenario);
    });

// The message box a process shows, once it is up.
HWND WaitForBox(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND box;
  } search{pid, nullptr};
  const DWORD deadline = GetTickCount() + forms_test::kPatienceMs;
  while (!search.box && GetTickCount() < deadline) {
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          DWORD owner = 0;
          GetWindowThreadProcessId(w, &owner);
          char cls[16] = {};
          GetClassNameA(w, cls, sizeof cls);
          if (owner == s->pid && std::string(cls) == "#32770" && IsWindowVisible(w)) s->box = w;
          return s->box == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.box) Sleep(50);
  }
  return search.box;
}

std::string BoxText(HWND box) {
  char text[512] = {};
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(c, cls, sizeof cls);
    if (std::string(cls) == "Static" && GetWindowTextA(c, text, sizeof text) > 0) return text;
  }
  return {};
}

class FailedStart : public ::testing::TestWithParam<EndCase> {};

// A form that cannot be made: the default error box tells it, the forms made so far are
// destroyed and the process ends with the failure's code; at start-up no window is shown.
TEST_P(FailedStart, ShowsTheErrorAndEndsWithTheFailureCode) {
  const EndCase& c = GetParam();
  const std::string marker = MarkerFor(c.scenario);
  const PROCESS_INFORMATION pi = StartChild(c.scenario, marker);
  ASSERT_NE(pi.hProcess, nullptr);
  forms::ScopedHandle process(pi.hProcess);
  forms::ScopedHandle thread(pi.hThread);
  const HWND box = WaitForBox(pi.dwProcessId);
  if (!box) TerminateProcess(pi.hProcess, 99);
  ASSERT_NE(box, nullptr) << "no error box";
  char caption[64] = {};
  GetWindowTextA(box, caption, sizeof caption);
  EXPECT_STREQ(caption, "Halt Test");
  EXPECT_EQ(BoxText(box), "The broken form cannot be made.");
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  if (WaitForSingleObject(pi.hProcess, 3 * forms_test::kPatienceMs) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    FAIL() << "the child did not end";
  }
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, c.exitCode);
  EXPECT_EQ(ReadAll(marker), c.notes);
  DeleteFileA(marker.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FailedStart,
    ::testing::Values(
        // At start-up: never shown, but destroyed.
        EndCase{"fail-while-creating", 7, "main destroyed\n"},
        // A form made later fails as the start would, with the later forms' code.
        EndCase{"later-form-fails", 7,
                "main activated, no dialog yet\ndialog made, the menu painted\n"
                "main destroyed\n"}),
    [](const ::testing::TestParamInfo<EndCase>& info) {
      return forms_test::CaseName(info.param.scenario);
    });

}  // namespace

// Our own main: the same program is the test and, with --halt-child, the child it watches.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--halt-child") {
    gMarker = argv[3];
    return RunChild(argv[2]);
  }
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new forms_test::DisplayRequired);
  return RUN_ALL_TESTS();
}
