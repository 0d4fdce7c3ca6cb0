#include "platform/win32/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/context.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "platform/win32/state.h"
#include "platform/win32/version.h"

extern char** environ;

namespace {

HINSTANCE result(int v) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(v)); }

// "http://...", "mailto:..." -- a scheme of two or more characters (so "C:\x" is a path).
bool isAddress(const std::string& s) {
    size_t colon = s.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = s[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The opener's argument vector: words split at blanks, double quotes group.
std::vector<std::string> splitCommand(const std::string& s) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : s) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) words.push_back(cur);
    return words;
}

std::string absoluteHostPath(const std::string& file, const char* directory) {
    std::string host = pf::win32::hostPathOf(file);
    if (!host.empty() && host[0] == '/') return host;
    std::string base;
    if (directory && *directory) {
        base = pf::win32::hostPathOf(directory);
    } else {
        char buf[4096];
        base = ::getcwd(buf, sizeof buf) ? buf : ".";
    }
    if (!base.empty() && base[0] != '/') {
        char buf[4096];
        base = std::string(::getcwd(buf, sizeof buf) ? buf : ".") + "/" + base;
    }
    return pf::resolveExisting(base + "/" + host);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR, LPCSTR lpDirectory, INT) {
    if (!lpFile || !*lpFile) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return result(SE_ERR_FNF);
    }
    std::string verb = lpOperation ? lpOperation : "open";
    for (char& c : verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (verb.empty()) verb = "open";
    if (verb != "open" && verb != "explore") {
        SetLastError(ERROR_NO_ASSOCIATION);
        return result(SE_ERR_NOASSOC);
    }
    std::string target = lpFile;
    if (!isAddress(target)) {
        // A file is handed over by its absolute host path, which cannot be taken for an option.
        target = absoluteHostPath(target, lpDirectory);
        struct stat st;
        if (::stat(target.c_str(), &st) != 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return result(SE_ERR_FNF);
        }
    }
    std::vector<std::string> words = splitCommand(pf::settings().getString("desktop.opener", "xdg-open"));
    if (words.empty()) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return result(SE_ERR_NOASSOC);
    }
    words.push_back(target);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return result(SE_ERR_NOASSOC);
    }
    // The opener hands the target to its viewer and ends; its status tells whether that worked.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return result(42);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return result(SE_ERR_FNF);
    }
    SetLastError(ERROR_NO_ASSOCIATION);
    return result(SE_ERR_NOASSOC);
}

HWND FindWindowA(LPCSTR, LPCSTR) { return nullptr; }

DWORD_PTR SHGetFileInfoA(LPCSTR pszPath, DWORD, SHFILEINFOA* psfi, UINT cbFileInfo, UINT uFlags) {
    if (psfi && cbFileInfo >= sizeof(SHFILEINFOA)) std::memset(psfi, 0, sizeof(SHFILEINFOA));
    pf::win32::VersionInfo info;
    if (!(uFlags & SHGFI_EXETYPE) || !pszPath || !pf::win32::state().findVersionInfo(pszPath, info)) return 0;
    const DWORD_PTR pe = 0x4550;  // "PE"
    return info.console ? pe : (pe | (DWORD_PTR(0x0400) << 16));
}
