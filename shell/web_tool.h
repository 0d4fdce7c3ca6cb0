// The link to the maker's web tool. Its address is a setting of the installation: the platform
// settings key "kestrelix.webtool" (VRK_KESTRELIX_WEBTOOL), a full http or https address such as
// "http://zentoro.example.com/zentoro/". The address is handed to the shell's "open" verb only when
// it is a plain web address; anything else (another scheme, blanks, quotes, control characters, a
// missing host) is not opened.
#pragma once

#include <string>

#include "platform/win32/windows.h"

constexpr const char* kWebToolSetting = "kestrelix.webtool";

// True for an absolute http:// or https:// address with a host name (letters, digits, '-', '.'),
// or a bracketed IPv6 host, an optional port, and a path, query and fragment of the characters of
// RFC 3986 only (no blanks, quotes, backslashes, angle brackets or control characters).
bool IsWebAddress(const std::string& url);

// The configured address, or empty when none is set or it is not a web address.
std::string WebToolAddress();

// Opens the web tool's address with the shell's "open" verb, owned by the browser window if one
// is found. FALSE (nothing reported) when no valid address is set or it cannot be opened.
BOOL OpenWebTool();
