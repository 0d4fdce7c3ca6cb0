// The VRK-P3 classes whose sub-tests are all inherited: the generation-3 run table under the same
// numbers (each entry calling the member of the same position, which the VRK-M2 layer may have
// replaced), behind the layer's preparation; the VQ class over each.
#pragma once

#include "compliance/tests/m2native/glc.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/m2native/lockreel.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/m2native/readpos.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/m2native/servo.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/vrkp3/p3_layer.h"

#define VRK_P3_PLAIN_CLASSES(Stem, table, prep)                                                         \
    class Stem##P3Morvale : public p3::Layer<Stem##M2ScsiMorvale, #Stem> {                            \
    public:                                                                                           \
        i16 RunSubTests(ui16* index) override { return RunList(table, index, p3::Prep::prep); }       \
    };                                                                                                \
    class Stem##P3Vq : public p3::Vq<Stem##P3Morvale> {}

VRK_P3_PLAIN_CLASSES(System, kRunOrder3, DriveTest);
VRK_P3_PLAIN_CLASSES(Servo, kRunOrder, Media);
VRK_P3_PLAIN_CLASSES(Writebuf, kRunOrder, Media);
VRK_P3_PLAIN_CLASSES(Writeattrib, kRunOrder, Media);
VRK_P3_PLAIN_CLASSES(Sense, kRunOrder3, Media);
VRK_P3_PLAIN_CLASSES(Senddiag, kRunOrder3, Media);
VRK_P3_PLAIN_CLASSES(Reserve, kRunOrder, Media);
VRK_P3_PLAIN_CLASSES(Recdiag, kRunOrder3, Media);
VRK_P3_PLAIN_CLASSES(Readpos, kRunOrder3, Media);
VRK_P3_PLAIN_CLASSES(Readbuf, kRunOrder3, Media);
VRK_P3_PLAIN_CLASSES(Persisresout, kRunOrder, ZeroDeviceId);
VRK_P3_PLAIN_CLASSES(Persisresin, kRunOrder, Media);
VRK_P3_PLAIN_CLASSES(Modesense, kRunOrder3, Media);
VRK_P3_PLAIN_CLASSES(Modesel, kRunOrder3, Media);
VRK_P3_PLAIN_CLASSES(Logsel, kRunOrder, Media);
VRK_P3_PLAIN_CLASSES(Internal, kRunOrder, Media);
VRK_P3_PLAIN_CLASSES(Medrmv, kRunOrder, Media);
VRK_P3_PLAIN_CLASSES(Glc, kRunOrder, NonMedia);

// No sub-test: the media wait (300 s, where generation 3 waits 10 s) and the closing check.
class LockreelP3Morvale : public p3::Layer<LockreelM2ScsiMorvale, "Lockreel"> {
public:
    i16 RunSubTests(ui16*) override { return RunNone(); }
};
class LockreelP3Vq : public p3::Vq<LockreelP3Morvale> {};
