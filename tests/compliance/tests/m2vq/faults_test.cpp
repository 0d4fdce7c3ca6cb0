// The VQ layers' sub-tests against faulty drives of the VQ personality: each fault (a profile value
// of another personality, a drive-side answer in front of the model, a changed validation file or
// cartridge) fails its sub-test, run alone as a runner runs one number, with the sub-test's lines.
#include <memory>

#include "tests/compliance/tests/m2vq/vq_rows.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using namespace vrktest;
using Lines = std::vector<std::string>;

// A command whose CDB the predicate picks ends in CHECK CONDITION with this sense, unseen by the
// model.
std::function<RecordingDrive::Answer(RecordingDrive&)> RefusedWhen(std::function<bool(const sim::ScsiRequest&)> pick,
                                                                   uint8_t key, uint8_t asc, uint8_t ascq) {
    return [=](RecordingDrive&) -> RecordingDrive::Answer {
        return [=](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (!pick(r)) return false;
            res = CheckResult(key, asc, ascq);
            return true;
        };
    };
}

// The text of attribute 0x0005 (its 8 bytes) made another maker's in an attribute list read with
// the vendor-specific command.
void otherManufacturer(const sim::ScsiRequest& r, sim::ScsiResult& res) {
    uint32_t at = 4;
    while (at + 5 <= res.transferred) {
        const uint16_t id = static_cast<uint16_t>(r.data[at] << 8 | r.data[at + 1]);
        const uint16_t len = static_cast<uint16_t>(r.data[at + 3] << 8 | r.data[at + 4]);
        if (id == 0x0005 && at + 5u + len <= res.transferred) std::fill(r.data + at + 5, r.data + at + 5 + len, 'X');
        at += 5u + len;
    }
}

template <class F>
ObjectRun With(ObjectRun row, F change) {
    change(row);
    return row;
}

ObjectRun Fault(std::string name, std::function<ComplianceTest*()> make, bool sata, ui16 index, std::string fault,
                Lines lines) {
    ObjectRun row = VqAlone(std::move(name), std::move(make), sata, index, Verdict::Fail, std::move(lines));
    row.name += "_" + fault;
    return row;
}

#define VQ_SCSI(Stem) #Stem "M2ScsiVq", Make<Stem##M2ScsiVq>, false
#define VQ_SATA(Stem) #Stem "M2SataVq", Make<Stem##M2SataVq>, true

