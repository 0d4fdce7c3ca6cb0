// Firmware download: WRITE BUFFER modes 4 (download microcode) and 5 (download microcode and save)
// to buffer 0x00 (control code) or 0x03 (control and boot monitor code), in pieces at growing
// offsets. The drive keeps the pieces; a piece at offset 0 starts a new image, any other offset
// must continue the pieces received so far. Mode 5 ends the download: it may carry the last piece
// or none (a zero-length final command). Images are the drive's own format (sim/firmware_image.h).
//
// Refusals:
//   - a cartridge that is still loading and calibrating: ILLEGAL REQUEST 5/24/84;
//   - a cartridge in the drive (loaded, cleaning, being rejected; a cartridge held after UNLOAD
//     with HOLD is out of the way): HARDWARE ERROR, internal target failure (4/44/00); an
//     auto-reloading drive then keeps the cartridge of the next unload out of the drive;
//   - an image for another personality while the personality override (the EEPROM setting
//     "eepersovr", through the console) is off: 5/24/8B, as soon as the header has arrived;
//   - a header that is not the drive's image format or names another product, a payload whose
//     checksum is wrong, a final command without a whole image: 5/26/00; the pieces are dropped;
//   - an offset that does not continue the pieces: 5/24/00 at byte 3; an image longer than the
//     drive takes: 5/24/00 at byte 6; another buffer id: 5/24/00 at byte 2.
//
// An accepted image is written to flash by the final command (which answers GOOD), then the drive
// restarts: the cartridge (also a held one) is ejected, the drive is away (Transport::Away) for
// the profile's reprogram time, and it comes back with the revision the image carries, no
// cartridge (TEST UNIT READY 2/3A/00) and the unit attentions power on (29/01) and microcode
// changed (3F/01) for every initiator.
//
// Auto-reload: a cartridge still in the loader when a download arrives stays there while the
// download is under way; it comes back after the restart, or soon after a refusal.
#include <algorithm>

#include "sim/buffers.h"
#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/mode_pages.h"
#include "sim/vendor.h"

namespace sim {

namespace {

constexpr uint8_t kDownload = 0x04;
constexpr uint8_t kDownloadSave = 0x05;

FirmwareState& fwState(DriveCore& core) { return core.ext<FirmwareState>(); }

bool switchOn(const DriveCore& core, bool on, const char* key) {
    return on || (core.settings && core.settings->getBool(key, false));
}

bool cartridgeInTheWay(const DriveCore& core) {
    return core.cartridge && core.loadState != LoadState::Held && core.loadState != LoadState::Empty;
}

void discard(FirmwareState& st) {
    st.staged.clear();
    st.staged.shrink_to_fit();
    st.headerChecked = false;
    st.stagedInfo.reset();
}

// Auto-reload: a cartridge still in the loader after an unload stays there while a download is
// under way, so that a user who unloaded before starting the update has it out of the way.
void keepInLoader(DriveCore& core) {
    if (!core.returning || core.cartridge || core.returnAt == DriveCore::kHeldInLoader) return;
    core.returnAt = DriveCore::kHeldInLoader;
    core.returnAwaitsDownload = true;
}

// A download that ends without a new image (refused, or lost to a reset): the loader puts back the
// cartridge it kept for it.
void releaseLoader(DriveCore& core) {
    if (!core.returnAwaitsDownload) return;
    core.returnAwaitsDownload = false;
    if (!core.returning || core.returnAt != DriveCore::kHeldInLoader) return;
    core.returnAt = core.now() + core.profile.timing.reloadDelay;
    core.returnHeard = true;
}

Sense badImage() { return Sense::fixed(key::kIllegalRequest, asc::kInvalidFieldInParameterList); }

void refuse(Command& cmd, const Sense& s, const std::string& why) {
    discard(fwState(cmd.core()));
    releaseLoader(cmd.core());
    logEvent(cmd.core(), 0x0301, "Firmware download refused: " + why);
    cmd.check(s);
}

void install(Command& cmd, const FirmwareImageInfo& info) {
    DriveCore& core = cmd.core();
    FirmwareState& st = fwState(core);
    const VendorData& vd = vendorData(cmd.profile());
    cmd.takes(vd.flashTime);
    st.installed.assign(st.staged.begin(), st.staged.begin() + info.imageLength);
    st.installedInfo = info;
    ++st.installs;
    discard(st);
    if (!switchOn(core, st.switches.keepOldRevision, "sim.firmware.keep-old-revision"))
        core.identity.revision = info.revision;
    logEvent(core, 0x0300, "Firmware image " + info.revision + " written to flash, restarting");

    // The restart: the cartridge goes out, the drive reprograms and comes up with the new code.
    core.returnAwaitsDownload = false;
    const Ns t = core.now() + cmd.profile().timing.commandOverhead + vd.flashTime;
    if (core.cartridge) {
        const bool reload = core.autoReload;
        core.autoReload = false;
        core.eject(t);
        core.autoReload = reload;
        core.returning.reset();
    }
    core.powerCycle(t, vd.reprogramTime);
    // A cartridge in the loader (kept out for the download) comes back once the drive is up again.
    if (core.returning) {
        core.returnAt = core.awayUntil + cmd.profile().timing.reloadDelay;
        core.returnHeard = true;
    }
    core.keepNextReturnOut = false;
    core.readyQuiet = false;  // the next cartridge reports its arrival
    core.attentions.post(asc::kMicrocodeChanged);
}

void download(Command& cmd) {
    DriveCore& core = cmd.core();
    const VendorData& vd = vendorData(cmd.profile());
    const uint8_t mode = cmd.byte(1) & 0x0F;
    const uint8_t id = cmd.byte(2);
    const uint32_t offset = cmd.u24(3), length = cmd.u24(6);
    if (!vd.maker) return cmd.invalidField(1, 3);  // no microcode download: an unknown mode
    if (std::find(vd.firmwareBufferIds.begin(), vd.firmwareBufferIds.end(), id) == vd.firmwareBufferIds.end())
        return cmd.invalidField(2, 7);
    if (core.cartridge && core.loadState == LoadState::Loading)
        return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kDownloadWhileCalibrating));
    if (cartridgeInTheWay(core)) {
        if (core.autoReload) core.keepNextReturnOut = true;
        return cmd.check(Sense::fixed(key::kHardwareError, asc::kInternalTargetFailure));
    }
    FirmwareState& st = fwState(core);
    if (offset == 0) {
        discard(st);
        st.stagedBuffer = id;
    } else if (offset != st.staged.size() || id != st.stagedBuffer) {
        return cmd.invalidField(3, 7);
    }
    if (uint64_t(offset) + length > vd.maxImageBytes) {
        discard(st);
        releaseLoader(core);
        return cmd.invalidField(6, 7);
    }
    keepInLoader(core);
    const size_t n = parameterBytes(cmd, length);
    st.staged.insert(st.staged.end(), cmd.dataOut(), cmd.dataOut() + n);
    cmd.takes(transferTime(n, cmd.profile().timing.hostBytesPerSecond));

