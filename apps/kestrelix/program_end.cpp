#include "apps/kestrelix/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "platform/afx/core/afxcontext.h"

int EndKestrelix(int code) {
    if (afx::context().runningThreads() > 0) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
