#include "compliance/framework/utilities_family.h"

#include "compliance/framework/utilities_attributes.h"
#include "compliance/framework/utilities_internal.h"

using namespace zedaz::util;

i16 reqSenseCheckHvrk::CheckSenseFields(ui8 senseKey, ui16 ascAscq, i16 deferred) {
    return CheckSenseFieldsWith(senseKey, ascAscq, deferred, 0x18);
}

utilitiesHvrk::utilitiesHvrk() {
    delete senseCheck;
    senseCheck = new reqSenseCheckHvrk;
}

i16 utilitiesHvrk::WaitNonMediaReady(ui32 timeoutMs, i16 heading) {
    WaitStyle style;
    style.operationInProgress = false;
    return WaitNonMediaReadyAs(timeoutMs, heading, style);
}

utilities::MediaPrompt utilitiesHvrk::HvrkPrompt(ui32 media) {
    static const MediaRow kRows[] = {
        {1, kFollowing, "HVRK3", "VRK-P3", "n/a", "\"VRK-P3 Written\""},
        {30001, kFollowing, "HVRK3", "VRK-P3", "Degaussed", "\"Degaussable\""},
        {30002, kSameMedia, "Don't Care", "Don't Care", "n/a", "n/a"},
    };
    for (const MediaRow& row : kRows)
        if (row.media == media) return RowPrompt(row, " - ", "\t\t", "\t\t");
    MediaPrompt unknown;
    unknown.show = true;
    unknown.fails = true;
    unknown.logLines.push_back(" - Did you add a new media type? Include it in utilitiesHvrk\n");
    unknown.boxText = "Did you add a new media type?  Include it in utilitiesHvrk\n";
    return unknown;
}

i16 utilitiesHvrk::WaitMediaReady(ui32 timeoutMs, i16 heading, ui32 media) {
    WaitStyle style;
    style.operationInProgress = false;
    style.initiatorLine = " - Setup default xfers for initiator #%d";
    return WaitMediaReadyAs(timeoutMs, heading, media, style, &utilitiesHvrk::HvrkPrompt, true, kMediaTexts);
}

i16 utilitiesHvrk::SetAllPcsNonDefault() { return SetPcsNonDefault(false); }

i16 utilitiesHvrk::VerifyMediaDensity(ui32, ui32 media) {
    return guarded(
        this,
        [&] {
            LogSettings();
            dmarst("A");
            if (get_g_info("lun") != 0) return;
            mustPass(GetModePage6(0, 0, 255));
            if (media != 30001) {
                log_msg(" - Dont' care about tape type and density format");
                return;
            }
            log_msg(" - Verifying HVRK3 degaussed media/HVRK3 density");
            checkMediumAndDensity(0x91, {0x4B});
            SetCmdOptions("LOGC", "LOGC", 1, 60, 2, 0);
            log_msg(" - A degaussed tape should be blank; read EOD");
            set_fixed(0);
            mustPass(read6(0x10000));
            LogSettings();
            mustPass(senseCheck->FetchSense());
            mustPass(senseCheck->CheckSenseFields(8, 0x0005, 0));  // BLANK CHECK, END-OF-DATA DETECTED
        },
        " - Passed verifying proper media and media format", nullptr);
}

ui32 utilitiesHvrk::NextAttributeId(ui32 id) { return zedaz::attributes::kHvrk.next(id); }

const AttributeDesc* utilitiesHvrk::GetAttributeDesc(ui32 id) { return zedaz::attributes::kHvrk.find(id); }

bool utilitiesHvrk::IsKnownAttribute(ui32 id) { return zedaz::attributes::kHvrk.find(id) != nullptr; }

const ui8* utilitiesHvrk::FindAttribute(ui16 index, const ui8* list, ui32 listSize) {
    return utilities::FindAttribute(index, list, listSize);
}

ui32 attrListSizer::SumLengths(ui32 id, ui32* total, ui16* count, ui32* first) {
    return zedaz::attributes::accumulate(*owner, zedaz::attributes::kHvrk, id, total, count, first);
}
