// The edition is fixed for a build: demo (the product) or full.
#pragma once

// True in the demo edition.
bool BuildIsDemoEdition();
