#include "shell/file_beside.h"

#include <random>

#include "platform/base/file_replace.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"

HANDLE CreateFileBeside(const CString& path, HANDLE replaced, CString& name, DWORD& error, bool& inPlace) {
    constexpr int kNames = 16;
    std::random_device random;
    for (int n = 1; n <= kNames; ++n) {
        name = path + ".new";
        if (n > 1) name.AppendFormat(".%08x", static_cast<unsigned>(random()));
        HANDLE h = pf::win32::createReplacementFile(name, replaced, &inPlace);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

void DeleteFileBeside(const CString& name) {
    ::SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(name);
}

CString FileToReplace(const CString& path) {
    const std::string host = pf::win32::hostPathOf(path.GetString());
    const std::string target = pf::followLinks(host);
    return target == host ? path : CString(target.c_str());
}
