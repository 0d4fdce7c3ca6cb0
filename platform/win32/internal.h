// Small helpers shared by the sources of platform/win32 (not for code above the layer).
#pragma once

#include <strings.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pf::win32::detail {

// The non-empty parts of `s` between the separators.
inline std::vector<std::string> splitAt(std::string_view s, char separator) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(separator, i);
        if (j == std::string_view::npos) j = s.size();
        if (j > i) parts.emplace_back(s.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

inline bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Replaces the entry of the same name (ignoring case) or appends the new one.
template <class T, class Name>
void putByName(std::vector<T>& list, const T& item, Name name) {
    for (auto& x : list) {
        if (sameName(name(x), name(item))) {
            x = item;
            return;
        }
    }
    list.push_back(item);
}

// Data linked into the program by static registration objects: filled before main() runs, read
// by every context made afterwards (like resources compiled into a program file).
template <class T>
class LinkedTable {
public:
    static LinkedTable& instance() {
        static auto* t = new LinkedTable;  // never destroyed: static objects may register late
        return *t;
    }
    void add(T item) {
        std::lock_guard<std::mutex> g(m_);
        items_.push_back(std::move(item));
    }
    std::vector<T> all() const {
        std::lock_guard<std::mutex> g(m_);
        return items_;
    }

private:
    mutable std::mutex m_;
    std::vector<T> items_;
};

}  // namespace pf::win32::detail
