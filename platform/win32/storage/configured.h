// The stack the platform settings declare: virtual drives, iSCSI targets and, when turned on, the
// Linux SCSI generic devices, each backend attaching its own units through one registration point.
//
// Keys (platform settings file; VRK_* environment variables override single keys):
//
//   [virtual.NAME]          one virtual drive per section, attached in name order; a key with a bad
//                           value (or a damaged tape image) keeps the drive out, and says so
//     profile               built-in drive profile ("VRK-M2", "VRK-M2/KRT/SATA" ...); default VRK-M2
//     serial                serial number, 1 to 10 characters of printable ASCII; default the profile's
//     image                 tape image (Windows path, drive letters as mapped): loaded at start, and
//                           the cartridge saved back to it on every unload and when the stack closes;
//                           a missing file starts as a blank cartridge, saved there at once. The
//                           program holds a lock on the image while the drive keeps it (a second
//                           program's drive on it stays out), and what an interrupted save left
//                           (a save's new file beside it) goes when the drive is attached. None: a blank
//                           cartridge kept in memory only
//     image-readonly        the image is loaded but never written (yes/no); default no
//     capacity              bytes of the blank cartridge, K, M or G (1,024-based) allowed; default
//                           the profile's (64M). Only what is written takes memory or disk
//     early-warning         distance of the early-warning point from the physical end, bytes (K, M,
//                           G); default 2M; less than the capacity
//     claimed               a class driver claims the drive (yes/no); default yes
//     port                  a group number: drives naming the same number share one adapter, whose
//                           keys come from the first of them (ports are numbered in the order the
//                           adapters are made, not by this number); default an adapter of its own.
//                           A stack has 256 adapters: the drives past them are left out, with one
//                           line that names the first
//     target, lun           address on the adapter (0 to 255); default the lowest free target that is
//                           not the adapter's own id, LUN 0
//     ata                   task files reach the drive's ATA side (yes/no); default yes for the SATA
//                           profiles, no for the others
//     vendorid              the device descriptor carries the vendor id (yes/no); default yes
//   [iscsi.NAME]            one iSCSI target per section; all their LUNs are targets of one adapter
//     portal                "host:port" (port 3260 when left out)
//     target                target IQN
//     initiator             initiator IQN; default iqn.2004-04.org.vrk:platform
//     user, secret          CHAP user and secret (optional); the secret is never logged
//     claimed               as above; default yes
//   [sg]
//     enabled               scan the Linux SCSI generic devices (yes/no); default no
//     sysfs                 sysfs root; default /sys
//     dev                   folder of the sgN device nodes; default /dev
//     claimed               as above; default yes
//
//   Adapter keys, in a [virtual.NAME] section, the first [iscsi.NAME] section, or [sg]:
//     bustype               scsi, atapi, ata, 1394, ssa, fibre, usb, raid, iscsi, sas, sata or a number;
//                           default from the drive's host interface (SCSI 1, SATA 3, FC 6, SAS 10),
//                           iSCSI 9, sg from sysfs
//     maxtransfer           maximum transfer length in bytes (0x... for hexadecimal)
//     physicalpages         maximum physical pages
//     alignmentmask         buffer alignment mask
//     driver                the port's "Driver" in the device map; "atapi" makes it an IDE port
//     initiatorid           the adapter's own id on its bus; default 7
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/storage/stack.h"

namespace pf {
class Context;
class Settings;
}  // namespace pf

namespace pf::win32::storage {

struct ConfiguredStack {
    std::shared_ptr<Stack> stack;
    // One line per unit or target that could not be attached, per key that was ignored, and for a
    // settings file that is missing: the first pf::ProblemLines::kShown of them, then one line
    // that counts the others.
    std::vector<std::string> problems;
};

// Builds the stack of the context's settings (the drives run on the context's clock). Problems
// that come later (a tape image that cannot be saved) go to the diagnostic output (pf::win32::diagnostic).
ConfiguredStack buildConfiguredStack(pf::Context& ctx);
// Builds it and installs it into the context.
ConfiguredStack installConfiguredStack(pf::Context& ctx);
ConfiguredStack installConfiguredStack();

// What a program does at its start: installs the stack of the settings into the current context,
// writes the problems to the diagnostic output, and closes that stack (each virtual drive saves
// its tape image) when the process ends through exit() or a return from main(). A stop that a
// signal asked for meanwhile is then taken (programEndPoint): a program without a loop may end here.
ConfiguredStack startProgramStack();
// Closes the stack installed in the current context now, without tearing it down (for a program
// that must end at once); false when a virtual drive's tape could not be saved (said on the
// diagnostic output).
bool closeInstalledStack();

}  // namespace pf::win32::storage
