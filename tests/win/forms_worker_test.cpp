// Work on a worker thread and its way back to the window's thread: calls that the worker waits
// for, and the look that shows what the work left behind without a wait; both run on the
// window's thread, and what they throw reaches the worker or the caller.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/scoped.h"
#include "forms/worker.h"

namespace {

using forms::RunOnWorker;
using forms::WindowThread;

// What ran, in order, and whether each ran on the window's thread.
struct Trail {
  std::vector<std::string> steps;
  bool allOnWindowThread = true;
  DWORD windowThread = GetCurrentThreadId();

  void Note(const std::string& step) {
    if (GetCurrentThreadId() != windowThread) allOnWindowThread = false;
    steps.push_back(step);
  }
};

TEST(Worker, CallsRunOnTheWindowThreadInTheOrderMade) {
  Trail trail;
  RunOnWorker([&](WindowThread& window) {
    for (int i = 0; i < 4; ++i) window.Call([&trail, i] { trail.Note(std::to_string(i)); });
  });
  EXPECT_EQ(trail.steps, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_TRUE(trail.allOnWindowThread);
}

// What is shown at the start runs beside the work, not before it: the work is under way while
// `begun` runs, on the window's thread, once, before any call of the work is served.
TEST(Worker, BegunRunsOnceBesideTheWorkBeforeItsCalls) {
  Trail trail;
  const forms::ScopedHandle workStarted(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const forms::ScopedHandle begunRan(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(workStarted && begunRan);
  bool workSawBegun = false;
  RunOnWorker(
      [&](WindowThread& window) {
        SetEvent(workStarted.get());
        workSawBegun = WaitForSingleObject(begunRan.get(), 10000) == WAIT_OBJECT_0;
        window.Call([&] { trail.Note("call"); });
      },
      {},
      [&] {
        // Were it run before the work's thread, this wait would run out.
        trail.Note(WaitForSingleObject(workStarted.get(), 10000) == WAIT_OBJECT_0 ? "begun beside"
                                                                                  : "begun alone");
        SetEvent(begunRan.get());
      });
  EXPECT_EQ(trail.steps, (std::vector<std::string>{"begun beside", "call"}));
  EXPECT_TRUE(workSawBegun);
  EXPECT_TRUE(trail.allOnWindowThread);
}

// The work leaves a number; the look notes the latest it finds, as a dialog shows a name.
struct Board {
  std::atomic<int> left{-1};
  int seen = -1;
  int looks = 0;
  bool allOnWindowThread = true;
  DWORD windowThread = GetCurrentThreadId();

  void Look() {
    if (GetCurrentThreadId() != windowThread) allOnWindowThread = false;
    ++looks;
    seen = left.load();
  }
};

TEST(Worker, TheLookRunsWhileTheWorkRunsBeforeEachCallAndAtTheEnd) {
  Board board;
  std::vector<int> seenAtCalls;
  int looksWhileAway = 0;
  RunOnWorker(
      [&](WindowThread& window) {
        for (int i = 0; i < 3; ++i) {
          board.left = i;
          // What was left before a call is shown before the call runs.
          window.Call([&] { seenAtCalls.push_back(board.seen); });
        }
        // Work that asks nothing for a while is still looked at, every few tens of ms.
        int before = 0;
        window.Call([&] { before = board.looks; });
        Sleep(400);
        window.Call([&] { looksWhileAway = board.looks - before; });
        // Left last, with no call after it: shown before the run is over.
        board.left = 42;
      },
      [&] { board.Look(); });
  EXPECT_EQ(seenAtCalls, (std::vector<int>{0, 1, 2}));
  EXPECT_GE(looksWhileAway, 2) << "looked at " << looksWhileAway << " times in 400 ms";
  EXPECT_EQ(board.seen, 42);
  EXPECT_TRUE(board.allOnWindowThread);
}

TEST(Worker, WhatTheLookThrowsIsThrownByTheNextCallOnce) {
  std::atomic<bool> fail{false};
  std::string caught;
  bool secondCallClean = false;
  RunOnWorker(
      [&](WindowThread& window) {
        fail = true;
        try {
          window.Call([] {});
        } catch (const std::runtime_error& e) {
          caught = e.what();
        }
        fail = false;
        window.Call([] {});
        secondCallClean = true;
      },
      [&] {
        if (fail) throw std::runtime_error("look");
      });
  EXPECT_EQ(caught, "look");
  EXPECT_TRUE(secondCallClean);
}

TEST(Worker, WhatTheLookThrowsAtTheEndIsThrownByTheRun) {
  std::atomic<bool> fail{false};
  EXPECT_THROW(RunOnWorker([&](WindowThread&) { fail = true; },
                           [&] {
                             if (fail) throw std::runtime_error("late");
                           }),
               std::runtime_error);
}

TEST(Worker, WhatTheWorkThrowsComesFirst) {
  try {
    RunOnWorker([](WindowThread&) { throw std::runtime_error("work"); },
                [] { throw std::logic_error("look"); });
    FAIL() << "nothing was thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "work");
  }
}

}  // namespace
