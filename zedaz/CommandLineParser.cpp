#include "zedaz/CommandLineParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "platform/afx/core/afxmsgbox.h"
#include "platform/win32/windows.h"

namespace {

// A module file name: folders on the host may be longer than MAX_PATH.
CString moduleFileName(HMODULE module) {
    std::vector<char> buf(4096);
    DWORD n = GetModuleFileNameA(module, buf.data(), static_cast<DWORD>(buf.size()));
    return n ? CString(buf.data()) : CString();
}

// RAII for the argument file's handles: every path closes the view, the mapping and the file.
struct MappedArgumentFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    LPVOID view = nullptr;
    ~MappedArgumentFile() {
        if (view) UnmapViewOfFile(view);
        if (mapping) CloseHandle(mapping);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Options

CommandLineOption::CommandLineOption(std::vector<CString> names, CString help)
    : names_(std::move(names)), help_(std::move(help)) {
    if (names_.empty()) names_.push_back(CString());
}

bool CommandLineOption::HasName(const CString& name) const {
    for (const CString& n : names_) {
        const int c = (flags_ & FlagCaseSensitive) ? n.Compare(name) : n.CompareNoCase(name);
        if (c == 0) return true;
    }
    return false;
}

CString CommandLineOption::BuildSyntax(const CString& prefix, const CString& valueName, bool optional) const {
    CString s;
    if (optional) s += "[";
    s += prefix;
    if (prefix.IsEmpty() && !optional) s += "<";
    for (size_t i = 0; i < names_.size(); ++i) {
        if (i) s += "|";
        s += names_[i];
    }
    if (!valueName.IsEmpty()) s += " <" + valueName + ">";
    if (prefix.IsEmpty())
        s += optional ? "]" : ">";
    else if (optional)
        s += "]";
    return s;
}

CString CommandLineOption::BuildHelpLine(const CString& prefix, const CString& valueName) const {
    if (help_.IsEmpty()) return CString();
    CString s = prefix + DisplayName();
    if (!prefix.IsEmpty() && !valueName.IsEmpty()) s += " <" + valueName + ">";
    s += s.GetLength() < 8 ? "\t\t" : "\t";
    return s + help_;
}

ValueOption::ValueOption(std::vector<CString> names, CString help, CString valueName, bool optional,
                         CString defaultValue)
    : CommandLineOption(std::move(names), std::move(help)),
      valueName_(std::move(valueName)),
      optional_(optional),
      default_(defaultValue),
      value_(defaultValue) {}

bool ValueOption::AcceptValue(const CString& text) {
    value_ = text;
    return true;
}

CString ValueOption::GetUsageSyntax(const CString& prefix) const {
    return BuildSyntax(prefix, prefix.IsEmpty() ? CString() : valueName_, optional_);
}

CString ValueOption::GetHelpLine(const CString& prefix) const { return BuildHelpLine(prefix, valueName_); }

// ---------------------------------------------------------------------------------------------
// The parser

CommandLineParser::CommandLineParser(bool allowArgumentFiles)
    : allowArgumentFiles_(allowArgumentFiles),
      help_({"?", "h", "help"}, "Show usage."),
      version_({"v", "version"}, "Show version.") {
    AddOption(KindNamed, help_);
    AddOption(KindNamed, version_);
}

void CommandLineParser::AddOption(int kind, CommandLineOption& option) { options_.emplace_back(kind, &option); }

CommandLineOption* CommandLineParser::findNamed(const CString& name) const {
    for (const auto& [kind, option] : options_)
        if (kind == KindNamed && option->HasName(name)) return option;
    return nullptr;
}

CommandLineOption* CommandLineParser::findPositional() const {
    for (const auto& [kind, option] : options_)
        if (kind == KindPositional && option->TakesValue() && option->CanAcceptValue()) return option;
    return nullptr;
}

bool CommandLineParser::Parse(int argc, const char* const* argv, bool skipFirst) {
    std::vector<CString> arguments;
    for (int i = skipFirst ? 1 : 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return MatchArguments(arguments);
}

bool CommandLineParser::ParseAndCheck(int argc, const char* const* argv) {
    Parse(argc, argv, true);
    return CheckParseResult();
}

bool CommandLineParser::MatchArguments(const std::vector<CString>& arguments) {
    error_.Empty();
    if (fileDepth_ == 0) filesRead_ = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const CString& argument = arguments[i];
        const char first = argument.IsEmpty() ? '\0' : argument.GetString()[0];
        CommandLineOption* option = nullptr;
        bool isSwitch = false;
        // A host path ("/home/me/suite.ini") begins with '/' too; no switch name holds a folder
        // separator, so such an argument is a path, not a switch.
        const bool hostPath = first == '/' && argument.Mid(1).FindOneOf("/\\") >= 0;
        if (argument.GetLength() >= 2 && (first == '/' || first == '-') && !hostPath) {
            option = findNamed(argument.Mid(1));
            isSwitch = true;
        } else if (argument.GetLength() >= 2 && first == '@' && allowArgumentFiles_) {
            if (!ExpandArgumentFiles(argument.Mid(1))) return false;
            continue;
        } else {
            option = findPositional();
        }
        if (!option) {
            error_ = "Unrecognized argument '" + argument + "'.";
            return false;
        }
        if (option->TakesValue()) {
            CString value = argument;
            if (isSwitch) {
                if (i + 1 >= arguments.size()) {
                    error_ = "Argument '" + option->DisplayName() + "' expects a parameter.";
                    return false;
                }
                value = arguments[++i];
            }
            if (!option->CanAcceptValue()) {
                error_ = "Argument '" + option->DisplayName() + "' cannot accept another parameter: '" + value + "'.";
                return false;
            }
            if (!option->AcceptValue(value)) {
                error_ = "Argument '" + option->DisplayName() + "' cannot accept parameter: '" + value + "'.";
                return false;
            }
        } else if (option->IsPresent()) {
            error_ = "Argument '" + option->DisplayName() + "' already present.";
            return false;
        }
        option->SetPresent();
    }
    for (const auto& [kind, option] : options_) {
        if (!option->IsSatisfied()) {
            error_ = "Expected argument '" + option->DisplayName() + "'.";
            return false;
        }
    }
    return true;
}

bool CommandLineParser::ExpandArgumentFiles(const CString& name) {
    // A file that names itself, directly or through others, would otherwise recurse without end.
    if (fileDepth_ >= MaxArgumentFileDepth) {
        error_ = "Argument files nested too deeply: " + name;
        return false;
    }
    // Files that name others several times each multiply: a few of them, each naming the next a
    // hundred times, would keep the harness reading for hours.
    if (filesRead_ >= MaxArgumentFiles) {
        error_ = "Too many argument files: " + name;
        return false;
    }
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error_ = "File not found: " + name;
        // A folder is found, but is no file: the reason follows on a line of its own.
        if (attributes != INVALID_FILE_ATTRIBUTES) error_ += "\n" + name + " is a folder, not a file";
        return false;
    }
    std::vector<char> full(4096);
    LPSTR filePart = nullptr;
    DWORD n = GetFullPathNameA(name, static_cast<DWORD>(full.size()), full.data(), &filePart);
    if (n >= full.size()) {
        full.resize(n + 1);
        n = GetFullPathNameA(name, static_cast<DWORD>(full.size()), full.data(), &filePart);
    }
    const CString path = n ? CString(full.data()) : name;
    const CString folder = filePart ? CString(full.data(), static_cast<int>(filePart - full.data())) : CString();

    // Arguments inside the file are resolved relative to its own folder.
    CurrentDirectoryGuard guard;
    if (!folder.IsEmpty()) guard.Set(folder);
    CString text;
    ++filesRead_;
    if (!ReadArgumentFile(path, text)) return false;
    ++fileDepth_;
    const bool ok = MatchArguments(SplitArguments(text));
    --fileDepth_;
    guard.Restore();
    return ok;
}

bool CommandLineParser::ReadArgumentFile(const CString& path, CString& text) {
    text.Empty();
    // A FIFO or device would be waited on or read without end: it is not opened, and fails as a file
    // that cannot be opened (one too large as one too large does), the reason on a line of its own.
    if (const std::string kind = pf::win32::wholeFileProblem(path.GetString(), UINT64_MAX); !kind.empty()) {
        error_ = "Failed to open file " + path + "\n" + path + " " + CString(kind);
        return false;
    }
    if (const std::string size = pf::win32::wholeFileProblem(path.GetString(), MaxArgumentFileBytes);
        !size.empty()) {
        error_ = "File " + path + " is too large\n" + path + " " + CString(size);
        return false;
    }
    MappedArgumentFile f;
    f.file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f.file == INVALID_HANDLE_VALUE) {
        error_ = "Failed to open file " + path;
        return false;
    }
    DWORD high = 0;
    SetLastError(NO_ERROR);
    const DWORD size = GetFileSize(f.file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        error_ = "Failed to get file information for " + path;
        return false;
    }
    if (high != 0) {
        error_ = "File " + path + " is too large";
        return false;
    }
    if (size == 0) return true;
    f.mapping = CreateFileMappingA(f.file, nullptr, PAGE_WRITECOPY, 0, 0, nullptr);
    if (!f.mapping) {
        error_ = "Failed to create file mapping on file " + path;
        return false;
    }
    f.view = MapViewOfFile(f.mapping, FILE_MAP_COPY, 0, 0, 0);
    if (!f.view) {
        error_ = "Failed to map view of file " + path;
        return false;
    }
    const BYTE* bytes = static_cast<const BYTE*>(f.view);
    const WORD firstWord = size >= 2 ? static_cast<WORD>(bytes[0] | bytes[1] << 8) : 0;
    if (size >= 3 && firstWord == 0xFEFF) {
        const int count = static_cast<int>(size / 2 - 1);
        const auto* wide = reinterpret_cast<LPCWSTR>(bytes + 2);
        const int needed = count ? WideCharToMultiByte(CP_ACP, 0, wide, count, nullptr, 0, nullptr, nullptr) : 0;
        std::string ansi(static_cast<size_t>(needed), '\0');
        if (count && (needed <= 0 || WideCharToMultiByte(CP_ACP, 0, wide, count, ansi.data(), needed, nullptr,
                                                         nullptr) != needed)) {
            error_ = "Failed to convert character data from file " + path + ".";
            return false;
        }
        text = CString(ansi);
    } else if (size >= 3 && firstWord == 0xFFFE) {
        error_ = "File " + path + " is in big-endian unicode format";
        return false;
    } else {
        text = CString(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
    }
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    return true;
}

bool CommandLineParser::CheckParseResult() {
    if (version_.IsPresent()) {
        ShowText(GetVersionText());
        return false;
    }
    if (error_.IsEmpty()) {
        if (!help_.IsPresent()) return true;
        ShowText(GetUsageText(CString()));
        return false;
    }
    if (help_.IsPresent()) {
        error_.Empty();
        ShowText(GetUsageText(CString()));
    } else {
        ShowText(GetUsageText(error_));
    }
    return false;
}

CString CommandLineParser::GetUsageText(const CString& errorText) const {
    CString out;
    const CString version = GetVersionText();
    if (!version.IsEmpty()) out += version + "\n\n";
    const CString error = errorText.IsEmpty() ? error_ : errorText;
    if (!error.IsEmpty()) out += error + "\n\n";
    out += "Usage: " + ProgramBaseName();
    if (allowArgumentFiles_) out += " [@argfile]";
    for (const auto& [kind, option] : options_) out += " " + option->GetUsageSyntax(kind == KindNamed ? "/" : "");
    out += "\n\n";
    if (allowArgumentFiles_) out += "@argfile\tRead arguments from a file.\n";
    for (const auto& [kind, option] : options_) {
        CString line = option->GetHelpLine(kind == KindNamed ? "/" : "");
        if (!line.IsEmpty()) out += line + "\n";
    }
    return out;
}

CString CommandLineParser::GetVersionText() const {
    VersionResource resource("040904B0");
    if (resource.LoadModule(nullptr) != 0) return CString();
    auto value = [&](const char* name) {
        const char* v = resource.Query(name);
        return CString(v ? v : "");
    };
    const CString description = value("FileDescription");
    const CString version = value("FileVersion");
    CString copyright = value("LegalCopyright");
    copyright.Replace("(c)", "\xA9");
    copyright.Replace("(r)", "\xAE");
    if (!copyright.IsEmpty() && copyright.GetString()[copyright.GetLength() - 1] != '.') copyright += '.';

    CString text = description;
    if (!version.IsEmpty()) text += (text.IsEmpty() ? "Version " : " Version ") + version;
    if (!copyright.IsEmpty()) text += (text.IsEmpty() ? "" : " ") + copyright;
    return text;
}

void CommandLineParser::ShowText(const CString& text) const {
    if (IsConsoleProgram()) {
        std::fputs(text, stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return;
    }
    // Kestrelix is a windowed program: the box blocks the calling worker thread until it is closed.
    AfxMessageBox(text, MB_OK | MB_SETFOREGROUND);
}

std::vector<CString> SplitArguments(const CString& text) {
    std::vector<CString> arguments;
    CString current;
    bool quoted = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetString()[i];
        if (!quoted && (c == '\t' || c == '\n' || c == '\r' || c == ' ')) {
            if (!current.IsEmpty()) arguments.push_back(current);
            current.Empty();
        } else if (c == '"') {
            quoted = !quoted;
        } else {
            current += c;
        }
    }
    if (!current.IsEmpty()) arguments.push_back(current);
    return arguments;
}

bool IsConsoleProgram() {
    SHFILEINFOA info{};
    const DWORD_PTR r = SHGetFileInfoA(moduleFileName(nullptr), 0, &info, sizeof info, SHGFI_EXETYPE);
    return (r & 0xFFFF) == 0x4550 && ((r >> 16) & 0xFFFF) == 0;
}

CString ProgramBaseName() {
    CString name = moduleFileName(nullptr);
    const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    if (slash >= 0) name = name.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    if (dot > 0) name = name.Left(dot);
    return name;
}

// ---------------------------------------------------------------------------------------------

VersionResource::VersionResource(const char* languageBlock) {
    std::snprintf(languageBlock_, sizeof languageBlock_, "%s", languageBlock ? languageBlock : "");
}

HRESULT VersionResource::Load(const char* path) {
    Free();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return static_cast<HRESULT>(0x80004005u);
    try {
        block_.resize(size);
    } catch (const std::bad_alloc&) {
        return static_cast<HRESULT>(0x8007000Eu);
    }
    if (!GetFileVersionInfoA(path, handle, size, block_.data())) {
        const DWORD e = GetLastError();
        Free();
        return static_cast<LONG>(e) > 0 ? static_cast<HRESULT>((e & 0xFFFF) | 0x80070000u) : static_cast<HRESULT>(e);
    }
    return 0;
}

HRESULT VersionResource::LoadModule(HMODULE instance) { return Load(moduleFileName(instance)); }

const char* VersionResource::Query(const char* name) const {
    if (block_.empty() || !name) return nullptr;
    const CString sub = CString("\\StringFileInfo\\") + languageBlock_ + "\\" + name;
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block_.data(), sub, &value, &length) || !value || length == 0) return nullptr;
    return static_cast<const char*>(value);
}

void VersionResource::Free() {
    block_.clear();
    block_.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------------

CurrentDirectoryGuard::CurrentDirectoryGuard() {
    // A host folder can be longer than MAX_PATH: ask for the length first.
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return;
    std::vector<char> buf(needed + 1);
    const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buf.size()), buf.data());
    if (n > 0 && n < buf.size()) saved_ = buf.data();
}

bool CurrentDirectoryGuard::Set(const char* folder) {
    if (!SetCurrentDirectoryA(folder)) return false;
    active_ = !saved_.IsEmpty();
    return true;
}

void CurrentDirectoryGuard::Restore() {
    if (!active_) return;
    SetCurrentDirectoryA(saved_);
    active_ = false;
}
