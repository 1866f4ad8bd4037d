// What the end-to-end tests share that needs GoogleTest; the rest of the support library goes
// without it, so that the install benchmark can link it too.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "e2e_support.h"
#include "tools/uidriver/uidriver.h"

// A case that needs something of the bench beyond its usual drives (the 3 MB drive T:, the
// filling drive S:, the CD image mounted as D:) states it here with `present` and why it could
// be missing. Without it the case is skipped, the reason given; where the bench says its set-up
// must work (e2e::StrictSetUp()) the case fails instead. Use it in SetUp or at the start of a
// test: it returns from the function.
#define BSM_NEED_SETUP(present, reason)                                                \
  do {                                                                                 \
    if (!(present)) {                                                                  \
      if (::e2e::StrictSetUp()) {                                                      \
        FAIL() << "the bench must provide this here (BSM_STRICT_SETUP=1): " << reason; \
      } else {                                                                         \
        GTEST_SKIP() << reason;                                                        \
      }                                                                                \
    }                                                                                  \
  } while (0)

namespace e2e {

// A test of the menu window: the machine clean and the setup.exe under test on the CD before
// each test; after it, the program ended and the machine clean again.
class MenuFixture : public ::testing::Test {
 protected:
  static constexpr DWORD kStartTimeoutMs = 30000;
  static constexpr DWORD kReadyTimeoutMs = 10000;

  void SetUp() override {
    CleanMachine();
    PutSetupOnCd();
  }

  void TearDown() override {
    setup_.Kill();
    CleanMachine();
  }

  // Starts a setup.exe (the CD's unless told), its path quoted, with `arguments` and the CD's
  // root as working directory, and waits for its first shown form: the menu, whatever its
  // caption.
  HWND Launch(const std::string& arguments = "",
              const std::string& program = std::string(kCdRoot) + "setup.exe") {
    std::string commandLine = "\"" + program + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    setup_ = bsm::ui::Process::Start(commandLine, kCdRoot);
    main_ = WaitForMainWindow(setup_.Pid());
    return main_;
  }

  // The first shown form (class "BsmForm") of the process: at start-up, the main window.
  static HWND WaitForMainWindow(DWORD pid) {
    HWND found = nullptr;
    bsm::ui::WaitUntil(
        [&] {
          for (HWND w : bsm::ui::FindWindows(pid)) {
            if (bsm::ui::ClassName(w) == "BsmForm") {
              found = w;
              return true;
            }
          }
          return false;
        },
        kStartTimeoutMs);
    if (!found) throw std::runtime_error("setup.exe showed no main window");
    return found;
  }

  // The menu's activation has run once the menu answers the pointer: input comes after the
  // posted activation. Leaves the pointer on the Exit label, which is then highlighted.
  void WaitForMenuReady() {
    if (!MenuAnswersThePointer(main_, kReadyTimeoutMs))
      throw std::runtime_error("the menu does not answer the pointer");
  }

  HWND Item(int id) const { return bsm::ui::Control(main_, id); }

  bsm::ui::Process setup_;
  HWND main_ = nullptr;
};

}  // namespace e2e
