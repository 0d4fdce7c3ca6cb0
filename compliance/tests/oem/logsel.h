// LOG SELECT in the OEM layers: the VQ drive's error counter pages carry 21 parameters, so its
// class runs the PCR, page control, hard reset, list length and parameter block tests over that
// layout and its own SetAllPcsNonDefault; each replacement is the native body with the VQ pages.
#pragma once

#include "compliance/tests/native_pages/logsel.h"
#include "compliance/tests/oem/commands.h"

using LogselVrk3Krt = oem::Krt<LogselVrk3Morvale, oem::kLogsel>;

class LogselVrk3Vq : public oem::Vq<LogselVrk3Morvale, oem::kLogsel> {
public:
    i16 SetAllPcsNonDefault();

    i16 PcrBit(ui16 n) override;                // 6
    i16 PcField(ui16 n) override;               // 8
    i16 ListLength(ui16 n) override;            // 10
    i16 BlockReservedFields(ui16 n) override;   // 11
    i16 BlockPageCode(ui16 n) override;         // 12
    i16 BlockPageLength(ui16 n) override;       // 13
    i16 BlockParameterCode(ui16 n) override;    // 14
    i16 BlockBitField(ui16 n) override;         // 15
    i16 BlockParameterLength(ui16 n) override;  // 16
    i16 BlockParameterValue(ui16 n) override;   // 17
    i16 BlockAscendingOrder(ui16 n) override;   // 18
    i16 HardReset(ui16 n) override;             // 9
};

using LogselVrk3Brix = oem::Brix<LogselVrk3Morvale, oem::kLogsel>;
