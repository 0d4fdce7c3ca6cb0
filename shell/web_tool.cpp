#include "shell/web_tool.h"

#include <cctype>
#include <cstring>

#include "platform/base/context.h"

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool isHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// The characters RFC 3986 allows in a path, query and fragment ('%' for escapes).
bool isUrlChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

}  // namespace

bool IsWebAddress(const std::string& url) {
    size_t start;
    if (startsWithNoCase(url, "http://"))
        start = 7;
    else if (startsWithNoCase(url, "https://"))
        start = 8;
    else
        return false;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.empty()) return false;

    // Host, then an optional ":port".
    size_t hostEnd;
    if (authority[0] == '[') {
        hostEnd = authority.find(']');
        if (hostEnd == std::string::npos || hostEnd == 1) return false;
        for (size_t i = 1; i < hostEnd; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(authority[i])) && authority[i] != ':' && authority[i] != '.')
                return false;
        ++hostEnd;
    } else {
        hostEnd = authority.find(':');
        if (hostEnd == std::string::npos) hostEnd = authority.size();
        if (hostEnd == 0) return false;
        for (size_t i = 0; i < hostEnd; ++i)
            if (!isHostChar(authority[i])) return false;
        if (authority[0] == '-' || authority[0] == '.') return false;
    }
    if (hostEnd < authority.size()) {
        if (authority[hostEnd] != ':' || hostEnd + 1 == authority.size() || authority.size() - hostEnd - 1 > 5)
            return false;
        for (size_t i = hostEnd + 1; i < authority.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(authority[i]))) return false;
    }
    if (end == std::string::npos) return true;
    for (size_t i = end; i < url.size(); ++i)
        if (!isUrlChar(url[i])) return false;
    return true;
}

std::string WebToolAddress() {
    std::string url = pf::settings().getString(kWebToolSetting, "");
    return IsWebAddress(url) ? url : std::string();
}

BOOL OpenWebTool() {
    std::string url = WebToolAddress();
    if (url.empty()) return FALSE;
    HWND owner = FindWindowA(nullptr, "Microsoft Internet Explorer");
    HINSTANCE r = ShellExecuteA(owner, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(r) > 32;
}
