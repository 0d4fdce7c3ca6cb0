// The staged run loop of the misc tests: the sub-tests grouped by the medium the drive must hold,
// each group numbered from its own base, and the waits between the groups (an eject, then the
// group's medium or cleaning cartridge). A class gives its groups as data:
//
//   const std::vector<Stage<MiscVrk2Morvale>> kStages = {
//       {.number = 1, .members = {&MiscVrk2Morvale::LoadRejection, ...}},
//       {.eject = true, .wait = Wait::Media, .kind = 10000, .heading = 0, .number = 70, .members = {...}},
//   };
//   i16 RunSubTests(ui16* index) override { return RunStages(this, kStages, index, false); }
#pragma once

#include <vector>

#include "compliance/tests/native_a/native_test.h"

namespace staged {

enum class Wait : ui8 { None, Media, CleaningReady, CleaningRejected };

template <class T>
struct Stage {
    using Member = i16 (T::*)(ui16);
    // A full run ejects the cartridge and waits for an empty drive before the group.
    bool eject = false;
    Wait wait = Wait::None;
    ui32 kind = 0;    // the media or cleaning kind of the wait
    i16 heading = 1;  // the wait's heading in a full run (a single number always gives 1)
    // The number of the group's first member, or of the wait itself when it has no members.
    ui16 number = 0;
    std::vector<Member> members;
    // The wait is a number of its own: a full run writes it into the index and logs its banner.
    bool numberedInFullRun = false;
    // Seconds slept after the wait (the cleaning cycle), after " - Wait for cleaning to be
    // completed...".
    ui32 sleepSeconds = 0;
    // A failed wait raises the user exception instead of failing the run.
    bool raises = false;
};

}  // namespace staged

class StagedTest : public NativeTest {
public:
    using NativeTest::NativeTest;

protected:
    // The run over the stages after the first wait for an empty drive (10 s).
    template <class T>
    i16 RunStages(T* self, const std::vector<staged::Stage<T>>& stages, ui16* index, bool useSkipTable) {
        if (utils->WaitNonMediaReady(10000, 1) == 1) return 1;
        if (*index == 0) {
            for (const staged::Stage<T>& st : stages) {
                if (st.eject) {
                    log_msg(" - Eject any tape, then ask for a special tape");
                    if (utils->WaitNonMediaReady(10000, 0) == 1) return 1;
                }
                if (st.members.empty() && st.numberedInFullRun) {
                    *index = st.number;
                    log_msg("\n***************** SUB-TEST (%d) *****************", st.number);
                }
                if (StageWait(st.wait, st.kind, st.heading, st.raises, st.sleepSeconds) == 1) return 1;
                for (size_t k = 0; k < st.members.size(); ++k) {
                    const ui16 n = static_cast<ui16>(st.number + k);
                    *index = n;
                    if (useSkipTable && SkipEntry(n) != 0) continue;
                    if ((self->*st.members[k])(n) == 1) return 1;
                }
            }
            return MissedErrorCheck();
        }
        for (const staged::Stage<T>& st : stages) {
            const ui16 n = *index;
            if (st.members.empty()) {
                if (n != st.number) continue;
                if (st.numberedInFullRun) log_msg("\n***************** SUB-TEST (%d) *****************", n);
                if (StageWait(st.wait, st.kind, 1, st.raises, st.sleepSeconds) == 1) return 1;
                break;
            }
            if (n < st.number || n >= st.number + st.members.size()) continue;
            if (StageWait(st.wait, st.kind, 1, st.raises, 0) == 1) return 1;
            if ((self->*st.members[n - st.number])(n) == 1) return 1;
            break;
        }
        return MissedErrorCheck();
    }

private:
    i16 StageWait(staged::Wait wait, ui32 kind, i16 heading, bool raises, ui32 sleepSeconds);
};
