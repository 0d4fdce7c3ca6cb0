// The dump module ("WriteDump", one subtest): one drive dump into a ".dmz" zip file.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestWriteDump : public TestModule {
public:
    explicit TestWriteDump(Tester& tester);
    ~TestWriteDump() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "WriteDump"; }
    bool Setup() override { return true; }
};
