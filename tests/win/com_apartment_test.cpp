// COM once per run of the program: ComApartment enters the apartment at most once and leaves it
// once, only if it entered it. Told apart by what CoInitialize answers afterwards on this
// thread: S_OK when the apartment had been left for good, S_FALSE while it is still entered.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include "forms/com.h"

namespace {

// Whether this thread is in an apartment, asked without changing that.
bool Entered() {
  const HRESULT hr = CoInitialize(nullptr);
  CoUninitialize();  // pairs with the call just made, whatever it answered
  return hr == S_FALSE;
}

TEST(ComApartment, EnteredTwiceIsLeftOnce) {
  ASSERT_FALSE(Entered());
  {
    forms::ComApartment com;
    com.Enter();  // a first install
    com.Enter();  // a second install in the same run
    EXPECT_TRUE(Entered());
    com.Leave();  // the main window goes
    EXPECT_FALSE(Entered()) << "left once for each time it was entered";
    com.Leave();
    EXPECT_FALSE(Entered());
  }
  EXPECT_FALSE(Entered());
}

TEST(ComApartment, NeverEnteredLeavesNothing) {
  // Someone else's use of COM on this thread (a library, a caller) outlives the owner's end.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    forms::ComApartment com;
    com.Leave();  // Exit without an install
  }
  EXPECT_TRUE(Entered()) << "an owner that never entered left someone else's apartment";
  CoUninitialize();
  EXPECT_FALSE(Entered());
}

TEST(ComApartment, LeftWhenItsOwnerGoes) {
  {
    forms::ComApartment com;
    com.Enter();
    EXPECT_TRUE(Entered());
  }
  EXPECT_FALSE(Entered());
}

}  // namespace
