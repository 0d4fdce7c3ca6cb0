// What the Custom CDB, Tape Alert Flags, Send Diagnostics page, Space and ATA commands open and run.
#pragma once

void RegisterCommandDialogsA();
