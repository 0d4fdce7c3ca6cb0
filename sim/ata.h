// The ATA side of the SATA profiles: the task files an ATAPI tape device answers (sim/cmd_ata.cpp).
#pragma once

#include "sim/drive_core.h"
#include "sim/target.h"

namespace sim {

// Answers one task file on the drive's state (the caller holds the drive's lock). Profiles on
// another interface abort every task file (status DRDY|ERR, error ABRT).
AtaResult answerAta(DriveCore& core, const AtaRequest& request);

}  // namespace sim
