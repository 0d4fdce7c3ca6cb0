// Every VRK-P3 class, native and VQ, for the factory and the tests.
#pragma once

#include "compliance/tests/vrkp3/locate.h"
#include "compliance/tests/vrkp3/misc.h"
#include "compliance/tests/vrkp3/plain.h"
#include "compliance/tests/vrkp3/repdevid.h"
#include "compliance/tests/vrkp3/repluns.h"
#include "compliance/tests/vrkp3/rewind.h"
#include "compliance/tests/vrkp3/writeflmrk.h"
