// LOG SENSE on the VRK-P3: the drive's nine log pages in supportedLogPages, control vendor bits at
// number 3, and its own PPC bit, page control, page code, parameter pointer, allocation length,
// supported pages and write error counter tests.
#pragma once

#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/vrkp3/p3_layer.h"

class LogsenseP3Morvale : public p3::Layer<LogsenseM2ScsiMorvale, "Logsense"> {
public:
    LogsenseP3Morvale();
    i16 RunSubTests(ui16* index) override { return RunList(kRunList, index); }
    i16 PpcBit(ui16 n) override;
    i16 PcField(ui16 n) override;
    i16 PageCode(ui16 n) override;
    i16 ParameterPointer(ui16 n) override;
    i16 AllocationLength(ui16 n) override;
    i16 SupportedPages(ui16 n) override;
    i16 WriteErrors(ui16 n) override;
    virtual i16 ControlVendorBits(ui16 n);

protected:
    static const SubTest<LogsenseP3Morvale> kRunList[21];
};
class LogsenseP3Vq : public p3::Vq<LogsenseP3Morvale> {};
