#include "zedaz/IniFile.h"

#include <string>

#include "platform/crt/convert.h"
#include "platform/crt/crt_stdio.h"
#include "platform/crt/printf.h"

IniFile TheIniFile;

namespace {

bool isTrimByte(char c) { return c == ' ' || c == '\b' || c == '\f' || c == '\t' || c == '\v'; }

// One line of a text stream, up to its line feed (which is dropped); false at the end of the file.
bool readLine(FILE* f, std::string& line) {
    line.clear();
    char chunk[512];
    bool any = false;
    while (crt::fgets(chunk, sizeof chunk, f)) {
        any = true;
        line += chunk;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return true;
        }
    }
    return any;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

void IniFile::TrimWhitespace(CString& text) {
    int first = 0, last = text.GetLength();
    while (first < last && isTrimByte(text.GetString()[first])) ++first;
    while (last > first && isTrimByte(text.GetString()[last - 1])) --last;
    if (first != 0 || last != text.GetLength()) text = text.Mid(first, last - first);
}

void IniFile::SplitList(const CString& text, IniStringList& list) {
    list.clear();
    if (text.IsEmpty()) return;
    CString piece;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text.GetString()[i];
        if (c == ListSeparator) {
            list.push_back(piece);
            piece.Empty();
        } else {
            piece += c == ListEscape ? ListSeparator : c;
        }
    }
    list.push_back(piece);
}

bool IniFile::Load(const char* path) {
    sections_.clear();
    FILE* f = crt::fopen(path, "rt");
    if (!f) return false;
    IniStringList pending;
    IniSection* current = nullptr;
    std::string raw;
    while (readLine(f, raw)) {
        CString line(raw);
        TrimWhitespace(line);
        if (line.IsEmpty()) continue;
        const char first = line.GetString()[0];
        if (first == ';') {
            pending.push_back(line);
        } else if (first == '[') {
            if (line.GetLength() > 2 && line.GetString()[line.GetLength() - 1] == ']') {
                current = &sections_[line.Mid(1, line.GetLength() - 2)];
                current->SetComments(pending);
                pending.clear();
            }
        } else if (current) {
            int eq = line.Find('=');
            if (eq < 0) continue;
            IniKey* key = nullptr;
            current->AddKey(line.Left(eq), &key);
            key->AddValue(line.Mid(eq + 1));
            if (!pending.empty()) {
                key->SetComments(pending);
                pending.clear();
            }
        }
    }
    const bool failed = crt::ferror(f) != 0;
    crt::fclose(f);
    if (failed) sections_.clear();
    return !failed && !sections_.empty();
}

bool IniFile::Save(const char* path) const {
    FILE* f = crt::fopen(path, "wt");
    if (!f) return false;
    bool ok = true;
    for (const auto& [name, section] : sections_) {
        if (!section.Write(name, f)) {
            ok = false;
            break;
        }
    }
    if (crt::fclose(f) != 0) ok = false;
    return ok;
}

bool IniFile::FindSection(const CString& name, IniSection** section) {
    auto it = sections_.find(name);
    if (it == sections_.end()) return false;
    if (section) *section = &it->second;
    return true;
}

bool IniFile::FindSection(const CString& name, const IniSection** section) const {
    auto it = sections_.find(name);
    if (it == sections_.end()) return false;
    if (section) *section = &it->second;
    return true;
}

bool IniFile::HasSection(const CString& name) const { return sections_.count(name) != 0; }

const IniKey* IniFile::findKey(const CString& section, const CString& key) const {
    auto it = sections_.find(section);
    const IniKey* k = nullptr;
    if (it == sections_.end() || !it->second.FindKey(key, &k)) return nullptr;
    return k;
}

IniKey& IniFile::keyFor(const CString& section, const CString& key) {
    IniKey* k = nullptr;
    sections_[section].AddKey(key, &k);
    return *k;
}

bool IniFile::HasKey(const CString& section, const CString& key) const { return findKey(section, key) != nullptr; }

bool IniFile::GetString(const CString& section, const CString& key, CString& value) const {
    const IniKey* k = findKey(section, key);
    if (!k) return false;
    CString first;
    k->GetValue(0, first);  // a key always has its first value; an empty text otherwise
    value = first;
    return true;
}

bool IniFile::GetBool(const CString& section, const CString& key, BYTE& value) const {
    CString text;
    if (!GetString(section, key, text)) return false;
    value = text == "T" ? 1 : 0;
    return true;
}

bool IniFile::GetLong(const CString& section, const CString& key, LONG& value) const {
    CString text;
    if (!GetString(section, key, text)) return false;
    value = crt::strtol(text, nullptr, 0);
    return true;
}

bool IniFile::GetInt(const CString& section, const CString& key, DWORD& value) const {
    CString text;
    if (!GetString(section, key, text)) return false;
    value = crt::strtoul(text, nullptr, 0);
    return true;
}

bool IniFile::GetDouble(const CString& section, const CString& key, double& value) const {
    CString text;
    if (!GetString(section, key, text)) return false;
    value = crt::atof(text);
    return true;
}

