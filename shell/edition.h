// The edition of the build: the full edition offers every command; the limited edition greys the
// engineering commands for good and refuses them in the command dispatcher too. The edition is fixed
// when the program is built (CMake option KESTRELIX_LIMITED_EDITION): the program links one of the
// libraries shell_edition_full and shell_edition_limited, which define BuildEdition().
#pragma once

enum class Edition { Full, Limited };

// The edition this program was built as.
Edition BuildEdition();

// The second line of the version caption: "Full Release" or "Limited Release".
const char* EditionCaption(Edition edition);
