// MODE SENSE: ModesenseVrk2Morvale (generation 2, 29 sub-tests) and ModesenseVrk3Morvale (generation
// 3, 30), and the mode parameter data checks that the mode page tests of every layer call.
//
// Nine generic sub-tests, the page control field (the changeable values of every page, a change
// read back, the unit attention of the other initiators), unsupported page codes, allocation
// lengths, the DBD bit, buffered mode, the block length, then the default values of each page.
// Generation 3 rewrites fifteen of them (its density codes, the data security page 0x26, filemarks
// under buffered mode) in the guarded frame and adds the data security page test.
//
// The checks read the MODE SENSE data in the read buffer "R" and return 0 (passed) or 1 (failed).
// They are plain members: a call is bound where the sub-test is written, so a generation-2 sub-test
// judges a block descriptor by the generation-2 density codes and a generation-3 one (or a later
// layer's, through ModesenseVrk3Morvale) by the generation-3 codes. The MODE SELECT classes carry the
// same members (modesel.h); both families run the one body of each check here.
#pragma once

#include "compliance/tests/native_a/native_test.h"
#include "compliance/tests/native_pages/mode_steps.h"

namespace modedata {

// The density codes a block descriptor may report.
enum class Densities { Gen2, Gen3 };

// Byte `offset` of "R" must be `expected`; the failure line names the expected value.
ui16 CheckReadBufferByte(ui8 expected, ui16 offset);
// The header of the 6-byte or the 10-byte CDB: the mode data length, the medium type, the
// device-specific parameter, the reserved bytes and the block descriptor length (8 when `descriptor`
// is non-zero, else 0).
ui16 ValidateModeDataHeader6(utilities* utils, ui8 length, int descriptor);
ui16 ValidateModeDataHeader10(utilities* utils, ui16 length, int descriptor);
// The block descriptor after the 8-byte header (header10 non-zero) or the 4-byte one.
ui16 ValidateBlockDescriptor(utilities* utils, int header10, Densities densities);

// The checks as members of a test class T (generation-2 density codes), which both the MODE SENSE
// and the MODE SELECT families take in: the failure path uses the test's utils.
template <class T>
class Members {
public:
    ui16 CheckReadBufferByte(ui8 expected, ui16 offset) { return modedata::CheckReadBufferByte(expected, offset); }
    ui16 ValidateModeDataHeader6(ui8 length, int descriptor) {
        return modedata::ValidateModeDataHeader6(self().utils, length, descriptor);
    }
    ui16 ValidateModeDataHeader10(ui16 length, int descriptor) {
        return modedata::ValidateModeDataHeader10(self().utils, length, descriptor);
    }
    ui16 ValidateBlockDescriptor(int header10) {
        return modedata::ValidateBlockDescriptor(self().utils, header10, Densities::Gen2);
    }

private:
    T& self() { return static_cast<T&>(*this); }
};

}  // namespace modedata

