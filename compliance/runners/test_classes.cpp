// The one place where a class name becomes an object. A personality or drive layer whose classes
// are not built yet has an empty row (every creator null): the factories refuse a selection that
// needs one of them. Filling a row in is the whole of adding a layer to the runners.
#include "compliance/runners/test_classes.h"

#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/m2native/glc.h"
#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/m2native/load.h"
#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/m2native/lockreel.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/m2native/read.h"
#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/m2native/readblk.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/m2native/readpos.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2native/repdensity.h"
#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/m2native/servo.h"
#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/m2native/space.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/m2native/write.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/m2native/writeflmrk.h"

namespace runners {

const char* const kStemNames[kStemCount] = {
    "Erase",     "Glc",      "Lockreel",   "Inquiry",  "Internal", "Load",         "Locate",
    "Logsel",    "Logsense", "Medrmv",     "Misc",     "Modesel",  "Modesense",    "Persisresin",
    "Persisresout", "Read",  "Readattrib", "Readblk",  "Readbuf",  "Readpos",      "Recdiag",
    "Release",   "Repdensity", "Repdevid", "Repluns",  "Reserve",  "Rewind",       "Senddiag",
    "Sense",     "Servo",    "Setdevid",   "Space",    "System",   "Tur",          "Vscc",
    "Vscd",      "Write",    "Writeattrib", "Writebuf", "Writeflmrk",
};

namespace {

template <class T>
ComplianceTest* Create() {
    return new T;
}

using CreatorRow = TestCreator[kStemCount];

// The 40 creators of one layer and personality, in stem order.
#define VRK_STEM_CREATORS(Layer, Person)                                                                   \
    {                                                                                                      \
        &Create<Erase##Layer##Person>, &Create<Glc##Layer##Person>, &Create<Lockreel##Layer##Person>,      \
            &Create<Inquiry##Layer##Person>, &Create<Internal##Layer##Person>, &Create<Load##Layer##Person>, \
            &Create<Locate##Layer##Person>, &Create<Logsel##Layer##Person>, &Create<Logsense##Layer##Person>, \
            &Create<Medrmv##Layer##Person>, &Create<Misc##Layer##Person>, &Create<Modesel##Layer##Person>,   \
            &Create<Modesense##Layer##Person>, &Create<Persisresin##Layer##Person>,                         \
            &Create<Persisresout##Layer##Person>, &Create<Read##Layer##Person>,                             \
            &Create<Readattrib##Layer##Person>, &Create<Readblk##Layer##Person>,                            \
            &Create<Readbuf##Layer##Person>, &Create<Readpos##Layer##Person>, &Create<Recdiag##Layer##Person>, \
            &Create<Release##Layer##Person>, &Create<Repdensity##Layer##Person>,                            \
            &Create<Repdevid##Layer##Person>, &Create<Repluns##Layer##Person>, &Create<Reserve##Layer##Person>, \
            &Create<Rewind##Layer##Person>, &Create<Senddiag##Layer##Person>, &Create<Sense##Layer##Person>, \
            &Create<Servo##Layer##Person>, &Create<Setdevid##Layer##Person>, &Create<Space##Layer##Person>,  \
            &Create<System##Layer##Person>, &Create<Tur##Layer##Person>, &Create<Vscc##Layer##Person>,       \
            &Create<Vscd##Layer##Person>, &Create<Write##Layer##Person>, &Create<Writeattrib##Layer##Person>, \
            &Create<Writebuf##Layer##Person>, &Create<Writeflmrk##Layer##Person>,                           \
    }

// Built: the VRK-M2 native personality over both interfaces.
const CreatorRow kM2ScsiMorvale = VRK_STEM_CREATORS(M2Scsi, Morvale);
const CreatorRow kM2SataMorvale = VRK_STEM_CREATORS(M2Sata, Morvale);

// Not built yet: each of these rows becomes VRK_STEM_CREATORS(<layer>, <personality>) when its
// classes exist (the VRK-P3 rows leave Vscc and Vscd null, as that drive has no such classes).
const CreatorRow kM2ScsiBrix = {}, kM2SataBrix = {};
const CreatorRow kM2ScsiVq = {}, kM2SataVq = {};
const CreatorRow kM2ScsiKrt = {}, kM2SataKrt = {};
const CreatorRow kM2ScsiKrtx = {}, kM2SataKrtx = {};
const CreatorRow kP3Morvale = {}, kP3Vq = {};

const CreatorRow* Row(Layer layer, Person person) {
    switch (layer) {
        case Layer::M2Scsi:
            switch (person) {
                case Person::Morvale: return &kM2ScsiMorvale;
                case Person::Brix: return &kM2ScsiBrix;
                case Person::Vq: return &kM2ScsiVq;
                case Person::Krt: return &kM2ScsiKrt;
                case Person::Krtx: return &kM2ScsiKrtx;
            }
            break;
        case Layer::M2Sata:
            switch (person) {
                case Person::Morvale: return &kM2SataMorvale;
                case Person::Brix: return &kM2SataBrix;
                case Person::Vq: return &kM2SataVq;
                case Person::Krt: return &kM2SataKrt;
                case Person::Krtx: return &kM2SataKrtx;
            }
            break;
        case Layer::P3:
            if (person == Person::Vq) return &kP3Vq;
            if (person == Person::Morvale) return &kP3Morvale;
            break;
    }
    return nullptr;
}

const char* LayerPart(Layer layer) {
    switch (layer) {
        case Layer::M2Scsi: return "M2Scsi";
        case Layer::M2Sata: return "M2Sata";
        case Layer::P3: return "P3";
    }
    return "";
}

const char* PersonPart(Person person) {
    switch (person) {
        case Person::Morvale: return "Morvale";
        case Person::Brix: return "Brix";
        case Person::Vq: return "Vq";
        case Person::Krt: return "Krt";
        case Person::Krtx: return "Krtx";
    }
    return "";
}

}  // namespace

TestCreator FindTestCreator(Layer layer, Person person, Stem stem) {
    if (stem < 0 || stem >= kStemCount) return nullptr;
    if (layer == Layer::P3 && (stem == Vscc || stem == Vscd)) return nullptr;
    const CreatorRow* row = Row(layer, person);
    return row ? (*row)[stem] : nullptr;
}

CString TestClassName(Layer layer, Person person, Stem stem) {
    CString name(kStemNames[stem]);
    name += LayerPart(layer);
    name += PersonPart(person);
    return name;
}

}  // namespace runners
