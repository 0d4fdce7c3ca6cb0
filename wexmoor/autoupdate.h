// The automatic update and the per-device update steps that the manual update shares: the wait
// for a stable device, the preparation commands, the downloads, the check of the new revision and
// the write-back of the identification into the device map.
#pragma once

#include <string>
#include <vector>

#include "wexmoor/scsidev.h"
#include "wexmoor/updatealg.h"

// Updates a device from its section; 0 when it then reports the expected version, else -1 with a
// pending error.
int autoupdate_firmware(scsidev* d);
// 0 when the device is stable, -1 with a pending error.
int waitstable(scsidev* d);
// Mode 0 runs the commands (nullptr: by device type); mode 1 tells whether they unload the medium
// or initialise the element status.
#define PREP_RUN 0
#define PREP_ASK 1
int update_prepare(scsidev* d, int mode, const std::vector<std::string>* cmds);
// Writes the device's identification back to the device map; 0, or -1 (nothing reported).
int registry_update_inquiry(scsidev* d);

// What one update of one device uses, read from its section.
struct update_plan {
    const updatealg* alg = nullptr;
    bool lun0_flag = false;       // "Z": download through LUN 0
    int changer_flags = 0;        // "c" letters counted (a changer is listed)
    scsidev* lun0 = nullptr;      // the device the download goes to when "Z" applies
    bool prep_given = false;      // UpdatePrepare named commands
    std::vector<std::string> prep;
    int seconds = 0;              // final delay
    int bufid = -1;
    long imagesize = 0;
    int downloads = 1;
};

// The section of the device made current and its algorithm (message 0x8410 when unknown).
int plan_algorithm(scsidev* d, update_plan* p);
// UpdateFlags; with "Z" on a LUN other than 0 the LUN 0 device is found and opened (0x8563).
int plan_flags(scsidev* d, update_plan* p);
// UpdatePrepare, UpdateSeconds and WriteBufferID.
void plan_settings(update_plan* p);
// The count of downloads (two for one drive generation).
void plan_downloads(scsidev* d, update_plan* p, const char* who);
// The minutes shown; in simulation the final delay becomes 4 seconds.
int plan_minutes(update_plan* p);
// Each download, then three TEST UNIT READY; from the first download's start to the last one's end
// the console interrupt is ignored and a further stop signal held. A stop that a signal asked for
// before the first one ends the run there, with nothing written (exit code 5); from then on a stop
// is held (wx.stop_held) for the update to finish its own steps.
int run_downloads(scsidev* d, update_plan* p, const char* file);
// Whether a stop came while an update held it: the update then ends at once, without a prompt.
bool held_stop_asked();
// The line that says the stop was taken once the update had ended.
void report_held_stop();
// The device's revision after the update; 0, or -1 with message 0x8580 pending (exit code given).
// Sets *read when the INQUIRY was read again.
int read_new_revision(scsidev* d, update_plan* p, const char* who, int exitcode, bool* read);
// Closes the LUN 0 device of a plan.
void plan_close(update_plan* p);
