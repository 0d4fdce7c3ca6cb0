// Wexmoor's state for one input: every process-wide value back at its start, a console model, the
// log in the scratch folder, and the end of the process turned into an exception (a fatal error of
// a damaged file ends the run, never the fuzzer).
#pragma once

#include <functional>
#include <string>

namespace vrkfuzz {

struct WexmoorExit {
    int code;
};

class WexmoorSession {
public:
    WexmoorSession();
    ~WexmoorSession();
    WexmoorSession(const WexmoorSession&) = delete;
    WexmoorSession& operator=(const WexmoorSession&) = delete;

    // The message file the program ships (data/Wexmoor.msg); false when it does not load.
    bool loadShippedMessages();
    // Names an ini file as -i does.
    void useIni(const std::string& path);
    // The exit code fn ends the program with, or -1 when it returns.
    static int run(const std::function<void()>& fn);
};

// A file of the repository's data folder.
std::string dataFile(const std::string& name);

}  // namespace vrkfuzz