bool IniFile::GetList(const CString& section, const CString& key, IniStringList& list) const {
    CString text;
    if (!GetString(section, key, text)) return false;
    SplitList(text, list);
    return true;
}

bool IniFile::GetValues(const CString& section, const CString& key, IniStringList& list) const {
    const IniKey* k = findKey(section, key);
    if (!k) return false;
    k->GetValues(list);
    return true;
}

bool IniFile::GetBinary(const CString& section, const CString& key, std::vector<BYTE>& bytes) const {
    IniStringList values;
    if (!GetValues(section, key, values)) return false;
    bytes.clear();
    for (const CString& v : values) {
        // A last unpaired digit of a value is dropped.
        for (int i = 0; i + 1 < v.GetLength(); i += 2)
            bytes.push_back(static_cast<BYTE>(hexDigit(v.GetString()[i]) << 4 | hexDigit(v.GetString()[i + 1])));
    }
    return true;
}

bool IniFile::GetKeys(const CString& section, IniStringList& list) const {
    list.clear();
    const IniSection* s = nullptr;
    if (!FindSection(section, &s)) return false;
    s->GetKeys(list);
    return true;
}

bool IniFile::GetSections(IniStringList& list) const {
    list.clear();
    for (const auto& [name, section] : sections_) list.push_back(name);
    return !list.empty();
}

bool IniFile::GetSectionComments(const CString& section, IniStringList& lines) const {
    const IniSection* s = nullptr;
    if (!FindSection(section, &s)) return false;
    return s->GetComments(lines);
}

bool IniFile::GetKeyComments(const CString& section, const CString& key, IniStringList& lines) const {
    const IniKey* k = findKey(section, key);
    return k && k->GetComments(lines);
}

bool IniFile::AddSection(const CString& name) { return sections_.try_emplace(name).second; }

void IniFile::SetString(const CString& section, const CString& key, const CString& value) {
    keyFor(section, key).SetValue(value);
}

void IniFile::SetBool(const CString& section, const CString& key, bool value) {
    SetString(section, key, value ? "T" : "F");
}

void IniFile::SetLong(const CString& section, const CString& key, LONG value) {
    SetString(section, key, CString(crt::format("%ld", value)));
}

void IniFile::SetInt(const CString& section, const CString& key, DWORD value) {
    SetString(section, key, CString(crt::format("%lu", value)));
}

void IniFile::SetDouble(const CString& section, const CString& key, double value) {
    SetString(section, key, CString(crt::format("%g", value)));
}

void IniFile::SetList(const CString& section, const CString& key, const IniStringList& list) {
    CString joined;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) joined += ListSeparator;
        CString element = list[i];
        element.Replace(ListSeparator, ListEscape);
        joined += element;
    }
    SetString(section, key, joined);
}

void IniFile::SetValues(const CString& section, const CString& key, const IniStringList& values) {
    keyFor(section, key).SetValues(values);
}

void IniFile::SetBinary(const CString& section, const CString& key, const BYTE* bytes, DWORD length) {
    static const char kDigits[] = "0123456789ABCDEF";
    IniStringList values;
    CString digits;
    for (DWORD i = 0; i < length; ++i) {
        digits += kDigits[bytes[i] >> 4];
        digits += kDigits[bytes[i] & 0x0F];
        if (digits.GetLength() == 200) {
            values.push_back(digits);
            digits.Empty();
        }
    }
    if (!digits.IsEmpty()) values.push_back(digits);
    keyFor(section, key).SetValues(values);
}

bool IniFile::SetSectionComments(const CString& section, const IniStringList& lines) {
    IniSection* s = nullptr;
    if (!FindSection(section, &s)) return false;
    s->SetComments(lines);
    return true;
}

bool IniFile::SetKeyComments(const CString& section, const CString& key, const IniStringList& lines) {
    IniSection* s = nullptr;
    IniKey* k = nullptr;
    if (!FindSection(section, &s) || !s->FindKey(key, &k)) return false;
    k->SetComments(lines);
    return true;
}

bool IniFile::RemoveSection(const CString& name) { return sections_.erase(name) != 0; }

bool IniFile::RemoveKey(const CString& section, const CString& key) {
    IniSection* s = nullptr;
    return FindSection(section, &s) && s->RemoveEntry(key);
}

bool IniFile::RenameSection(const CString& from, const CString& to) {
    auto it = sections_.find(from);
    if (it == sections_.end() || sections_.count(to) != 0) return false;
    IniSection moved = std::move(it->second);
    sections_.erase(it);
    sections_.emplace(to, std::move(moved));
    return true;
}

bool IniFile::RenameKey(const CString& section, const CString& from, const CString& to) {
    IniSection* s = nullptr;
    return FindSection(section, &s) && s->RenameEntry(from, to);
}

bool IniFile::Merge(const IniFile& other, bool overwrite) {
    for (const auto& [sectionName, section] : other.sections_) {
        for (const auto& [keyName, key] : section.Keys()) {
            IniStringList values;
            if (!key.GetValues(values)) return false;
            if (!overwrite && HasKey(sectionName, keyName)) continue;
            SetValues(sectionName, keyName, values);
        }
    }
    return true;
}
