// The layer classes of the commands whose KRT, VQ and Brix drives answer as the native one: each
// differs from its base only in its validation file, its banner and (KRT) the run wrapper.
#pragma once

#include "compliance/tests/native_a/persisresin.h"
#include "compliance/tests/native_a/read.h"
#include "compliance/tests/native_a/readblk.h"
#include "compliance/tests/native_a/readbuf.h"
#include "compliance/tests/native_a/readpos.h"
#include "compliance/tests/native_a/recdiag.h"
#include "compliance/tests/native_a/release.h"
#include "compliance/tests/native_a/repdensity.h"
#include "compliance/tests/native_a/repdevid.h"
#include "compliance/tests/native_a/repluns.h"
#include "compliance/tests/native_a/reserve.h"
#include "compliance/tests/native_a/rewind.h"
#include "compliance/tests/native_a/servo.h"
#include "compliance/tests/native_a/setdevid.h"
#include "compliance/tests/native_a/space.h"
#include "compliance/tests/native_a/system.h"
#include "compliance/tests/native_a/vscd.h"
#include "compliance/tests/native_a/write.h"
#include "compliance/tests/native_a/writeattrib.h"
#include "compliance/tests/native_a/writebuf.h"
#include "compliance/tests/native_a/writeflmrk.h"
#include "compliance/tests/native_b/erase.h"
#include "compliance/tests/native_b/glc.h"
#include "compliance/tests/native_b/internal.h"
#include "compliance/tests/native_b/load.h"
#include "compliance/tests/native_b/locate.h"
#include "compliance/tests/native_b/lockreel.h"
#include "compliance/tests/native_b/readattrib.h"
#include "compliance/tests/native_b/vscc.h"
#include "compliance/tests/oem/commands.h"

VRK_OEM_PLAIN_CLASSES(System);
VRK_OEM_PLAIN_CLASSES(Servo);
VRK_OEM_PLAIN_CLASSES(Writeflmrk);
VRK_OEM_PLAIN_CLASSES(Writebuf);
VRK_OEM_PLAIN_CLASSES(Writeattrib);
VRK_OEM_PLAIN_CLASSES(Write);
VRK_OEM_PLAIN_CLASSES(Vscd);
VRK_OEM_PLAIN_CLASSES(Space);
VRK_OEM_PLAIN_CLASSES(Setdevid);
VRK_OEM_PLAIN_CLASSES(Rewind);
VRK_OEM_PLAIN_CLASSES(Reserve);
VRK_OEM_PLAIN_CLASSES(Repluns);
VRK_OEM_PLAIN_CLASSES(Repdevid);
VRK_OEM_PLAIN_CLASSES(Repdensity);
VRK_OEM_PLAIN_CLASSES(Release);
VRK_OEM_PLAIN_CLASSES(Recdiag);
VRK_OEM_PLAIN_CLASSES(Readpos);
VRK_OEM_PLAIN_CLASSES(Readbuf);
VRK_OEM_PLAIN_CLASSES(Readblk);
VRK_OEM_PLAIN_CLASSES(Read);
VRK_OEM_PLAIN_CLASSES(Persisresin);
VRK_OEM_PLAIN_CLASSES(Locate);
VRK_OEM_PLAIN_CLASSES(Internal);
VRK_OEM_PLAIN_CLASSES(Vscc);
VRK_OEM_PLAIN_CLASSES(Lockreel);
VRK_OEM_PLAIN_CLASSES(Readattrib);
VRK_OEM_PLAIN_CLASSES(Load);
VRK_OEM_PLAIN_CLASSES(Glc);
VRK_OEM_PLAIN_CLASSES(Erase);
