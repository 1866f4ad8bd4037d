/*
 * Works out a dialog's position by integer arithmetic alone.
 */
#include "core/centering.h"

namespace bsm {

Placement CenteredOver(int mainLeft, int mainTop, int mainClientWidth, int mainClientHeight,
                       int dialogClientWidth, int dialogClientHeight) {
  // Left 100 with client widths 641 and 300 gives 320 + 100 - 150 = 270.
  return {mainClientWidth / 2 + mainLeft - dialogClientWidth / 2,
          mainClientHeight / 2 + mainTop - dialogClientHeight / 2};
}

}  // namespace bsm
