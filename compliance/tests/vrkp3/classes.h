// Every VRK-P3 class, native and VQ, for the factory and the tests.
#pragma once

#include "compliance/tests/vrkp3/locate.h"
#include "compliance/tests/vrkp3/misc.h"
#include "compliance/tests/vrkp3/plain.h"
#include "compliance/tests/vrkp3/repdevid.h"
#include "compliance/tests/vrkp3/repluns.h"
#include "compliance/tests/vrkp3/rewind.h"
#include "compliance/tests/vrkp3/writeflmrk.h"
// The classes with command-specific sub-tests of their own.
#include "compliance/tests/vrkp3/erase.h"
#include "compliance/tests/vrkp3/inquiry.h"
#include "compliance/tests/vrkp3/load.h"
#include "compliance/tests/vrkp3/logsense.h"
#include "compliance/tests/vrkp3/read.h"
#include "compliance/tests/vrkp3/readattrib.h"
#include "compliance/tests/vrkp3/readblk.h"
#include "compliance/tests/vrkp3/repdensity.h"
#include "compliance/tests/vrkp3/setdevid.h"
#include "compliance/tests/vrkp3/space.h"
#include "compliance/tests/vrkp3/tur.h"
#include "compliance/tests/vrkp3/write.h"
