#include "platform/win32/storage/virtual/virtual_settings.h"

#include <filesystem>
#include <map>

#include "platform/base/context.h"
#include "platform/base/paths.h"
#include "platform/win32/storage/settings_keys.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "sim/drive.h"
#include "sim/tape_image.h"

namespace pf::win32::storage {

namespace {

// The lowest target of a port that has no unit yet and is not the adapter's own id.
UCHAR freeTarget(const Stack& stack, int port) {
    auto a = stack.adapter(port);
    for (int t = 0; t < 255; ++t)
        if ((!a || t != a->initiatorId) && !stack.lun({static_cast<UCHAR>(port), 0, static_cast<UCHAR>(t), 0}))
            return static_cast<UCHAR>(t);
    return 255;
}

// A target id or LUN of the settings (0 to 255); anything else is reported and `def` is kept.
UCHAR addressPart(const pf::Settings& s, const std::string& key, UCHAR def, const std::string& what,
                  std::vector<std::string>& problems) {
    if (!s.get(key)) return def;
    int64_t v = s.getInt(key, -1);
    if (v >= 0 && v <= 255) return static_cast<UCHAR>(v);
    problems.push_back(what + key + ": \"" + s.getString(key) + "\" is not valid");
    return def;
}

}  // namespace

void attachVirtualDrives(Stack& stack, pf::Context& ctx, std::vector<std::string>& problems) {
    const pf::Settings& s = ctx.settings();
    std::map<int64_t, int> ports;  // the settings' port number -> the stack's
    for (const std::string& name : s.subsections("virtual")) {
        const std::string prefix = "virtual." + name;
        const std::string what = "virtual drive " + name + ": ";
        const std::string profileName = s.getString(prefix + ".profile", "VRK-M2");
        sim::Profile profile;
        if (!sim::findProfile(profileName, &profile)) {
            problems.push_back(what + "unknown profile \"" + profileName + "\"");
            continue;
        }
        if (auto serial = s.get(prefix + ".serial")) profile.identity.serial = *serial;

        sim::DriveOptions options;
        options.clock = ctx.clockPtr();
        std::string image = s.getString(prefix + ".image");
        std::string imagePath;
        if (!image.empty()) {
            imagePath = pf::resolveExisting(pf::mapPath(image, s));
            if (std::filesystem::exists(imagePath))
                options.loadCartridge = false;
            else
                problems.push_back(what + "tape image \"" + image + "\" not found; a blank cartridge is loaded");
        }
        auto drive = std::make_shared<sim::Drive>(profile, options);
        if (!options.loadCartridge) {
            std::string error;
            auto cartridge = sim::loadTapeImage(imagePath, drive->store(), &error);
            if (cartridge) {
                drive->insertCartridge(cartridge, /*calibrate=*/false);
            } else {
                problems.push_back(what + "tape image \"" + image + "\": " + error + "; a blank cartridge is loaded");
                drive->insertCartridge(drive->newCartridge(), false);
            }
        }

        int port;
        auto group = s.get(prefix + ".port");
        auto known = group ? ports.find(s.getInt(prefix + ".port", -1)) : ports.end();
        if (known != ports.end()) {
            port = known->second;
        } else {
            AdapterSpec defaults;
            defaults.busType = virtualBusType(profile.interface);
            if (profile.interface == sim::BusType::Sata) defaults.driver = "atapi";
            std::string problem;
            port = stack.addAdapter(adapterFromSettings(s, prefix, defaults, &problem));
            if (!problem.empty()) problems.push_back(what + problem);
            if (group) ports[s.getInt(prefix + ".port", -1)] = port;
        }

        LunSpec spec;
        spec.target = addressPart(s, prefix + ".target", freeTarget(stack, port), what, problems);
        spec.lun = addressPart(s, prefix + ".lun", 0, what, problems);
        spec.claimed = s.getBool(prefix + ".claimed", true);
        spec.reportVendorId = s.getBool(prefix + ".vendorid", true);
        VirtualLunOptions lunOptions;
        // Task files reach the drive's ATA side on the SATA profiles unless the settings say otherwise.
        lunOptions.ata = s.getBool(prefix + ".ata", profile.interface == sim::BusType::Sata);
        spec.backend = makeVirtualLun(drive, lunOptions);
        if (DWORD e = stack.attachLun(port, spec))
            problems.push_back(what + "not attached at port " + std::to_string(port) + " target " +
                               std::to_string(spec.target) + " (error " + std::to_string(e) + ")");
    }
}

}  // namespace pf::win32::storage
