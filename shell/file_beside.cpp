/*
 * Makes, names and removes the files of a save by handing each step to the platform layer and
 * turning its std::string results into CString.
 */
#include "shell/file_beside.h"

#include "platform/base/file_replace.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"

HANDLE CreateFileBeside(const CString& path, HANDLE replaced, CString& name, DWORD& error) {
    std::string made;
    HANDLE h = pf::win32::createReplacementFileBeside(
        path, replaced, [](int n) { return n ? ".new." + pf::randomTag(n) : std::string(".new"); }, &made);
    name = made.c_str();
    // Set only on failure: a successful call leaves the caller's `error` as it was.
    if (h == INVALID_HANDLE_VALUE) error = ::GetLastError();
    return h;
}

void DeleteFileBeside(const CString& name) { pf::win32::removeNewFile(name); }

CString FileToReplace(const CString& path) {
    const std::string host = pf::win32::hostPathOf(path.GetString());
    const std::string target = pf::followLinks(host);
    return target == host ? path : CString(target.c_str());
}