const ObjectRun kFaultRuns[] = {
    // Only the bus reset's unit attention after a reset: no medium change reported after it.
    With(Fault(VQ_SCSI(Tur), 5, "noSecondAttention",
               {" - One more UA must be reported", " - Second UA is not bus reset related",
                " - Failed validation of unit attention initiators test"}),
         [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.resetReportsMediumChange = false; }; }),
    // A reset that never ends: the poll gives up after 300 s of the platform clock.
    With(Fault(VQ_SCSI(Tur), 5, "busyForever",
               {" - Drive is busy for longer than: 300 s.", " - Failed validation of unit attention initiators test"}),
         [](ObjectRun& r) {
             r.answer = BusyAfterReset();
             r.absentLines = {" - One more UA must be reported"};
         }),
    // The unload accepted while removal is prevented (the KRT drive's rule).
    With(Fault(VQ_SCSI(Medrmv), 6, "unloadAccepted",
               {" - Trying to remove media...please wait...", " - Failed validation of prevent bit test"}),
         [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.preventStopsUnload = false; }; }),
    // The device configuration page's byte 10 reported changeable in its cleaning-check bits (KRT).
    With(Fault(VQ_SCSI(Modesense), 10, "mask03",
               {" - Get changeable values on device config. page", " - Read buffer byte #22(0x0016) != 0x00",
                " - Failed validation of PC field (CDB-6) test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x1A, 0x00, 0x50}, [](const sim::ScsiRequest& q, sim::ScsiResult&) {
                 if (q.transferLength > 22) q.data[22] = 0x03;
             });
         }),
    // No peripheral device page: its changeable values refused.
    With(Fault(VQ_SCSI(Modesense), 11, "noPage09",
               {" - Get changeable values on peripheral dev. page", " - Failed validation of PC field (CDB-10) test"}),
         [](ObjectRun& r) {
             r.answer = CheckOn({0x5A, 0x00, 0x49}, 0x05, 0x24, 0x00);
             r.absentLines = {" - Get changeable values on control mode page"};
         }),
    With(Fault(VQ_SCSI(Modesel), 12, "noPage09",
               {" - Get current values on periph. dev. page", " - Failed validation of param. list len. (CDB-6) test"}),
         [](ObjectRun& r) {
             r.answer = CheckOn({0x1A, 0x00, 0x09}, 0x05, 0x24, 0x00);
         }),
    // A LOG SELECT of the whole 176-byte error counter page refused as an invalid field.
    With(Fault(VQ_SCSI(Logsel), 6, "list176Refused",
               {" - Failed setting all PC's to non-default values", " - Failed validation of PCR bit test"}),
         [](ObjectRun& r) {
             r.answer = RefusedWhen(
                 [](const sim::ScsiRequest& q) { return q.cdb[0] == 0x4C && q.cdb[7] == 0x00 && q.cdb[8] == 0xB0; },
                 0x05, 0x24, 0x00);
         }),
    // LOG SENSE of the write error counter page from pointer 0x0006 moving 126 bytes of 124.
    With(Fault(VQ_SCSI(Logsense), 11, "pointer6Returns126",
               {" - Issue cmd with param ptr = 0x0006", " - Receive 126 bytes, and expected 124 bytes",
                " - Failed validation of allocation length test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x4D, 0x00, 0x02}, [](const sim::ScsiRequest& q, sim::ScsiResult& res) {
                 const uint16_t pointer = static_cast<uint16_t>(q.cdb[5] << 8 | q.cdb[6]);
                 const uint16_t allocation = static_cast<uint16_t>(q.cdb[7] << 8 | q.cdb[8]);
                 if (pointer == 0x0006 && allocation >= 126) res.transferred = 126;
             });
         }),
    // The validation file's vendor text without its pad, and a number that is no number.
    With(Fault(VQ_SATA(Inquiry), 10, "vendorUnpadded",
               {" - Validating vendor ID = MORVALE", " - Drive is reporting = MORVALE ",
                " - Failed validation of default response test"}),
         [](ObjectRun& r) { r.validationLines = {"VENDER_ID:\"MORVALE\""}; }),
    With(Fault(VQ_SATA(Inquiry), 10, "familyNotANumber",
               {" - Validation file value is not a hexadecimal number: N/A",
                " - Failed validation of default response test"}),
         [](ObjectRun& r) { r.validationLines = {"PROD_FAMILY:\"N/A\""}; }),
    // READ ATTRIBUTE reported as supported in the command support data.
    With(Fault(VQ_SATA(Inquiry), 25, "readAttributeReported",
               {" - This command 0x8C is not supported", " - Validating byte #1 = 0x01", " - Drive is reporting = 0x03",
                " - Failed validation of CMDDT bit test"}),
         [](ObjectRun& r) {
             r.answer = PatchedReply({0x12, 0x02, 0x8C}, [](const sim::ScsiRequest& q, sim::ScsiResult& res) {
                 if (res.status == sim::status::kGood && res.transferred > 1) q.data[1] = 0x03;
             });
         }),
    // A reserved bit of TEST UNIT READY taken over the SATA bridge.
    With(Fault(VQ_SATA(Tur), 2, "reservedBitTaken", {" - Failed validation of reserved fields test; byte #1"}),
         [](ObjectRun& r) { r.tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x00); }; }),
    // Flag and link refused over the bridge: the dump, and no failure line.
    With(Fault(VQ_SATA(Tur), 4, "flagLinkRefused",
               {" - The flag and link bits should be ignored", " ---------------- Processing Failed Test"}),
         [](ObjectRun& r) {
             r.tweak = [](sim::Profile& p) { p.controlRejectMask = 0x03; };
             r.absentLines = {" - Failed validation of flag & link bits test",
                              " - Passed validation of flag & link bits test"};
         }),
    // The echo buffer kept over a reset: its first read after it answered GOOD.
    With(Fault(VQ_SATA(Readbuf), 12, "echoKeptOverReset",
               {" - Issueing ECHO BUFFER mode should be rejected", " - Failed validation of echo buffer mode test"}),
         [](ObjectRun& r) {
             r.answer = [](RecordingDrive&) -> RecordingDrive::Answer {
                 auto armed = std::make_shared<bool>(false);
                 return [armed](const sim::ScsiRequest& q, sim::ScsiResult& res) {
                     if (q.cdb[0] == 0x1D) *armed = true;  // the tester's reset is a SEND DIAGNOSTIC
                     if (!*armed || q.cdb[0] != 0x3C || (q.cdb[1] & 0x1F) != 0x0A) return false;
                     *armed = false;
                     res = sim::ScsiResult{};
                     return true;
                 };
             };
         }),
    // The immediate REWIND held for 1.3 s.
    With(Fault(VQ_SATA(Rewind), 6, "lateImmediateRewind",
               {" - Drive did not reply immediately, 1 second(s)", " - Failed validation of immediate bit test"}),
         [](ObjectRun& r) { r.answer = DelayedOn({0x01, 0x01}, 1300); }),
    // A cartridge with 0.99 MB between early warning and the physical end.
    With(Fault(VQ_SATA(System), 3, "shortEarlyWarning",
               {" - Capacity past logical EOT required >= 1.0 Mbytes", " - Failed write tape with 128K block data test"}),
         [](ObjectRun& r) {
             r.cartridge = [](sim::CartridgeSpec& c) {
                 TwoGigabytes(c);
                 c.earlyWarningMargin = 1038090;  // 0.99 MB
             };
             r.maxTransfer = 0x20000;
         }),
    // Another maker's text in attribute 0x0005 of a degaussed cartridge.
    With(Fault(VQ_SATA(Misc), 110, "noMorvale",
               {" - Comparing string to: \"MORVALE \"", " - Failed validation device attribute test"}),
         [](ObjectRun& r) { r.answer = PatchedReply({0xCC}, otherManufacturer); }),
};

#undef VQ_SCSI
#undef VQ_SATA

VRK_OBJECT_RUNS(VqFaults, kFaultRuns);

}  // namespace
