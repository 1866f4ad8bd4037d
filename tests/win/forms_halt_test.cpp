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

int RunChild(const std::string& scenario) {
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

TEST_P(EndingTest, DestroysTheFormsAndEndsWithTheCode) {
  const EndCase& c = GetParam();
  char self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string marker = std::string(temp) + "bsm-halt-" +
                             std::to_string(GetCurrentProcessId()) + "-" + c.scenario + ".txt";
  DeleteFileA(marker.c_str());

  std::string command =
      std::string("\"") + self + "\" --halt-child " + c.scenario + " \"" + marker + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(
      CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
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
                "main activated\ndialog destroyed\nmain destroyed\nrun returned\n"}),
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