// The mode parameter data checks are members (generation-2 density codes).
class ModesenseVrk2Morvale : public NativeTest, public modedata::Members<ModesenseVrk2Morvale> {
public:
    ModesenseVrk2Morvale() : ModesenseVrk2Morvale(0) {}
    explicit ModesenseVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("modesenseVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "modesenseVrk2Morvale.val"; }

    // Sub-tests in slot order (= run order).
    virtual i16 ProperLun6(ui16 n);            // 1
    virtual i16 ProperLun10(ui16 n);           // 2
    virtual i16 ReservedFields6(ui16 n);       // 3
    virtual i16 ReservedFields10(ui16 n);      // 4
    virtual i16 UnusedBits6(ui16 n);           // 5
    virtual i16 UnusedBits10(ui16 n);          // 6
    virtual i16 FlagLink6(ui16 n);             // 7
    virtual i16 FlagLink10(ui16 n);            // 8
    virtual i16 FlushData(ui16 n);             // 9
    virtual i16 PcField6(ui16 n);              // 10
    virtual i16 PcField10(ui16 n);             // 11
    virtual i16 PageCode6(ui16 n);             // 12
    virtual i16 PageCode10(ui16 n);            // 13
    virtual i16 AllocationLength6(ui16 n);     // 14
    virtual i16 AllocationLength10(ui16 n);    // 15
    virtual i16 DbdBit6(ui16 n);               // 16
    virtual i16 DbdBit10(ui16 n);              // 17
    virtual i16 BufferedMode6(ui16 n);         // 18
    virtual i16 BufferedMode10(ui16 n);        // 19
    virtual i16 BlockLength(ui16 n);           // 20
    virtual i16 ReadWriteRecovery(ui16 n);     // 21
    virtual i16 DisconnectReconnect(ui16 n);   // 22
    virtual i16 PeripheralDevice(ui16 n);      // 23
    virtual i16 ControlPage(ui16 n);           // 24
    virtual i16 DataCompression(ui16 n);       // 25
    virtual i16 DeviceConfiguration(ui16 n);   // 26
    virtual i16 MediumPartition(ui16 n);       // 27
    virtual i16 TapeAlert(ui16 n);             // 28
    virtual i16 Zunt(ui16 n);                  // 29

protected:
    static const SubTest<ModesenseVrk2Morvale> kRunOrder[29];
};

class ModesenseVrk3Morvale : public ModesenseVrk2Morvale {
public:
    ModesenseVrk3Morvale() : ModesenseVrk2Morvale(0) {}
    explicit ModesenseVrk3Morvale(ui8 lunBits) : ModesenseVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Modesense"); }
    CString PrintHeader() override { return NativeHeader("modesenseVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "modesenseVrk3Morvale.val"; }

    // Hides the generation-2 check: the generation-3 density codes.
    ui16 ValidateBlockDescriptor(int header10) {
        return modedata::ValidateBlockDescriptor(utils, header10, modedata::Densities::Gen3);
    }

    // Guarded rewrites.
    i16 PcField6(ui16 n) override;
    i16 PcField10(ui16 n) override;
    i16 PageCode6(ui16 n) override;
    i16 PageCode10(ui16 n) override;
    i16 DbdBit6(ui16 n) override;
    i16 DbdBit10(ui16 n) override;
    i16 BufferedMode6(ui16 n) override;
    i16 BufferedMode10(ui16 n) override;
    i16 ReadWriteRecovery(ui16 n) override;
    i16 DisconnectReconnect(ui16 n) override;
    i16 ControlPage(ui16 n) override;
    i16 DataCompression(ui16 n) override;
    i16 DeviceConfiguration(ui16 n) override;
    i16 MediumPartition(ui16 n) override;
    i16 TapeAlert(ui16 n) override;
    // Added: the data security page.
    virtual i16 DataSecurity(ui16 n);  // 30

protected:
    static const SubTest<ModesenseVrk3Morvale> kRunOrder3[30];
};


// The MODE SENSE bodies over the pages of a personality's drive (the page codes it implements, the
// pages its walks take, its default values), for the layers whose drives keep other pages.
namespace modesense {
enum class Test { PageCode6, PageCode10, Allocation6, Allocation10, Dbd6, Dbd10, Disconnect, Peripheral, Config, Zunt };
const SubTestLines& Lines(Test which);
// 12 and 13: every page code the drive does not implement refused under each page control.
void PageCodeBody(Steps& s, bool ten, const modesteps::Pages& pages);
// 14 and 15: the pages under every allocation length and page control.
void AllocationBody(Steps& s, bool ten, const modesteps::Pages& pages);
// 16 and 17: each page's reply with DBD clear and set.
void DbdBody(Steps& s, ModesenseVrk3Morvale& t, bool ten, const modesteps::Pages& pages);
// 21 to 28: a page's default values.
void DefaultPageBody(Steps& s, ModesenseVrk3Morvale& t, ui8 page, const modesteps::Pages& pages);
// 10 and 11 as a layer whose tester acts as one initiator runs them: after each change the test's
// own initiator alone is asked, and must report nothing; the rest as the generation-3 sub-test.
// configMask: the changeable bits the drive reports in the device configuration page's byte 10
// (none natively); where there are some, bit 0 is toggled in that page's MODE SELECT. A drive whose
// pages hold the peripheral device page (0x09) has it checked and changed after the
// disconnect-reconnect page, and its defaults written back before the closing reset.
void OwnInitiatorPcFieldBody(Steps& s, ModesenseVrk3Morvale& t, bool ten, ui8 configMask = 0,
                             const modesteps::Pages& pages = modesteps::Pages(true));
}  // namespace modesense
