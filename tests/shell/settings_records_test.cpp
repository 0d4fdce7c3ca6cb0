// The settings records: each record's file form with its defaults and with other values, and the
// results of Store and Load.
#include <gtest/gtest.h>

#include <functional>

#include "shell/SettingsStore.h"
#include "shell/settings/font.h"
#include "shell/settings/shell_dialogs.h"
#include "shell/settings/suites.h"
#include "tests/shell/settings_samples.h"

using namespace settingstest;

namespace {

// Record numbers start at 1, as in the golden file, while Records() is indexed from 0: record 35
// is element 34. The number must be at least 1.
CSettingsRecord& recordOf(CSettingsStore& s, int number) { return *s.Records()[static_cast<size_t>(number - 1)]; }

TEST(SettingsRecords, DefaultsHaveTheFileFormOfTheGoldenFile) {
    const Golden& g = goldenDefaults();
    // A fatal check, because the loop below indexes the list up to element 34.
    ASSERT_EQ(g.records.size(), 35u);
    CSettingsStore s;
    for (int n = 1; n <= 35; ++n) EXPECT_EQ(storeRecord(recordOf(s, n)), g.records[static_cast<size_t>(n - 1)]) << "record " << n;
}

TEST(SettingsRecords, EveryFieldGoesToItsPlaceAndComesBack) {
    ASSERT_EQ(recordSamples().size(), 35u);
    for (const auto& sample : recordSamples()) {
        SCOPED_TRACE(sample.name);
        // Values assigned by name reach the file at the field table's places...
        CSettingsStore written;
        // The same sample function serves twice: with an assigning probe it sets the fields, with
        // a checking probe it compares them.
        Probe assign(Probe::assign);
        sample.fields(written, assign);
        EXPECT_EQ(storeRecord(recordOf(written, sample.number)), sample.bytes);

        // ...and the same bytes read into a fresh record give the same values by name.
        CSettingsStore read;
        EXPECT_EQ(loadRecord(recordOf(read, sample.number), sample.bytes), 0);
        Probe check(Probe::check);
        sample.fields(read, check);
        // Storing once more shows that what was read also goes back out byte for byte.
        EXPECT_EQ(storeRecord(recordOf(read, sample.number)), sample.bytes);
    }
}

TEST(SettingsRecords, WrongDirectionOrNothingLeftTransfersNothing) {
    for (const auto& sample : recordSamples()) {
        SCOPED_TRACE(sample.name);
        CSettingsStore s;
        Probe assign(Probe::assign);
        // Sample values are put in first, so that a transfer that changed a field would show in
        // the last check.
        sample.fields(s, assign);
        CSettingsRecord& r = recordOf(s, sample.number);

        CMemFile out;
        {
            // The archive ends with this block, which flushes its buffer, so a byte written by
            // mistake would be in the file when Data() is read.
            CArchive ar(&out, CArchive::store);
            EXPECT_NE(r.Load(ar), 0) << "Load on a storing stream";
        }
        EXPECT_TRUE(out.Data().empty());

        // CMemFile wants a writable buffer, hence the copy of the constant sample.
        Bytes some = sample.bytes;
        CMemFile in(some.data(), static_cast<UINT>(some.size()));
        {
            CArchive ar(&in, CArchive::load);
            EXPECT_NE(r.Store(ar), 0) << "Store on a loading stream";
        }

        // A stream with no unread byte leaves the record as it was.
        EXPECT_NE(loadRecord(r, Bytes{}), 0);
        Probe check(Probe::check);
        // One check covers all three refused transfers.
        sample.fields(s, check);
    }
}

TEST(SettingsRecords, FontFaceComesFromTheFile) {
    // In the file this is 19 bytes: the length 0E, 14 characters, then 0E 00 00 00 for the size.
    Bytes bytes = ByteWriter().str("Lucida Console").i32(14).bytes();
    CFontSettings font;
    EXPECT_EQ(font.GetFontFace(), "Courier New");
    EXPECT_EQ(font.GetFontSize(), 11);
    EXPECT_EQ(loadRecord(font, bytes), 0);
    EXPECT_EQ(font.GetFontFace(), "Lucida Console");
    EXPECT_EQ(font.GetFontSize(), 14);
    EXPECT_EQ(storeRecord(font), bytes);
}

TEST(SettingsRecords, RegressionRecordsHaveAGetterAndSetterPerField) {
    CSettingsStore s;
    struct Row {
        CRegressionSettings* r;
        const char* defaultFolder;
    } rows[] = {{s.m_pTqRegressionSettings, CTqRegressionSettings::kDefaultValidationFolder},
                {s.m_pHvrkRegressionSettings, CHvrkRegressionSettings::kDefaultValidationFolder}};
    // Both records are used through their common base class, so one set of checks serves the two.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.defaultFolder);
        CRegressionSettings& r = *row.r;
        EXPECT_EQ(r.GetValidationFolder(), row.defaultFolder);
        // The OR of the five values is 0 only when each of them is 0.
        EXPECT_EQ(r.GetSelection() | r.GetSubTestIndex() | r.GetPersonality() | r.GetLoop() | r.GetVerbose(), 0);

        CString folder = "D:\\vals";
        r.SetValidationFolder(folder);
        folder = "changed afterwards";  // the setter keeps its own copy
        EXPECT_EQ(r.GetValidationFolder(), "D:\\vals");
        r.SetValidationFolder("");
        // An empty folder is kept as it is and does not bring the default back.
        EXPECT_EQ(r.GetValidationFolder(), "");

        r.SetSelection(34);
        // A negative index passes through the setter unchanged.
        r.SetSubTestIndex(-3);
        r.SetPersonality(4);
        r.SetLoop(1);
        r.SetVerbose(1);
        EXPECT_EQ(r.m_nSelection, 34);
        EXPECT_EQ(r.m_nSubTestIndex, -3);
        EXPECT_EQ(r.m_nPersonality, 4);
        EXPECT_EQ(r.GetLoop(), 1);
        EXPECT_EQ(r.GetVerbose(), 1);
    }
    // Since the two defaults differ in content, a record that used the other's folder would have
    // failed above.
    EXPECT_STRNE(CTqRegressionSettings::kDefaultValidationFolder, CHvrkRegressionSettings::kDefaultValidationFolder);
}

// MFC throws its exceptions by pointer, so the handler has to release the object with Delete().
// Returns false when fn ends normally; an exception of another type passes through to the test.
bool refused(const std::function<void()>& fn) {
    try {
        fn();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(SettingsRecords, CustomCdbTextsOutsideTheListAreRefused) {
    CCustomCdbSettings r;
    // 15 and 63 are the last valid indexes of the 16 CDB texts and the 64 data texts.
    EXPECT_EQ(r.GetCdbText(15), "00");
    EXPECT_EQ(r.GetDataText(63), "00");
    // The nearest indexes outside 0 to 15, one on each side, for the getter and the setter.
    for (int bad : {-1, 16}) {
        EXPECT_TRUE(refused([&] { r.GetCdbText(bad); })) << bad;
        EXPECT_TRUE(refused([&] { r.SetCdbText(bad, "12"); })) << bad;
    }
    for (int bad : {-1, 64}) {
        EXPECT_TRUE(refused([&] { r.GetDataText(bad); })) << bad;
        EXPECT_TRUE(refused([&] { r.SetDataText(bad, "12"); })) << bad;
    }
}

}  // namespace
