// The program's pictures: SVG documents of our own (apps/kestrelix/pictures/*.svg), built into
// the program as text when it is configured.
#pragma once

namespace pictures {
extern const char* const kToolbar;   // toolbar 128: a 32 x 32 picture per button, side by side (480 x 32)
extern const char* const kSplash;    // bitmap 105 (520 x 317); "{edition}" stands for the edition's caption
extern const char* const kAppIcon;   // icon 128, the application's (32 x 32)
extern const char* const kStopTest;  // icon 231, the Stop Test button's (16 x 16)
}  // namespace pictures
