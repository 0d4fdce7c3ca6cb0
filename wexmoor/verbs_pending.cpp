// Handlers of the verbs whose device and update work is not in this build yet: each reports that
// and ends with the error exit code, after the common start-up (options, banner, ini file) ran.
#include "wexmoor/errors.h"
#include "wexmoor/verbs.h"
#include "wexmoor/wxstate.h"

namespace {
int pending(const char* verb) {
    return error_report(ERR_PREFIX | EXIT_WX_ERROR, "%s: not available in this build", verb);
}
}  // namespace

int autoupdate(int, char**) { return pending("autoupdate"), EXIT_WX_ERROR; }
int autosim(int, char**) { return pending("autosim"), EXIT_WX_ERROR; }
int autock(int, char**) { return pending("autock"), EXIT_WX_ERROR; }
int update(int, char**) { return pending("update"), EXIT_WX_ERROR; }
int updatesim(int, char**) { return pending("updatesim"), EXIT_WX_ERROR; }
int list(int, char**) { return pending("list"), EXIT_WX_ERROR; }
int listsim(int, char**) { return pending("listsim"), EXIT_WX_ERROR; }
int status(int, char**) { return pending("status"), EXIT_WX_ERROR; }
int statussim(int, char**) { return pending("statussim"), EXIT_WX_ERROR; }
int scan(int, char**) { return pending("scan"), EXIT_WX_ERROR; }
int inquiry(int, char**) { return pending("inquiry"), EXIT_WX_ERROR; }
int updatealg_list(int, char**) { return pending("updatealg_list"), EXIT_WX_ERROR; }
int updatealg_attr(int, char**) { return pending("updatealg_attr"), EXIT_WX_ERROR; }
int msgck(int, char**) { return pending("msgck"), EXIT_WX_ERROR; }
int inick(int, char**) { return pending("inick"), EXIT_WX_ERROR; }
