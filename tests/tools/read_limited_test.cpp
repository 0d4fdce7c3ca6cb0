// The limited edition: the read tools, the load/unload test and Canned Testing stay greyed for good,
// and a greyed command is not carried out however it arrives.
#include <gtest/gtest.h>

#include "tests/tools/tools_fixture.h"

namespace toolstest {
namespace {

class ReadToolsLimited : public ToolsFixture {};

TEST_F(ReadToolsLimited, TheReadToolsAreNotOffered) {
    start();
    for (UINT id : {ID_TOOLS_READ_TAPE, ID_TOOLS_READ_A_FILE, ID_TOOLS_READ_ANY_TAPE, ID_TESTING_LOAD_UNLOAD,
                    ID_TESTING_CANNED})
        expectGreyedForGood(id);
}

}  // namespace
}  // namespace toolstest
