// Formatting front end of Wexmoor: every printf-style text of the program is made here.
//
// Message texts come from an editable file and are used as formats, so each message number
// declares the kinds of the arguments the program passes (msgtable.cpp): 'i' an integer (a
// character counts as one), 's' a text. A text is checked against that list when the message file
// is read; a call passes its arguments through wx_kinds<>() so that the program and the table
// cannot drift apart.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "wexmoor/wxprintf.h"

// The argument kind letter of one C++ argument type.
template <class T>
constexpr char wx_kind_of() {
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        return 'i';
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*> ||
                         std::is_same_v<U, std::string> || std::is_array_v<U>) {
        return 's';
    } else {
        static_assert(std::is_integral_v<U>, "Wexmoor formats take integers and texts only");
        return '?';
    }
}

template <class... A>
inline const char* wx_kinds() {
    static const char kinds[] = {wx_kind_of<A>()..., '\0'};
    return kinds;
}

// A built-in format (a literal of the program) with its arguments.
template <class... A>
std::string wx_format(const char* fmt, const A&... a) {
    return wx_sprintf(fmt, a...);
}
