// The one place where a class name becomes an object: one row of creators per drive layer and
// personality, `VRK_STEM_CREATORS(<Layer>, <Person>)`, with its folder's headers included. A null
// creator (a class this build lacks) makes the factories refuse a selection that needs it.
#include "compliance/runners/test_classes.h"

#include <atomic>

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
#include "compliance/tests/m2krtx/erase.h"
#include "compliance/tests/m2krtx/glc.h"
#include "compliance/tests/m2krtx/inquiry.h"
#include "compliance/tests/m2krtx/internal.h"
#include "compliance/tests/m2krtx/load.h"
#include "compliance/tests/m2krtx/locate.h"
#include "compliance/tests/m2krtx/lockreel.h"
#include "compliance/tests/m2krtx/logsel.h"
#include "compliance/tests/m2krtx/logsense.h"
#include "compliance/tests/m2krtx/medrmv.h"
#include "compliance/tests/m2krtx/misc.h"
#include "compliance/tests/m2krtx/modesel.h"
#include "compliance/tests/m2krtx/modesense.h"
#include "compliance/tests/m2krtx/persisresin.h"
#include "compliance/tests/m2krtx/persisresout.h"
#include "compliance/tests/m2krtx/read.h"
#include "compliance/tests/m2krtx/readattrib.h"
#include "compliance/tests/m2krtx/readblk.h"
#include "compliance/tests/m2krtx/readbuf.h"
#include "compliance/tests/m2krtx/readpos.h"
#include "compliance/tests/m2krtx/recdiag.h"
#include "compliance/tests/m2krtx/release.h"
#include "compliance/tests/m2krtx/repdensity.h"
#include "compliance/tests/m2krtx/repdevid.h"
#include "compliance/tests/m2krtx/repluns.h"
#include "compliance/tests/m2krtx/reserve.h"
#include "compliance/tests/m2krtx/rewind.h"
#include "compliance/tests/m2krtx/senddiag.h"
#include "compliance/tests/m2krtx/sense.h"
#include "compliance/tests/m2krtx/servo.h"
#include "compliance/tests/m2krtx/setdevid.h"
#include "compliance/tests/m2krtx/space.h"
#include "compliance/tests/m2krtx/system.h"
#include "compliance/tests/m2krtx/tur.h"
#include "compliance/tests/m2krtx/vscc.h"
#include "compliance/tests/m2krtx/vscd.h"
#include "compliance/tests/m2krtx/write.h"
#include "compliance/tests/m2krtx/writeattrib.h"
#include "compliance/tests/m2krtx/writebuf.h"
#include "compliance/tests/m2krtx/writeflmrk.h"
#include "compliance/tests/m2vq/erase.h"
#include "compliance/tests/m2vq/glc.h"
#include "compliance/tests/m2vq/inquiry.h"
#include "compliance/tests/m2vq/internal.h"
#include "compliance/tests/m2vq/load.h"
#include "compliance/tests/m2vq/locate.h"
#include "compliance/tests/m2vq/lockreel.h"
#include "compliance/tests/m2vq/logsel.h"
#include "compliance/tests/m2vq/logsense.h"
#include "compliance/tests/m2vq/medrmv.h"
#include "compliance/tests/m2vq/misc.h"
#include "compliance/tests/m2vq/modesel.h"
#include "compliance/tests/m2vq/modesense.h"
#include "compliance/tests/m2vq/persisresin.h"
#include "compliance/tests/m2vq/persisresout.h"
#include "compliance/tests/m2vq/read.h"
#include "compliance/tests/m2vq/readattrib.h"
#include "compliance/tests/m2vq/readblk.h"
#include "compliance/tests/m2vq/readbuf.h"
#include "compliance/tests/m2vq/readpos.h"
#include "compliance/tests/m2vq/recdiag.h"
#include "compliance/tests/m2vq/release.h"
#include "compliance/tests/m2vq/repdensity.h"
#include "compliance/tests/m2vq/repdevid.h"
#include "compliance/tests/m2vq/repluns.h"
#include "compliance/tests/m2vq/reserve.h"
#include "compliance/tests/m2vq/rewind.h"
#include "compliance/tests/m2vq/senddiag.h"
#include "compliance/tests/m2vq/sense.h"
#include "compliance/tests/m2vq/servo.h"
#include "compliance/tests/m2vq/setdevid.h"
#include "compliance/tests/m2vq/space.h"
#include "compliance/tests/m2vq/system.h"
#include "compliance/tests/m2vq/tur.h"
#include "compliance/tests/m2vq/vscc.h"
#include "compliance/tests/m2vq/vscd.h"
#include "compliance/tests/m2vq/write.h"
#include "compliance/tests/m2vq/writeattrib.h"
#include "compliance/tests/m2vq/writebuf.h"
#include "compliance/tests/m2vq/writeflmrk.h"
#include "compliance/tests/m2brix/erase.h"
#include "compliance/tests/m2brix/glc.h"
#include "compliance/tests/m2brix/inquiry.h"
#include "compliance/tests/m2brix/internal.h"
#include "compliance/tests/m2brix/load.h"
#include "compliance/tests/m2brix/locate.h"
#include "compliance/tests/m2brix/lockreel.h"
#include "compliance/tests/m2brix/logsel.h"
#include "compliance/tests/m2brix/logsense.h"
#include "compliance/tests/m2brix/medrmv.h"
#include "compliance/tests/m2brix/misc.h"
#include "compliance/tests/m2brix/modesel.h"
#include "compliance/tests/m2brix/modesense.h"
#include "compliance/tests/m2brix/persisresin.h"
#include "compliance/tests/m2brix/persisresout.h"
#include "compliance/tests/m2brix/read.h"
#include "compliance/tests/m2brix/readattrib.h"
#include "compliance/tests/m2brix/readblk.h"
#include "compliance/tests/m2brix/readbuf.h"
#include "compliance/tests/m2brix/readpos.h"
#include "compliance/tests/m2brix/recdiag.h"
#include "compliance/tests/m2brix/release.h"
#include "compliance/tests/m2brix/repdensity.h"
#include "compliance/tests/m2brix/repdevid.h"
#include "compliance/tests/m2brix/repluns.h"
#include "compliance/tests/m2brix/reserve.h"
#include "compliance/tests/m2brix/rewind.h"
#include "compliance/tests/m2brix/senddiag.h"
#include "compliance/tests/m2brix/sense.h"
#include "compliance/tests/m2brix/servo.h"
#include "compliance/tests/m2brix/setdevid.h"
#include "compliance/tests/m2brix/space.h"
#include "compliance/tests/m2brix/system.h"
#include "compliance/tests/m2brix/tur.h"
#include "compliance/tests/m2brix/vscc.h"
#include "compliance/tests/m2brix/vscd.h"
#include "compliance/tests/m2brix/write.h"
#include "compliance/tests/m2brix/writeattrib.h"
#include "compliance/tests/m2brix/writebuf.h"
#include "compliance/tests/m2brix/writeflmrk.h"
#include "compliance/tests/vrkp3/classes.h"
#include "compliance/tests/krt_m2/erase.h"
#include "compliance/tests/krt_m2/glc.h"
#include "compliance/tests/krt_m2/inquiry.h"
#include "compliance/tests/krt_m2/internal.h"
#include "compliance/tests/krt_m2/load.h"
#include "compliance/tests/krt_m2/locate.h"
#include "compliance/tests/krt_m2/lockreel.h"
#include "compliance/tests/krt_m2/logsel.h"
#include "compliance/tests/krt_m2/logsense.h"
#include "compliance/tests/krt_m2/medrmv.h"
#include "compliance/tests/krt_m2/misc.h"
#include "compliance/tests/krt_m2/modesel.h"
#include "compliance/tests/krt_m2/modesense.h"
#include "compliance/tests/krt_m2/persisresin.h"
#include "compliance/tests/krt_m2/persisresout.h"
#include "compliance/tests/krt_m2/read.h"
#include "compliance/tests/krt_m2/readattrib.h"
#include "compliance/tests/krt_m2/readblk.h"
#include "compliance/tests/krt_m2/readbuf.h"
#include "compliance/tests/krt_m2/readpos.h"
#include "compliance/tests/krt_m2/recdiag.h"
#include "compliance/tests/krt_m2/release.h"
#include "compliance/tests/krt_m2/repdensity.h"
#include "compliance/tests/krt_m2/repdevid.h"
#include "compliance/tests/krt_m2/repluns.h"
#include "compliance/tests/krt_m2/reserve.h"
#include "compliance/tests/krt_m2/rewind.h"
#include "compliance/tests/krt_m2/senddiag.h"
#include "compliance/tests/krt_m2/sense.h"
#include "compliance/tests/krt_m2/servo.h"
#include "compliance/tests/krt_m2/setdevid.h"
#include "compliance/tests/krt_m2/space.h"
#include "compliance/tests/krt_m2/system.h"
#include "compliance/tests/krt_m2/tur.h"
#include "compliance/tests/krt_m2/vscc.h"
#include "compliance/tests/krt_m2/vscd.h"
#include "compliance/tests/krt_m2/write.h"
#include "compliance/tests/krt_m2/writeattrib.h"
#include "compliance/tests/krt_m2/writebuf.h"
#include "compliance/tests/krt_m2/writeflmrk.h"
#include "compliance/tests/krt_m2/sata_erase.h"
#include "compliance/tests/krt_m2/sata_glc.h"
#include "compliance/tests/krt_m2/sata_inquiry.h"
#include "compliance/tests/krt_m2/sata_internal.h"
#include "compliance/tests/krt_m2/sata_load.h"
#include "compliance/tests/krt_m2/sata_locate.h"
#include "compliance/tests/krt_m2/sata_lockreel.h"
#include "compliance/tests/krt_m2/sata_logsel.h"
#include "compliance/tests/krt_m2/sata_logsense.h"
#include "compliance/tests/krt_m2/sata_medrmv.h"
#include "compliance/tests/krt_m2/sata_misc.h"
#include "compliance/tests/krt_m2/sata_modesel.h"
#include "compliance/tests/krt_m2/sata_modesense.h"
#include "compliance/tests/krt_m2/sata_persisresin.h"
#include "compliance/tests/krt_m2/sata_persisresout.h"
#include "compliance/tests/krt_m2/sata_read.h"
#include "compliance/tests/krt_m2/sata_readattrib.h"
#include "compliance/tests/krt_m2/sata_readblk.h"
#include "compliance/tests/krt_m2/sata_readbuf.h"
#include "compliance/tests/krt_m2/sata_readpos.h"
#include "compliance/tests/krt_m2/sata_recdiag.h"
#include "compliance/tests/krt_m2/sata_release.h"
#include "compliance/tests/krt_m2/sata_repdensity.h"
#include "compliance/tests/krt_m2/sata_repdevid.h"
#include "compliance/tests/krt_m2/sata_repluns.h"
#include "compliance/tests/krt_m2/sata_reserve.h"
#include "compliance/tests/krt_m2/sata_rewind.h"
#include "compliance/tests/krt_m2/sata_senddiag.h"
#include "compliance/tests/krt_m2/sata_sense.h"
#include "compliance/tests/krt_m2/sata_servo.h"
#include "compliance/tests/krt_m2/sata_setdevid.h"
#include "compliance/tests/krt_m2/sata_space.h"
#include "compliance/tests/krt_m2/sata_system.h"
#include "compliance/tests/krt_m2/sata_tur.h"
#include "compliance/tests/krt_m2/sata_vscc.h"
#include "compliance/tests/krt_m2/sata_vscd.h"
#include "compliance/tests/krt_m2/sata_write.h"
#include "compliance/tests/krt_m2/sata_writeattrib.h"
#include "compliance/tests/krt_m2/sata_writebuf.h"
#include "compliance/tests/krt_m2/sata_writeflmrk.h"

