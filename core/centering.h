// Where a dialog goes so that it sits over the main window. Platform-free.
#pragma once

namespace bsm {

struct Placement {
  int left;
  int top;
};

// Half the main window's client size plus its outer position, less half the dialog's client
// size. The halves are integer divisions; frames and caption bars are not counted.
Placement CenteredOver(int mainLeft, int mainTop, int mainClientWidth, int mainClientHeight,
                       int dialogClientWidth, int dialogClientHeight);

}  // namespace bsm
