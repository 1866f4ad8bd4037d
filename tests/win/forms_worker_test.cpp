// Work on a worker thread and its way back to the window's thread: calls that wait and calls
// that are posted run on the window's thread in the order they were made, and what they throw
// reaches the worker or the caller.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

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

TEST(Worker, PostedAndWaitedCallsRunOnTheWindowThreadInTheOrderMade) {
  Trail trail;
  std::vector<std::string> seenByWorker;
  RunOnWorker([&](WindowThread& window) {
    for (int i = 0; i < 200; ++i) {
      window.Post([&trail, i] { trail.Note("posted " + std::to_string(i)); });
      if (i % 50 == 49) {
        window.Call([&trail, i] { trail.Note("called " + std::to_string(i)); });
        // Everything posted before the call has run once it returns.
        seenByWorker.push_back(trail.steps.back());
      }
    }
    // Posted last, with no call after it: run before the work is said to be over.
    window.Post([&trail] { trail.Note("last"); });
  });

  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    expected.push_back("posted " + std::to_string(i));
    if (i % 50 == 49) expected.push_back("called " + std::to_string(i));
  }
  expected.push_back("last");
  EXPECT_EQ(trail.steps, expected);
  EXPECT_TRUE(trail.allOnWindowThread);
  EXPECT_EQ(seenByWorker,
            (std::vector<std::string>{"called 49", "called 99", "called 149", "called 199"}));
}

TEST(Worker, WhatAPostedCallThrowsIsThrownByTheNextCall) {
  std::string caught;
  bool laterPostRan = false;
  RunOnWorker([&](WindowThread& window) {
    window.Post([] { throw std::runtime_error("first"); });
    window.Post([] { throw std::runtime_error("second"); });
    window.Post([&] { laterPostRan = true; });
    try {
      window.Call([] {});
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    // Told once: the next call is clean.
    window.Call([] {});
  });
  EXPECT_EQ(caught, "first");
  EXPECT_TRUE(laterPostRan);
}

TEST(Worker, WhatAPostedCallThrowsAtTheEndIsThrownByTheRun) {
  EXPECT_THROW(RunOnWorker([](WindowThread& window) {
                 window.Post([] { throw std::runtime_error("late"); });
               }),
               std::runtime_error);
}

TEST(Worker, WhatTheWorkThrowsComesFirst) {
  try {
    RunOnWorker([](WindowThread& window) {
      window.Post([] { throw std::logic_error("posted"); });
      throw std::runtime_error("work");
    });
    FAIL() << "nothing was thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "work");
  }
}

}  // namespace
