// The reserved-field module ("ComplianceResCdb", 39 subtests): for each of 39 commands every
// reserved bit of its CDB is set on its own, and the drive must refuse each such CDB with CHECK
// CONDITION and Invalid CDB. Byte 1's three high bits (the old LUN field) are never set.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestComplianceResCdb : public TestModule {
public:
    explicit TestComplianceResCdb(Tester& tester);
    ~TestComplianceResCdb() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "ComplianceResCdb"; }
    // False, after the tester's notice, without a tape or on the 220 and 320 products.
    bool Setup() override;

    bool VerifyCdbResFields(BYTE opcode, BYTE serviceAction, int length, DWORD mask0, DWORD mask1, DWORD mask2,
                            DWORD mask3, bool skipByte1HighBits);

    // One subtest's command: opcode, service action (0xA3 and 0xA4), CDB length, the four masks.
    struct ReservedFields {
        BYTE opcode;
        BYTE serviceAction;
        int length;
        DWORD mask[4];
    };
    static constexpr int CommandCount = 39;
    static const ReservedFields Commands[CommandCount];
};
