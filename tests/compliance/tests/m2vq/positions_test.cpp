// The positions the VQ SATA classes print in place of their sub-test numbers (each run alone, its
// banner followed by the title of the sub-test that position runs), the inquiry default response
// against validation files whose values take the other forms the file allows, and the bound of the
// set device identifier walk.
#include "tests/compliance/tests/m2vq/vq_rows.h"

namespace {

using namespace vrktest;

std::string Banner(ui16 position, const char* title) {
    return "***************** SUB-TEST (" + std::to_string(position) + ") *****************\n" + title;
}

#define VQ_SATA(Stem) #Stem "M2SataVq", Make<Stem##M2SataVq>, true

const ObjectRun kPositionRuns[] = {
    // System 15 and 16 run third and fourth: the 128K write, then its read.
    [] {
        ObjectRun row = VqAlone(VQ_SATA(System), 3, Verdict::Pass,
                                {Banner(3, "Write tape with 128K block data test"),
                                 Banner(4, "Read tape with 128K block data test"),
                                 " - Passed read tape with 128K block data test"});
        row.steps = {{3, Verdict::Pass}, {4, Verdict::Pass}};
        row.cartridge = TwoGigabytes;
        row.maxTransfer = 0x20000;
        return row;
    }(),
    VqAlone(VQ_SATA(Setdevid), 6, Verdict::Pass, {Banner(6, "Validating param. list len. test")}),
    VqAlone(VQ_SATA(Repdevid), 6, Verdict::Pass, {Banner(6, "Validating alloc. length test")}),
    // Reserve 12 and 13 swap. (Release keeps the native generation-3 run order, 1 to 13.)
    VqAlone(VQ_SATA(Reserve), 13, Verdict::Pass, {Banner(13, "Validating funtionality test")}),
    VqAlone(VQ_SATA(Reserve), 12, Verdict::Pass, {Banner(12, "Validating 3rd party func. test")}),
    VqAlone(VQ_SATA(Release), 12, Verdict::Pass, {Banner(12, "Validating funtionality test")}),
    VqAlone(VQ_SATA(Locate), 10, Verdict::Pass, {Banner(10, "Validating immediate bit test")}),
    VqAlone(VQ_SATA(Locate), 7, Verdict::Pass, {Banner(7, "Validating BT bit test")}),
    VqAlone(VQ_SATA(Load), 8, Verdict::Pass, {Banner(8, "Validating immediate bit test")}),
    VqAlone(VQ_SATA(Inquiry), 25, Verdict::Pass, {Banner(25, "Validating CMDDT bit test")}),
    // Misc 1, 15, 13, 34 and 35 print 170, 171, 9, 110 and 111; the DMA collision test only says it
    // does not map.
    VqAlone(VQ_SATA(Misc), 170, Verdict::Pass, {Banner(170, "Validating unsupported commands test")}),
    VqAlone(VQ_SATA(Misc), 171, Verdict::Pass,
            {Banner(171, "Validating DMA collision test\n"
                         " - This ZEDAZ test does not map into the simulated ZEDAZ interface\n"
                         " - This sub-test will therefore be overridden and not used.\n"
                         " - Passed validation of DMA collision test")}),
    VqAlone(VQ_SATA(Misc), 9, Verdict::Pass, {Banner(9, "Validating non-media access commands test")}),
    VqAlone(VQ_SATA(Misc), 110, Verdict::Pass, {Banner(110, "Validating device attribute test")}),
    VqAlone(VQ_SATA(Misc), 111, Verdict::Pass, {Banner(111, "Validating medium attribute test")}),
};

VRK_OBJECT_RUNS(VqPositions, kPositionRuns);

ObjectRun DefaultResponse(std::string name, std::vector<std::string> validation, Verdict verdict,
                          std::vector<std::string> lines) {
    ObjectRun row = VqAlone("InquiryM2SataVq", Make<InquiryM2SataVq>, true, 10, verdict, std::move(lines));
    row.name += "_" + name;
    row.validationLines = std::move(validation);
    return row;
}

const ObjectRun kValidationRuns[] = {
    // The shipped file: every key compared.
    DefaultResponse("shipped", {}, Verdict::Pass, {" - Passed validation of default response test"}),
    // A number with its 0x, and one beyond a byte: compared on their low 8 bits.
    DefaultResponse("hexPrefix", {"FIRM_MAJOR_VER:\"0x04\""}, Verdict::Pass,
                    {" - Passed validation of default response test"}),
    DefaultResponse("lowByte", {"FIRM_MAJOR_VER:\"104\""}, Verdict::Pass, {" - Passed validation of default response test"}),
    // A value of NULL is no key: the vendor the drive reports is not compared.
    [] {
        ObjectRun row = DefaultResponse("vendorNull", {"VENDER_ID:\"NULL\""}, Verdict::Pass,
                                        {" - Passed validation of default response test"});
        row.answer = PatchedReply({0x12, 0x00, 0x00}, [](const sim::ScsiRequest& q, sim::ScsiResult& res) {
            if (res.status == sim::status::kGood && res.transferred > 8) q.data[8] = 'X';
        });
        return row;
    }(),
    // A number that differs in its low 8 bits fails.
    DefaultResponse("otherVersion", {"FIRM_MAJOR_VER:\"0x05\""}, Verdict::Fail,
                    {" - Failed validation of default response test"}),
};

VRK_OBJECT_RUNS(VqDefaultResponse, kValidationRuns);

// The set device identifier walk doubles its length in 64 bits and ends before the tester's 16 MiB
// buffer, however large the adapter's maximum transfer: with an adapter of 4 GiB - 1 it never wraps
// to a length of 0 (nor reaches 2^31).
ObjectRun LargeAdapter() {
    ObjectRun row = VqAlone("SetdevidM2SataVq", Make<SetdevidM2SataVq>, true, 6, Verdict::Pass,
                            {" - Parameter list length = 0x00800000", " - Passed validation of param. list len. test"});
    row.name += "_largeAdapter";
    row.maxTransfer = 0xFFFFFFFF;
    row.absentLines = {" - Parameter list length = 0x01000000", " - Parameter list length = 0x80000000"};
    return row;
}

const ObjectRun kBoundRuns[] = {LargeAdapter()};

VRK_OBJECT_RUNS(VqWalkBounds, kBoundRuns);

}  // namespace
