// The entry of the tester validation harness: an argument vector in, an exit code out, run to the
// end on the caller's thread. argv[0] is the program name; then "/dump", help, version, an ini file
// or code image path, or "@argfile". The third argument is accepted and ignored.
#pragma once

#include "zedaz/CommandLineParser.h"

// The harness's own options: help, version, "dump" and the positional "inifile".
class HarnessOptions : public CommandLineParser {
public:
    HarnessOptions();

    SwitchOption dump;
    ValueOption inifile;
};

int HarnessMain(int argc, const char* const* argv, int reserved = 0);
