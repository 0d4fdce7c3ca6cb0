// What the tape-motion, report, Log Sense, Mode Sense and Read commands open.
#pragma once

void RegisterCommandDialogsB();
