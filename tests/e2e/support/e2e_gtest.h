// What the end-to-end tests share that needs GoogleTest; the rest of the support library goes
// without it, so that the install benchmark can link it too.
#pragma once

#include <gtest/gtest.h>

#include "e2e_support.h"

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