    if (!st.headerChecked && st.staged.size() >= kFirmwareHeaderBytes) {
        FirmwareImageInfo info;
        if (ImageFault f = readFirmwareHeader(st.staged.data(), st.staged.size(), &info); f != ImageFault::None)
            return refuse(cmd, badImage(), imageFaultText(f));
        if (!imageFitsProduct(info.product, core.identity.product))
            return refuse(cmd, badImage(), "image for " + info.product);
        if (info.personality && info.personality != personalityNumber(cmd.profile().personality) &&
            !st.personalityOverride)
            return refuse(cmd, Sense::fixed(key::kIllegalRequest, asc::kPersonalityChangeRefused),
                          "personality change without the override");
        st.headerChecked = true;
        st.stagedInfo = info;
    }
    if (mode != kDownloadSave) return;

    FirmwareImageInfo info;
    const ImageFault f = checkFirmwareImage(st.staged.data(), st.staged.size(), &info);
    if (f != ImageFault::None) return refuse(cmd, badImage(), imageFaultText(f));
    if (switchOn(core, st.switches.refuseImages, "sim.firmware.refuse-images"))
        return refuse(cmd, badImage(), "image check failed");
    install(cmd, info);
}

}  // namespace

FirmwareSwitches& firmwareSwitches(DriveCore& core) { return fwState(core).switches; }

void setPersonalityOverride(DriveCore& core, bool on) {
    fwState(core).personalityOverride = on;
    auto& params = core.ext<ConsoleState>().params;
    if (auto it = params.find("eepersovr"); it != params.end()) it->second.value = on ? 1 : 0;
}

void personalityOverrideFromVendorPage(DriveCore& core, const std::string& name, const std::string& value) {
    if (sameSettingName(name, "eepersovr")) setPersonalityOverride(core, !value.empty() && value != "0");
}

void registerFirmwareCommands(Dispatch& d) {
    auto reg = d.shared<BufferRegistry>();
    reg->addWriteMode(kDownload, download);
    reg->addWriteMode(kDownloadSave, download);
    d.onAttach([](DriveCore& core) {
        // A reset loses the pieces of an unfinished download.
        core.resetHooks.push_back([](DriveCore& c, ResetKind) {
            discard(fwState(c));
            releaseLoader(c);
        });
        // The personality override is also a record of the vendor text page.
        onVendorSetting(core, personalityOverrideFromVendorPage);
    });
}

}  // namespace sim
