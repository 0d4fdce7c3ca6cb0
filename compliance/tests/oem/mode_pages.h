// MODE SENSE and MODE SELECT in the OEM layers, and the mode pages of each personality's drive:
//   KRT  the native pages, a default write delay of 0x012C and the cleaning-check bits 0-1 of device
//        configuration byte 10 changeable;
//   VQ   the peripheral device page 0x09 (saved parameters) and the Zunt page 0x3E added, the EEPROM
//        page moved to 0x30, an all-pages reply of 160/164 bytes, a default write delay of 0x0064,
//        a data-out bound of 0xD0000 with a burst size of 0;
//   Brix the native pages.
// The replacements run the native bodies with these pages; the VQ drive's own pages have sub-tests
// of their own (the peripheral device and Zunt pages, the all-pages order).
#pragma once

#include "compliance/tests/native_pages/mode_steps.h"
#include "compliance/tests/native_pages/modesel.h"
#include "compliance/tests/native_pages/modesense.h"
#include "compliance/tests/oem/commands.h"

namespace oem {
const modesteps::Pages& KrtModePages();
const modesteps::Pages& VqModePages();
}  // namespace oem

// 10 and 11 (the page control field up to the other initiators) are the native sub-tests.
class ModesenseVrk3Krt : public oem::Krt<ModesenseVrk3Morvale, oem::kModesense> {
public:
    i16 DeviceConfiguration(ui16 n) override;  // 26
};

class ModesenseVrk3Vq : public oem::Vq<ModesenseVrk3Morvale, oem::kModesense> {
public:
    i16 PageCode6(ui16 n) override;            // 12
    i16 PageCode10(ui16 n) override;           // 13
    i16 AllocationLength6(ui16 n) override;    // 14
    i16 AllocationLength10(ui16 n) override;   // 15
    i16 DbdBit6(ui16 n) override;              // 16
    i16 DbdBit10(ui16 n) override;             // 17
    i16 DisconnectReconnect(ui16 n) override;  // 22
    i16 PeripheralDevice(ui16 n) override;     // 23
    i16 DeviceConfiguration(ui16 n) override;  // 26
    i16 Zunt(ui16 n) override;                 // 29
};

using ModesenseVrk3Brix = oem::Brix<ModesenseVrk3Morvale, oem::kModesense>;

class ModeselVrk3Krt : public oem::Krt<ModeselVrk3Morvale, oem::kModesel> {
public:
    i16 DeviceConfiguration(ui16 n) override;  // 25
};

// 22 (RLEC comparison, up to its initiator switch) is the native sub-test.
class ModeselVrk3Vq : public oem::Vq<ModeselVrk3Morvale, oem::kModesel> {
public:
    i16 ListLength6(ui16 n) override;          // 12
    i16 ListLength10(ui16 n) override;         // 13
    i16 AllPageOrdering(ui16 n) override;      // 18
    i16 ReadWriteRecovery(ui16 n) override;    // 19
    i16 DisconnectReconnect(ui16 n) override;  // 20
    i16 ControlPage(ui16 n) override;          // 21
    i16 RlecMaxValue(ui16 n) override;         // 23
    i16 DataCompression(ui16 n) override;      // 24
    i16 DeviceConfiguration(ui16 n) override;  // 25
    i16 MediumPartition(ui16 n) override;      // 26
    i16 TapeAlertParams(ui16 n) override;      // 27
    i16 Zunt(ui16 n) override;                 // 31
    i16 PeripheralDevice(ui16 n) override;     // 32
    i16 EepromPage(ui16 n) override;           // 33
};

using ModeselVrk3Brix = oem::Brix<ModeselVrk3Morvale, oem::kModesel>;
