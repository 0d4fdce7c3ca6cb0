// The sections and keys of the harness ini image (IniFile). Both are plain value types owned by
// their container: IniFile owns its sections, a section owns its keys, copying copies the lists.
// Names are compared byte by byte, case-sensitively, a name that is a prefix of a longer one
// ordering first; lookups match the whole name exactly.
#pragma once

#include <cstdio>
#include <map>
#include <vector>

#include "platform/afx/core/afx.h"

// A list of texts (values, comment lines, key or section names).
using IniStringList = std::vector<CString>;

// Plain byte order of names (unsigned bytes, a prefix first).
struct IniNameOrder {
    bool operator()(const CString& a, const CString& b) const;
};

// One key: its values, one per key line met in file order, and the comment lines before its first line.
class IniKey {
public:
    // Appends one value.
    void AddValue(const CString& text);
    // Value n (from 0) into `out`; false, with `out` unchanged, for a negative n or one past the last value.
    bool GetValue(int n, CString& out) const;
    // The values become this one text.
    void SetValue(const CString& text);
    // The values become the list; true when it is not empty.
    bool SetValues(const IniStringList& values);
    // Replaces `out` with all values; true when there is at least one.
    bool GetValues(IniStringList& out) const;
    int ValueCount() const { return static_cast<int>(values_.size()); }

    bool GetComments(IniStringList& out) const;
    void SetComments(const IniStringList& lines);

    // Each comment line, then key=value for every value in order, each line ended by "\n".
    // False when a write fails.
    bool Write(const CString& name, FILE* stream) const;

private:
    IniStringList values_;
    IniStringList comments_;
};

// One section: its keys in name order and the comment lines before its header.
class IniSection {
public:
    using KeyMap = std::map<CString, IniKey, IniNameOrder>;

    // Access to the key of that name, inserting an empty one when there is none; true when it was
    // newly inserted. A second AddKey of the same name reaches the same key.
    bool AddKey(const CString& name, IniKey** key = nullptr);
    // True when the key exists; it is then given through `key`.
    bool FindKey(const CString& name, IniKey** key = nullptr);
    bool FindKey(const CString& name, const IniKey** key) const;
    bool HasEntry(const CString& name) const;
    // False when missing.
    bool RemoveEntry(const CString& name);
    // False when `from` is missing or `to` exists; otherwise values and comments move to `to`.
    bool RenameEntry(const CString& from, const CString& to);
    // The key names in order (the list is replaced).
    void GetKeys(IniStringList& out) const;

    bool GetComments(IniStringList& out) const;
    void SetComments(const IniStringList& lines);

    // The comment lines, "[" + name + "]", then every key in order; each line ended by "\n".
    bool Write(const CString& name, FILE* stream) const;

    const KeyMap& Keys() const { return keys_; }

private:
    KeyMap keys_;
    IniStringList comments_;
};

// Writes each line followed by "\n"; false when a write fails.
bool WriteIniLines(const IniStringList& lines, FILE* stream);
