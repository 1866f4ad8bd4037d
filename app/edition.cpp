/*
 * Turns the build's edition macro into a yes-or-no answer for callers.
 */
#include "app/edition.h"

#ifndef BSM_DEMO_EDITION
#error "BSM_DEMO_EDITION must be set by the build (1: demo edition, 0: full edition)"
#endif

bool BuildIsDemoEdition() { return BSM_DEMO_EDITION != 0; }
