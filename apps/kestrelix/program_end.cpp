#include "apps/kestrelix/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "platform/afx/core/afxcontext.h"
#include "platform/win32/storage/configured.h"

int EndKestrelix(int code) {
    if (afx::context().runningThreads() > 0) {
        // The virtual drives' tapes are saved all the same (a drive is locked only while it answers).
        pf::win32::storage::closeInstalledStack();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
