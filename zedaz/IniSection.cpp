#include "zedaz/IniSection.h"

#include <algorithm>
#include <cstring>

#include "platform/crt/crt_stdio.h"

bool IniNameOrder::operator()(const CString& a, const CString& b) const {
    const size_t la = static_cast<size_t>(a.GetLength()), lb = static_cast<size_t>(b.GetLength());
    int c = std::memcmp(a.GetString(), b.GetString(), std::min(la, lb));  // memcmp compares unsigned bytes
    return c != 0 ? c < 0 : la < lb;
}

bool WriteIniLines(const IniStringList& lines, FILE* stream) {
    for (const CString& line : lines) {
        if (crt::fputs(line, stream) < 0 || crt::fputs("\n", stream) < 0) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

void IniKey::AddValue(const CString& text) { values_.push_back(text); }

bool IniKey::GetValue(int n, CString& out) const {
    if (n < 0 || n >= ValueCount()) return false;
    out = values_[static_cast<size_t>(n)];
    return true;
}

void IniKey::SetValue(const CString& text) { values_.assign(1, text); }

bool IniKey::SetValues(const IniStringList& values) {
    values_ = values;
    return !values_.empty();
}

bool IniKey::GetValues(IniStringList& out) const {
    out = values_;
    return !out.empty();
}

bool IniKey::GetComments(IniStringList& out) const {
    out = comments_;
    return !out.empty();
}

void IniKey::SetComments(const IniStringList& lines) { comments_ = lines; }

bool IniKey::Write(const CString& name, FILE* stream) const {
    if (!WriteIniLines(comments_, stream)) return false;
    for (const CString& v : values_) {
        if (crt::fputs(name, stream) < 0 || crt::fputs("=", stream) < 0 || crt::fputs(v, stream) < 0 ||
            crt::fputs("\n", stream) < 0)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

bool IniSection::AddKey(const CString& name, IniKey** key) {
    auto [it, inserted] = keys_.try_emplace(name);
    if (key) *key = &it->second;
    return inserted;
}

bool IniSection::FindKey(const CString& name, IniKey** key) {
    auto it = keys_.find(name);
    if (it == keys_.end()) return false;
    if (key) *key = &it->second;
    return true;
}

bool IniSection::FindKey(const CString& name, const IniKey** key) const {
    auto it = keys_.find(name);
    if (it == keys_.end()) return false;
    if (key) *key = &it->second;
    return true;
}

bool IniSection::HasEntry(const CString& name) const { return keys_.count(name) != 0; }

bool IniSection::RemoveEntry(const CString& name) { return keys_.erase(name) != 0; }

bool IniSection::RenameEntry(const CString& from, const CString& to) {
    auto it = keys_.find(from);
    if (it == keys_.end() || keys_.count(to) != 0) return false;
    IniKey moved = std::move(it->second);
    keys_.erase(it);
    keys_.emplace(to, std::move(moved));
    return true;
}

void IniSection::GetKeys(IniStringList& out) const {
    out.clear();
    for (const auto& [name, key] : keys_) out.push_back(name);
}

bool IniSection::GetComments(IniStringList& out) const {
    out = comments_;
    return !out.empty();
}

void IniSection::SetComments(const IniStringList& lines) { comments_ = lines; }

bool IniSection::Write(const CString& name, FILE* stream) const {
    if (!WriteIniLines(comments_, stream)) return false;
    if (crt::fputs("[", stream) < 0 || crt::fputs(name, stream) < 0 || crt::fputs("]\n", stream) < 0) return false;
    for (const auto& [keyName, key] : keys_) {
        if (!key.Write(keyName, stream)) return false;
    }
    return true;
}
