// What the drive reported about itself: the standard INQUIRY data and the vital product data pages
// the tester reads, the designators of the device identification page, and the model and transport
// flags the skip notices, the command layer and the modules read. The record and the flags live for
// the whole program; every INQUIRY overwrites the part of the record that belongs to its page.
#pragma once

#include "compliance/framework/zedaz_types.h"
#include "platform/win32/types.h"
#include "zedaz/CommonVal/CdbIssuer.h"

// A drive answers at most 255 bytes to the INQUIRY allocations the harness sends; every area holds
// that much, and every copy is bounded by the bytes read.
constexpr ui32 InquiryAreaSize = 256;

struct Designator {
    BYTE present = 0;
    ui8 bytes[44] = {};  // the 4-byte header and the identifier
};

struct DriveIdentityRecord {
    ui8 standard[InquiryAreaSize] = {};  // page 0
    ui32 standardLength = 0;
    ui8 serialPage[InquiryAreaSize] = {};  // page 0x80
    ui32 serialLength = 0;
    ui8 deviceIdHeader[8] = {};  // page 0x83
    ui8 makerPage[InquiryAreaSize] = {};  // page 0xC0; bytes 20-43 the firmware build date
    ui32 makerLength = 0;
    Designator vendorId;            // 02 01, 44 bytes
    Designator logicalUnitNaa;      // 01 03
    Designator scsiPortNaa;         // 11 93
    Designator fibrePortNaa;        // 01 93
    Designator sasPortNaa;          // 61 93
    Designator extendedUniqueId;    // 01 02
    Designator relativeTargetPort;  // 61 94, 8 bytes
};

extern DriveIdentityRecord DriveIdentity;
// The page and byte count of the last INQUIRY, and its answer.
extern BYTE LastInquiryPage;
extern ui32 LastInquiryLength;
extern ui8 InquiryAnswer[InquiryAreaSize];

// Model and transport flags.
extern BYTE IsMorvaleDrive;
extern BYTE IsHvrk600;
extern BYTE IsVrkP3;
extern BYTE IsHvrk320;
extern BYTE IsUltraVrk1;
extern BYTE TransportFibre;
extern BYTE TransportSas;
extern BYTE TransportParallel;
extern BYTE CommandQueuing;
extern BYTE LogoutAfterLos;
extern BYTE Spc3Compliant;

// The maker's IEEE company identifier (24 bits) in the NAA designators of its drives.
constexpr DWORD MakerCompanyId = 0x0BC5A7;

class InquiryCommand : public CdbIssuer {
public:
    ~InquiryCommand() override = default;
    // INQUIRY into the answer area; on success the record of the page is filled. The status word.
    i16 IssueInquiry(ui8 evpd, ui8 page, ui8 length);
    // True when the command completed with GOOD.
    bool InquiryOk(ui8 evpd, ui8 page, ui8 length);
};

void DetermineMorvaleProductType();
void StoreInquiryData(BYTE page, const ui8* answer);
// The offset of the first designator with these header bytes and one of the two lengths at or
// after offset 4, 0 when none; the search stays `tail` bytes inside the bytes read.
ui32 FindDesignator(const ui8* answer, ui8 b0, ui8 b1, ui8 lengthA, ui8 lengthB, ui32 tail);
bool CheckInquiryByte0(DWORD lun, DWORD second);
// Standard byte 6 bit 7 clear and byte 7 bit 1 set.
bool SupportsCommandQueuing();
// The 16 product bytes and a zero.
void GetProductId(char* buffer17);
// The serial number of page 0x80, as far as the drive sent it.
const char* SerialNumberText();
