// The settings records: one record per dialog and tool, holding the values the dialog shows when it
// opens next time. The settings store (shell/SettingsStore.h) owns one of each, creates them with
// their defaults and moves them to and from "Kestrelix.config". This header holds what every record
// is made of; the records themselves are declared beside it, one header per part of the program
// (the shell's dialogs, the font of its log view, the write, read, engineering and code-update
// tools, the regression suites). A record's number is its place in the file.
//
// Stored forms: a tick box is the control number of the box when ticked and 0 when not (any nonzero
// value ticks it again); a radio group is the control number of the chosen button. The regression
// records keep their two tick states as 0 or 1.
//
// Numbers are public fields the dialogs read and assign directly; strings are assigned through the
// record's setters and read through getters that return a copy. The members are declared in memory
// order; Store and Load always walk the fields in file order (Exchange of each record), which differs
// from the declaration order in CWriteSettings, CInquirySettings, CSpaceSettings,
// CWriteFilemarksSettings and the two regression records.
#pragma once

#include "platform/afx/core/afxarchive.h"
#include "platform/afx/core/afxstr.h"
#include "platform/afx/core/afxtypes.h"

// What every record offers the store.
class CSettingsRecord {
public:
    virtual ~CSettingsRecord() = default;
    // Write the fields in file order: 0 when written, nonzero (nothing written) on a loading stream.
    virtual int Store(CArchive& ar) = 0;
    // Read the fields in file order: 0 when read, nonzero (the record untouched) on a storing stream
    // or when no unread byte is left. A file that ends inside the record raises the archive's
    // end-of-file exception; the fields read before it keep their new values.
    virtual int Load(CArchive& ar) = 0;

protected:
    CSettingsRecord() = default;
    CSettingsRecord(const CSettingsRecord&) = default;
    CSettingsRecord& operator=(const CSettingsRecord&) = default;

    static bool CanStore(CArchive& ar) { return ar.IsStoring() != FALSE; }
    static bool CanLoad(CArchive& ar);
};

// Store and Load over the record's Exchange(f), which hands every field to f in file order.
template <class TRecord>
class CSettingsRecordT : public CSettingsRecord {
public:
    int Store(CArchive& ar) override {
        if (!CanStore(ar)) return 1;
        static_cast<TRecord*>(this)->Exchange([&ar](auto& field) { ar << field; });
        return 0;
    }
    int Load(CArchive& ar) override {
        if (!CanLoad(ar)) return 1;
        static_cast<TRecord*>(this)->Exchange([&ar](auto& field) { ar >> field; });
        return 0;
    }
};

// Declares the record's Exchange, which lists its fields in file order.
#define SETTINGS_RECORD_FIELDS(cls) \
    friend class CSettingsRecordT<cls>; \
    template <class F>              \
    void Exchange(F&& f)
