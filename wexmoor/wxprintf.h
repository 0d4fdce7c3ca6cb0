// The one place where Wexmoor hands a format and its arguments to the printf engine of the
// platform (MSVC grammar, Windows integer widths, never reads an argument that was not passed).
#pragma once

#include <string>

#include "platform/crt/printf.h"

template <class... A>
std::string wx_sprintf(const char* fmt, const A&... a) {
    return crt::format(fmt, a...);
}
