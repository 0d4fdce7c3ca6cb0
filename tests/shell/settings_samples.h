// Shared material of the settings tests: the file's bytes as the field tables give them, written
// here by hand and never by the code under test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/SettingsStore.h"

namespace settingstest {

using Bytes = std::vector<BYTE>;

// Little-endian integers and short strings (one length byte), as the settings file holds them.
class ByteWriter {
public:
    ByteWriter& i32(long long v);
    ByteWriter& u8(int v);
    ByteWriter& str(const std::string& s);  // shorter than 255 characters
    ByteWriter& raw(const Bytes& b);
    const Bytes& bytes() const { return b_; }

private:
    Bytes b_;
};

// Assigns a record's fields (assign) or checks that they hold the same values (check). `text`, when
// given, makes the string a field gets of the sample's string; str() counts the fields it is given.
class Probe {
public:
    enum Mode { assign, check };
    using Text = std::function<std::string(const char* sample)>;
    explicit Probe(Mode m, Text text = {}) : mode_(m), text_(std::move(text)) {}
    template <class T>
    void num(T& field, long long value) {
        if (mode_ == assign) field = static_cast<T>(value);
        else EXPECT_EQ(field, static_cast<T>(value));
    }
    void str(const std::function<CString()>& get, const std::function<void(const CString&)>& set, const char* value);
    int strings() const { return strings_; }

private:
    Mode mode_;
    Text text_;
    int strings_ = 0;
};

// One record with a value other than its default in every field (where the record lets a field be
// assigned without a window), and the bytes those values give in the file.
struct RecordSample {
    int number;  // 1 to 35, the file order
    const char* name;
    std::function<void(CSettingsStore&, Probe&)> fields;
    Bytes bytes;
};

const std::vector<RecordSample>& recordSamples();
Bytes versionBytes();
// The version and the sample records 1..count.
Bytes sampleImage(int count = CSettingsStore::kRecordCount);

// The annotated golden file of the defaults, split into the version and the 35 records.
struct Golden {
    Bytes version;
    std::vector<Bytes> records;
    Bytes whole() const;
    // The bytes of records from..35 (from is 1-based).
    Bytes tail(int from) const;
};
const Golden& goldenDefaults();

// What a file holds after writing `fresh` over `old` without truncating.
Bytes overwrite(const Bytes& old, const Bytes& fresh);

Bytes concat(std::initializer_list<Bytes> parts);
Bytes prefix(const Bytes& b, size_t n);

// A record's Store and Load through an archive over memory (Load returns the record's result).
Bytes storeRecord(CSettingsRecord& record);
int loadRecord(CSettingsRecord& record, const Bytes& bytes);

// Notes the largest single allocation of the program while it lives (one at a time).
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    size_t largest() const;
};

}  // namespace settingstest
