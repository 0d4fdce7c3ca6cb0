#include "zedaz/CommonVal/Dump.h"

#include "zedaz/LogFile.h"

// The dump file writer is not in the harness yet: the operator learns that no dump was taken.
bool Dump::TakeDump() {
    PrintScreen("    Drive dump not available: no dump taken\r\n");
    return false;
}
