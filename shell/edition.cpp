// Compiled once per edition, with KESTRELIX_LIMITED_EDITION 0 or 1.
#include "shell/edition.h"

#ifndef KESTRELIX_LIMITED_EDITION
#error "KESTRELIX_LIMITED_EDITION must be 0 or 1"
#endif

Edition BuildEdition() { return KESTRELIX_LIMITED_EDITION ? Edition::Limited : Edition::Full; }
