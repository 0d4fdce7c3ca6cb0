// REQUEST SENSE in the OEM layers. The KRT drive returns 44 bytes of sense data: its class asks
// for 44 where the native one asks for 30, checks the media identifier of bytes 29 to 43 and
// expects a flush's write fault as a current error; every sub-test runs guarded.
#pragma once

#include "compliance/tests/native_a/sense.h"
#include "compliance/tests/oem/commands.h"

class SenseVrk3Krt : public oem::Krt<SenseVrk3Morvale, oem::kSense> {
public:
    i16 ProperLun(ui16 n) override;
    i16 ReservedFields(ui16 n) override;
    i16 AllocationLength(ui16 n) override;
    i16 UnusedBits(ui16 n) override;
    i16 FlagLink(ui16 n) override;
    // 6, the data preservation test, is the native one.
    i16 FilemarkBit(ui16 n) override;
    i16 IliBit(ui16 n) override;
    i16 FlushData(ui16 n) override;
    i16 TapeRemaining(ui16 n) override;
    i16 EomBit(ui16 n) override;
    i16 AwayFromBot(ui16 n) override;
    i16 ExtendedSenseInfo(ui16 n) override;
    i16 DeferredError(ui16 n) override;
};

using SenseVrk3Vq = oem::Vq<SenseVrk3Morvale, oem::kSense>;
using SenseVrk3Brix = oem::Brix<SenseVrk3Morvale, oem::kSense>;

namespace oem {
// Sense bytes 29 to 31 zero, 32 to 43 ASCII below 0x80 (the media identifier).
void ExtendedSenseBody(Steps& s);
}  // namespace oem
