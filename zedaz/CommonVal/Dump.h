// The drive dump writer: reads the drive's dump buffers into a ".dmz" zip file with its host
// sections. Each harness run makes one beside its tester.
#pragma once

class Dump {
public:
    virtual ~Dump() = default;
    // Reads the drive's dump and stores the dump file; false when no dump was stored.
    bool TakeDump();
};
