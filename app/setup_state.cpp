/*
 * Gives the shared state its start values: flags false, the rest empty.
 */
#include "app/setup_state.h"

bool IsDemo = false;
bool IsInstalled = false;
bool MinimumSetup = false;
std::optional<std::string> PlayTarget;
std::unique_ptr<forms::TStringList> FileList;
