// IniFile: the harness's parameter store, an in-memory image of an ini file (sections of keys,
// each key with one or more values and the comment lines before it), loaded from a text file and
// queried with typed getters.
//
// Every getter takes (section, key, destination) and returns true when both exist; otherwise it
// returns false and leaves the destination alone, so a caller's default survives. Getters read the
// first value of a key unless they say otherwise. No exception leaves the class.
#pragma once

#include <map>
#include <vector>

#include "platform/win32/types.h"
#include "zedaz/IniSection.h"

class IniFile {
public:
    using SectionMap = std::map<CString, IniSection, IniNameOrder>;

    // List separator, and the byte that stands for an element's own separator.
    static constexpr char ListSeparator = ',';
    static constexpr char ListEscape = static_cast<char>(0x80);

    // Replaces the image with the file's; false when it cannot be opened, a read fails, or it holds
    // no section (the image is then empty).
    bool Load(const char* path);
    // The largest ini file read: a harness ini file is text of some kilobytes, and a file a thousand
    // times larger is none.
    static constexpr ULONGLONG MaxFileBytes = 16u << 20;
    // Creates or truncates the file and writes the image; false when it cannot be created or a
    // write fails.
    bool Save(const char* path) const;

    bool FindSection(const CString& name, IniSection** section);
    bool FindSection(const CString& name, const IniSection** section) const;
    bool HasSection(const CString& name) const;
    bool HasKey(const CString& section, const CString& key) const;

    bool GetString(const CString& section, const CString& key, CString& value) const;
    // 1 only when the first value is exactly "T".
    bool GetBool(const CString& section, const CString& key, BYTE& value) const;
    // Base 0 (decimal, "0x" hexadecimal, leading "0" octal); text that is no number gives 0.
    bool GetLong(const CString& section, const CString& key, LONG& value) const;
    // As GetLong, unsigned: "-1" gives 4294967295.
    bool GetInt(const CString& section, const CString& key, DWORD& value) const;
    bool GetDouble(const CString& section, const CString& key, double& value) const;
    bool GetList(const CString& section, const CString& key, IniStringList& list) const;
    // Every value of the key, in file order.
    bool GetValues(const CString& section, const CString& key, IniStringList& list) const;
    // All values decoded as hexadecimal digits, concatenated.
    bool GetBinary(const CString& section, const CString& key, std::vector<BYTE>& bytes) const;
    // The key names in order; the list is emptied first; false when the section is missing.
    bool GetKeys(const CString& section, IniStringList& list) const;
    // The section names in order; true when there is at least one.
    bool GetSections(IniStringList& list) const;
    bool GetSectionComments(const CString& section, IniStringList& lines) const;
    bool GetKeyComments(const CString& section, const CString& key, IniStringList& lines) const;

    // True when the section was new.
    bool AddSection(const CString& name);
    // The setters create section and key as needed; the key's values become the new ones.
    void SetString(const CString& section, const CString& key, const CString& value);
    void SetBool(const CString& section, const CString& key, bool value);
    void SetLong(const CString& section, const CString& key, LONG value);
    void SetInt(const CString& section, const CString& key, DWORD value);
    void SetDouble(const CString& section, const CString& key, double value);
    void SetList(const CString& section, const CString& key, const IniStringList& list);
    void SetValues(const CString& section, const CString& key, const IniStringList& values);
    // Two upper-case hexadecimal digits per byte, 200 digits (100 bytes) per value.
    void SetBinary(const CString& section, const CString& key, const BYTE* bytes, DWORD length);
    // The section (and key) must exist.
    bool SetSectionComments(const CString& section, const IniStringList& lines);
    bool SetKeyComments(const CString& section, const CString& key, const IniStringList& lines);

    bool RemoveSection(const CString& name);
    bool RemoveKey(const CString& section, const CString& key);
    // False when `from` is missing or `to` exists.
    bool RenameSection(const CString& from, const CString& to);
    bool RenameKey(const CString& section, const CString& from, const CString& to);
    // Copies every key's values of `other` into this image; without overwrite a key that exists here
    // keeps its values. Comments are not copied. False when a key of `other` has no value.
    bool Merge(const IniFile& other, bool overwrite);

    // Removes space, backspace, form feed, tab and vertical tab from both ends (not CR or LF).
    static void TrimWhitespace(CString& text);
    // Splits at ','; every 0x80 of an element becomes ','. An empty text gives an empty list.
    static void SplitList(const CString& text, IniStringList& list);

    const SectionMap& Sections() const { return sections_; }

private:
    const IniKey* findKey(const CString& section, const CString& key) const;
    IniKey& keyFor(const CString& section, const CString& key);

    SectionMap sections_;
};

// The one image of the process, loaded by every harness run.
extern IniFile TheIniFile;
