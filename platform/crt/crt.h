// The run-time pieces whose exact behaviour the programs depend on (the MSVC forms): the random
// generator, number conversions with Windows widths, time on the platform clock, stream files with
// path mapping and text mode, folder and search calls, console keys. Names that the C library also
// has live in namespace crt; the MSVC underscore names are global. The printf family is in
// platform/crt/printf.h.
#pragma once

#include "platform/crt/convert.h"
#include "platform/crt/crt_conio.h"
#include "platform/crt/crt_direct.h"
#include "platform/crt/crt_errno.h"
#include "platform/crt/crt_stdio.h"
#include "platform/crt/crt_time.h"
#include "platform/crt/rand.h"