namespace runners {

const char* const kStemNames[kStemCount] = {
#define VRK_STEM_NAME(Stem, stem, vrk2) #Stem,
    VRK_COMMAND_LIST(VRK_STEM_NAME)
#undef VRK_STEM_NAME
};

namespace {

std::atomic<int> g_live{0};

class MadeClass {
public:
    virtual ~MadeClass() = default;
    virtual const std::type_info& madeClass() const = 0;
};

// The class as the runners make it: counted while it lives, so that a test can see every object
// of a run deleted.
template <class T>
class Tracked final : public T, public MadeClass {
public:
    Tracked() { ++g_live; }
    ~Tracked() override { --g_live; }
    const std::type_info& madeClass() const override { return typeid(T); }
};

template <class T>
ComplianceTest* CreateObject() {
    return new Tracked<T>;
}

template <class T>
constexpr TestCreator kCreate = &CreateObject<T>;

// The VRK-P3 has no classes of the two vendor-specific commands: their entries stay empty.
struct NoClass;
template <>
constexpr TestCreator kCreate<NoClass> = nullptr;
using VsccP3Morvale = NoClass;
using VscdP3Morvale = NoClass;
using VsccP3Vq = NoClass;
using VscdP3Vq = NoClass;

using CreatorRow = TestCreator[kStemCount];

// The creators of <stem><Layer><Person> for every stem of the command list, in its order: the
// list's stems, each pasted to the row's suffix by a preprocessor loop.
#define VRK_STEM_TOKEN(Stem, stem, vrk2) , Stem
#define VRK_STEM_CREATORS(Layer, Person) {VRK_CREATORS_OF(Layer##Person VRK_COMMAND_LIST(VRK_STEM_TOKEN))}
#define VRK_CREATORS_OF(...) VRK_CREATORS(__VA_ARGS__)
#define VRK_CREATORS(suffix, ...) __VA_OPT__(VRK_EXPAND(VRK_CREATOR_STEP(suffix, __VA_ARGS__)))
#define VRK_CREATOR_STEP(suffix, stem, ...) kCreate<stem##suffix>, __VA_OPT__(VRK_CREATOR_AGAIN VRK_PARENS(suffix, __VA_ARGS__))
#define VRK_CREATOR_AGAIN() VRK_CREATOR_STEP
#define VRK_PARENS ()
#define VRK_EXPAND(...) VRK_EXPAND3(VRK_EXPAND3(VRK_EXPAND3(VRK_EXPAND3(__VA_ARGS__))))
#define VRK_EXPAND3(...) VRK_EXPAND2(VRK_EXPAND2(VRK_EXPAND2(VRK_EXPAND2(__VA_ARGS__))))
#define VRK_EXPAND2(...) VRK_EXPAND1(VRK_EXPAND1(VRK_EXPAND1(VRK_EXPAND1(__VA_ARGS__))))
#define VRK_EXPAND1(...) __VA_ARGS__

// Built: every VRK-M2 personality over both interfaces, and the VRK-P3 (its Vscc and Vscd entries
// empty).
const CreatorRow kM2ScsiMorvale = VRK_STEM_CREATORS(M2Scsi, Morvale);
const CreatorRow kM2SataMorvale = VRK_STEM_CREATORS(M2Sata, Morvale);
const CreatorRow kM2ScsiKrt = VRK_STEM_CREATORS(M2Scsi, Krt);
const CreatorRow kM2SataKrt = VRK_STEM_CREATORS(M2Sata, Krt);
const CreatorRow kM2ScsiKrtx = VRK_STEM_CREATORS(M2Scsi, Krtx);
const CreatorRow kM2SataKrtx = VRK_STEM_CREATORS(M2Sata, Krtx);
const CreatorRow kM2ScsiVq = VRK_STEM_CREATORS(M2Scsi, Vq);
const CreatorRow kM2SataVq = VRK_STEM_CREATORS(M2Sata, Vq);
const CreatorRow kM2ScsiBrix = VRK_STEM_CREATORS(M2Scsi, Brix);
const CreatorRow kM2SataBrix = VRK_STEM_CREATORS(M2Sata, Brix);
const CreatorRow kP3Morvale = VRK_STEM_CREATORS(P3, Morvale);
const CreatorRow kP3Vq = VRK_STEM_CREATORS(P3, Vq);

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

int LiveTestObjects() { return g_live; }

const std::type_info& MadeClassOf(const ComplianceTest& test) {
    const auto* made = dynamic_cast<const MadeClass*>(&test);
    return made ? made->madeClass() : typeid(test);
}

CString TestClassName(Layer layer, Person person, Stem stem) {
    CString name(kStemNames[stem]);
    name += LayerPart(layer);
    name += PersonPart(person);
    return name;
}

}  // namespace runners
