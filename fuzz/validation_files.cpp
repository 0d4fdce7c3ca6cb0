// Validation (.val) and exclusion (.exc) files as a compliance test reads them at the start of its
// run: the expected values into the test's map, the excluded sub-tests into its skip table.
//
// Input: a byte (bit 0: the file is an exclusion file), then the file.
#include <cstdint>
#include <string>

#include "compliance/framework/compliance_test.h"
#include "fuzz/support/fuzz_support.h"
#include "log/log_buffer.h"

namespace {

// The least test object the run contract needs.
class FileTest : public ComplianceTest {
public:
    FileTest() { exclusion = ExclusionInfo{"test.exc", "ReadPosition"}; }
    i16 RunSubTests(ui16*) override { return 0; }
    CString PrintHeader() override { return CString(); }
    const char* GetValidationFileName() override { return "test.val"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    vrkfuzz::Session session;
    CLogBuffer log;
    g_pLogBuffer = &log;
    const bool exclusion = data[0] & 1;
    const std::string path = vrkfuzz::scratchDir() + (exclusion ? "/test.exc" : "/test.val");
    if (vrkfuzz::writeFile(path, data + 1, size - 1)) {
        FileTest t;
        try {
            if (exclusion)
                t.ReadExclusionFile(CString(path.c_str()));
            else
                t.ReadValidationFile(CString(path.c_str()));
        } catch (CException* e) {
            // An index past the skip table raises the invalid-argument exception to the caller.
            if (!exclusion || !e->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) {
                e->Delete();
                vrkfuzz::fail("an exception other than the skip table's out of reading the file");
            }
            e->Delete();
        }
        for (int i = 0; i < ComplianceTest::kSkipEntries; ++i)
            if (t.skipTable[i] != 0 && t.skipTable[i] != 0xFFFF) vrkfuzz::fail("a skip entry neither run nor skip");
    }
    g_pLogBuffer = nullptr;
    return 0;
}
