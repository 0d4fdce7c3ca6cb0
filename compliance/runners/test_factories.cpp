#include "compliance/runners/test_factories.h"

#include <iterator>
#include <vector>

#include "log/log_buffer.h"
#include "shell/os_version.h"

namespace runners {
namespace {

// The single selections, from row 2 on (the VRK-P3 suite has no Vscc and Vscd rows).
const Stem kSingle[] = {Erase,      Glc,      Lockreel, Inquiry,     Internal,     Load,     Locate,     Logsel,
                        Logsense,   Medrmv,   Misc,     Modesel,     Modesense,    Persisresin, Persisresout, Read,
                        Readattrib, Readblk,  Readbuf,  Readpos,     Recdiag,      Release,  Repdensity, Repdevid,
                        Repluns,    Reserve,  Rewind,   Senddiag,    Sense,        Servo,    Setdevid,   Space,
                        System,     Tur,      Vscc,     Vscd,        Write,        Writeattrib, Writebuf, Writeflmrk};
static_assert(std::size(kSingle) == kStemCount);

// The tests that need an operator, then those that do not (Servo and System last).
const Stem kIntervention[] = {Erase, Glc, Load, Medrmv, Misc, Readattrib, Lockreel, Vscc};
const Stem kNoIntervention[] = {Inquiry, Internal, Locate,  Logsel,      Logsense, Modesel,  Modesense, Persisresin,
                                Persisresout, Read, Readblk, Readbuf,    Readpos,  Recdiag,  Release,   Repdensity,
                                Repdevid, Repluns,  Reserve, Rewind,     Senddiag, Sense,    Setdevid,  Space,
                                Tur,      Vscd,     Write,   Writeattrib, Writebuf, Writeflmrk, Servo,   System};

void Log(const char* text) {
    if (g_pLogBuffer) g_pLogBuffer->AppendLine(text, TRUE);
}

std::vector<Stem> Selection(int selection, bool p3) {
    std::vector<Stem> stems;
    auto add = [&](const Stem* first, const Stem* last) {
        for (const Stem* s = first; s != last; ++s)
            if (!p3 || (*s != Vscc && *s != Vscd)) stems.push_back(*s);
    };
    if (selection == 0) add(std::begin(kIntervention), std::end(kIntervention));
    if (selection == 0 || selection == 1) {
        add(std::begin(kNoIntervention), std::end(kNoIntervention));
        return stems;
    }
    // The single selections: the VRK-P3 rows from 36 on are two lower (no Vscc and Vscd rows).
    int row = selection - 2;
    if (p3 && row >= 34) row += 2;
    if (selection >= 2 && row < kStemCount) stems.push_back(kSingle[row]);
    return stems;
}

Person ValueLinePerson(int personality) {
    switch (personality) {
        case 1: return Person::Brix;
        case 2: return Person::Vq;
        case 3: return Person::Krt;
        case 4: return Person::Krtx;
        default: return Person::Morvale;
    }
}

int Build(int selection, Layer layer, Person person, const std::vector<Stem>& stems, CObArray& list) {
    if (stems.empty()) {
        Log("Unable to determine which test to execute\n");
        return 1;
    }
    if ((selection == 0 || selection == 1) && !OsAccepted(g_nOsVersion)) {
        Log("This operating system enforces limitations that are unacceptable.\n");
        Log("Therefore you must upgrade your system to Win XP SP2 or later.\n");
        return 1;
    }
    // A class this build lacks refuses the whole selection before anything is made, so that a run
    // never passes over a command silently.
    for (Stem stem : stems) {
        if (!FindTestCreator(layer, person, stem)) {
            CString line;
            line.Format("The test class %s is not part of this build of the test suite.\n",
                        (LPCTSTR)TestClassName(layer, person, stem));
            Log(line);
            return 1;
        }
    }
    for (Stem stem : stems) list.Add(FindTestCreator(layer, person, stem)());
    return 0;
}

}  // namespace

std::vector<Stem> ValueLineSelection(int selection) { return Selection(selection, false); }
std::vector<Stem> P3Selection(int selection) { return Selection(selection, true); }

// The platform reports XP unless told otherwise; Server 2003 is of XP SP2's age and passes too.
// A version the start-up table does not know (0) is refused with the rest.
bool OsAccepted(int osVersion) { return osVersion == 7 || osVersion == 8; }

}  // namespace runners

int BuildTqTestList(const CTqRunRecord* pRecord, CObArray& list) {
    using namespace runners;
    // The callers give interface 0 or 1; any other value takes the SCSI layer.
    const Layer layer = pRecord->nInterface == 1 ? Layer::M2Sata : Layer::M2Scsi;
    return Build(pRecord->nSelection, layer, ValueLinePerson(pRecord->nPersonality),
                 ValueLineSelection(pRecord->nSelection), list);
}

int BuildHvrkTestList(const CHvrkRunRecord* pRecord, CObArray& list) {
    using namespace runners;
    const Person person = pRecord->nPersonality == 1 ? Person::Vq : Person::Morvale;
    return Build(pRecord->nSelection, Layer::P3, person, P3Selection(pRecord->nSelection), list);
}
