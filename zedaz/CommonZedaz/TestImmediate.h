// The identification module ("Immediate", four subtests): the echo buffer written and read back
// for every byte count from 4 to 251 with a hardware compare, INQUIRY byte 56 of the VRK-P3 and
// HVRK600 drives, and the designators of the device identification page.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestImmediate : public TestModule {
public:
    explicit TestImmediate(Tester& tester);
    ~TestImmediate() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "Immediate"; }
    bool Setup() override { return true; }

    bool EchoBuffer();
    bool InquiryByte56();
    bool DeviceIdentification();
};
