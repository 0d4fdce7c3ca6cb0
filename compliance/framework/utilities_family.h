// The drive-family subclasses of the utility object and the sense checker. The compliance tests of a
// family delete the objects their command-test base created and put these in their place, so that
// every inherited sub-test runs against the family's waits, media, log pages, attribute table and
// sense layout.
//
//   VRK-M2: utilitiesM2 and reqSenseCheckM2 change nothing.
//   VRK-P3: utilitiesHvrk (no operation-in-progress phase in its waits, its own media prompts and
//           medium check, no compression log page, the 40-attribute table) and reqSenseCheckHvrk
//           (additional sense length 0x18); attrListSizer sizes attribute lists over that table.
#pragma once

#include "compliance/framework/req_sense_check.h"
#include "compliance/framework/utilities.h"

class utilitiesM2 : public utilities {
public:
    utilitiesM2() = default;
    ~utilitiesM2() override = default;
};

class reqSenseCheckM2 : public reqSenseCheck {
public:
    reqSenseCheckM2() = default;
    ~reqSenseCheckM2() override = default;
};

class reqSenseCheckHvrk : public reqSenseCheck {
public:
    reqSenseCheckHvrk() = default;
    ~reqSenseCheckHvrk() override = default;
    // The base check with additional sense length 0x18.
    i16 CheckSenseFields(ui8 senseKey, ui16 ascAscq, i16 deferred) override;
};

class utilitiesHvrk : public utilities {
public:
    // The base object with a reqSenseCheckHvrk in senseCheck.
    utilitiesHvrk();
    ~utilitiesHvrk() override = default;

    i16 WaitNonMediaReady(ui32 timeoutMs, i16 heading) override;
    // Media selectors 1 (a written VRK-P3 medium), 30001 (degaussed), 30002 (the same medium again);
    // any other shows the operator that the selector is unknown and fails.
    i16 WaitMediaReady(ui32 timeoutMs, i16 heading, ui32 media) override;
    // Pages 2 and 3 only (no data-compression page).
    i16 SetAllPcsNonDefault() override;
    // Selector 30001: a degaussed HVRK3 medium, which must read as blank; any other is not checked.
    i16 VerifyMediaDensity(ui32 timeoutMs, ui32 media) override;
    ui32 NextAttributeId(ui32 id) override;
    const AttributeDesc* GetAttributeDesc(ui32 id) override;
    bool IsKnownAttribute(ui32 id) override;
    const ui8* FindAttribute(ui16 index, const ui8* list, ui32 listSize) override;
    using utilities::FindAttribute;

protected:
    static MediaPrompt HvrkPrompt(ui32 media);
};

// The expected size of a READ ATTRIBUTE list over the VRK-P3 table, from an identifier to the end.
class attrListSizer {
public:
    // The owner is not owned; it must outlive the sizer.
    explicit attrListSizer(utilities* owner) : owner(owner) {}
    virtual ~attrListSizer() = default;

    // As utilities::AccumulateAttribute, with the VRK-P3 identifiers in the first step: a caller
    // starts with 0, 0 and *first = 0x10000.
    virtual ui32 SumLengths(ui32 id, ui32* total, ui16* count, ui32* first);

    utilities* owner;
};
