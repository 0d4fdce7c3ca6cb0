// A generic command-line parser: named switches ("/name" or "-name") and positional arguments,
// argument files ("@file", whose text is split into further arguments), and the usage and version
// texts, shown in a message box (or on standard output in a console program).
#pragma once

#include <utility>
#include <vector>

#include "platform/afx/core/afx.h"
#include "platform/win32/types.h"

// One option: its names (the first is the display name), help text and flags.
class CommandLineOption {
public:
    static constexpr BYTE FlagPresent = 0x01;
    static constexpr BYTE FlagCaseSensitive = 0x02;

    CommandLineOption(std::vector<CString> names, CString help);
    virtual ~CommandLineOption() = default;

    // False means a required option is missing.
    virtual bool IsSatisfied() const = 0;
    virtual bool TakesValue() const = 0;
    virtual bool CanAcceptValue() const = 0;
    // False means the value is refused.
    virtual bool AcceptValue(const CString& text) = 0;
    // The prefix is "/" for named switches and empty for positional options.
    virtual CString GetUsageSyntax(const CString& prefix) const = 0;
    virtual CString GetHelpLine(const CString& prefix) const = 0;

    const CString& DisplayName() const { return names_.front(); }
    const std::vector<CString>& Names() const { return names_; }
    const CString& HelpText() const { return help_; }
    bool IsPresent() const { return (flags_ & FlagPresent) != 0; }
    void SetPresent() { flags_ |= FlagPresent; }
    void SetCaseSensitive(bool on) { flags_ = on ? (flags_ | FlagCaseSensitive) : (flags_ & ~FlagCaseSensitive); }
    // Whether one of the names is `name` (ignoring case unless the option is case-sensitive).
    bool HasName(const CString& name) const;

protected:
    // "[" p "<" names " <v>" "]" or ">" by the prefix, the value name and the optional flag.
    CString BuildSyntax(const CString& prefix, const CString& valueName, bool optional) const;
    // prefix + display name (+ " <v>"), one or two tabs, the help text; empty without help text.
    CString BuildHelpLine(const CString& prefix, const CString& valueName) const;

private:
    std::vector<CString> names_;
    CString help_;
    BYTE flags_ = 0;
};

// An option without a value.
class SwitchOption : public CommandLineOption {
public:
    using CommandLineOption::CommandLineOption;
    bool IsSatisfied() const override { return true; }
    bool TakesValue() const override { return false; }
    bool CanAcceptValue() const override { return false; }
    bool AcceptValue(const CString&) override { return false; }
    CString GetUsageSyntax(const CString& prefix) const override { return BuildSyntax(prefix, "", true); }
    CString GetHelpLine(const CString& prefix) const override { return BuildHelpLine(prefix, ""); }
};

// An option with a value.
class ValueOption : public CommandLineOption {
public:
    ValueOption(std::vector<CString> names, CString help, CString valueName, bool optional, CString defaultValue);
    bool IsSatisfied() const override { return optional_ || IsPresent(); }
    bool TakesValue() const override { return true; }
    bool CanAcceptValue() const override { return !IsPresent(); }
    bool AcceptValue(const CString& text) override;
    CString GetUsageSyntax(const CString& prefix) const override;
    CString GetHelpLine(const CString& prefix) const override;

    const CString& Value() const { return value_; }
    const CString& DefaultValue() const { return default_; }

private:
    CString valueName_;
    bool optional_;
    CString default_;
    CString value_;
};

class CommandLineParser {
public:
    enum : int { KindNamed = 0, KindPositional = 1 };
    // Argument files may name further argument files, this many deep, and one command line reads
    // at most this many of them.
    static constexpr int MaxArgumentFileDepth = 16;
    static constexpr int MaxArgumentFiles = 64;
    // An argument file stands for a command line, which holds at most 32,767 characters: in UTF-16
    // with its byte-order mark that is 65,536 bytes. A larger file is refused unread.
    static constexpr DWORD MaxArgumentFileBytes = 65536;

    explicit CommandLineParser(bool allowArgumentFiles);
    virtual ~CommandLineParser() = default;
    CommandLineParser(const CommandLineParser&) = delete;
    CommandLineParser& operator=(const CommandLineParser&) = delete;

    // Options are matched and listed in the order they are added; the parser does not own them.
    void AddOption(int kind, CommandLineOption& option);

    // Copies argv (without argv[0] when skipFirst) and matches it; true when every argument was taken.
    bool Parse(int argc, const char* const* argv, bool skipFirst);
    bool ParseAndCheck(int argc, const char* const* argv);
    // True when the caller may go on; false when a text (version, usage or error) was shown.
    bool CheckParseResult();

    CString GetUsageText(const CString& errorText) const;
    virtual CString GetVersionText() const;
    void ShowText(const CString& text) const;

    bool MatchArguments(const std::vector<CString>& arguments);
    bool ExpandArgumentFiles(const CString& name);
    bool ReadArgumentFile(const CString& path, CString& text);

    const CString& PendingError() const { return error_; }
    bool HelpRequested() const { return help_.IsPresent(); }
    bool VersionRequested() const { return version_.IsPresent(); }

private:
    CommandLineOption* findNamed(const CString& name) const;
    CommandLineOption* findPositional() const;

    std::vector<std::pair<int, CommandLineOption*>> options_;
    CString error_;
    bool allowArgumentFiles_;
    int fileDepth_ = 0;
    int filesRead_ = 0;
    SwitchOption help_;
    SwitchOption version_;
};

// Splits text into arguments: blanks, tabs, CR and LF separate them outside double quotes; a quote
// toggles quoting and is not kept; empty arguments are not stored.
std::vector<CString> SplitArguments(const CString& text);

// Whether the running program file is a console executable.
bool IsConsoleProgram();

// The running program file's name without folder and extension ("Kestrelix").
CString ProgramBaseName();

// The version block of a module file and its string values.
class VersionResource {
public:
    explicit VersionResource(const char* languageBlock);
    virtual ~VersionResource() { Free(); }
    VersionResource(const VersionResource&) = delete;
    VersionResource& operator=(const VersionResource&) = delete;

    // 0 on success; 0x80004005 when the file has no version block, 0x8007000E when it cannot be
    // held, else the system error of the read as an HRESULT.
    HRESULT Load(const char* path);
    HRESULT LoadModule(HMODULE instance);
    // "\StringFileInfo\<language block>\<name>", or null when absent.
    const char* Query(const char* name) const;
    void Free();

private:
    char languageBlock_[16] = {};
    std::vector<BYTE> block_;
};

// Saves the current folder and makes another current; Restore (or destruction) sets it back.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard();
    ~CurrentDirectoryGuard() { Restore(); }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

    bool Set(const char* folder);
    void Restore();

private:
    CString saved_;
    bool active_ = false;
};
