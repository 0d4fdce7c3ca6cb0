#include "platform/win32/storage/virtual/virtual_settings.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/base/context.h"
#include "platform/base/paths.h"
#include "platform/win32/storage/known_settings.h"
#include "platform/win32/storage/settings_keys.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "platform/win32/system.h"
#include "sim/drive.h"
#include "sim/tape_image.h"

namespace pf::win32::storage {

namespace {

// What an error of the tape image code says after the image's name ("tape image PATH: "): the
// messages here name the image once, as the settings give it.
std::string imageReason(const std::string& error, const std::string& path) {
    const std::string named = "tape image " + path + ": ";
    return error.compare(0, named.size(), named) == 0 ? error.substr(named.size()) : error;
}

// The lowest target of a port that has no unit yet and is not the adapter's own id; none when
// every target has one.
std::optional<UCHAR> freeTarget(const Stack& stack, int port, UCHAR ownId) {
    for (int t = 0; t <= 255; ++t)
        if (t != ownId && !stack.lun({static_cast<UCHAR>(port), 0, static_cast<UCHAR>(t), 0}))
            return static_cast<UCHAR>(t);
    return std::nullopt;
}

// The keys of one section, each checked once. A key with a bad value is noted (with the reason)
// and keeps the drive out.
class SectionKeys {
public:
    SectionKeys(const pf::Settings& s, const std::string& prefix, size_t from)
        : section_(s.section(prefix, from)) {}

    const pf::Settings::Section& section() const { return section_; }
    std::string key(const std::string& k) const { return section_.prefix() + "." + k; }
    std::optional<std::string> raw(const std::string& k) const { return section_.get(k); }
    void bad(const std::string& k, const std::string& why) {
        bad_.push_back(key(k) + ": \"" + section_.getString(k) + "\" is not valid (" + why + ")");
    }
    void badLine(std::string line) { bad_.push_back(std::move(line)); }
    const std::vector<std::string>& faults() const { return bad_; }

    bool yesNo(const std::string& k, bool def) {
        auto v = raw(k);
        if (!v) return def;
        if (auto b = parseYesNo(*v)) return *b;
        bad(k, "yes or no");
        return def;
    }
    std::optional<int64_t> number(const std::string& k, int64_t min, int64_t max, const std::string& range) {
        auto v = raw(k);
        if (!v) return std::nullopt;
        auto n = parseWholeNumber(*v);
        if (n && *n >= min && *n <= max) return n;
        bad(k, range);
        return std::nullopt;
    }
    std::optional<uint64_t> bytes(const std::string& k) {
        auto v = raw(k);
        if (!v) return std::nullopt;
        if (auto n = parseByteSize(*v)) return n;
        bad(k, "bytes, optionally with K, M or G");
        return std::nullopt;
    }

private:
    pf::Settings::Section section_;
    std::vector<std::string> bad_;
};

}  // namespace

void attachVirtualDrives(Stack& stack, pf::Context& ctx, pf::ProblemLines& problems) {
    const pf::Settings& s = ctx.settings();
    std::map<int64_t, int> ports;  // the settings' port number -> the stack's
    // Drives past the stack's last port: the first one's section, and how many more.
    std::string firstLeftOut;
    size_t moreLeftOut = 0;
    std::map<std::string, std::string> imageDrives;  // the images of the drives attached -> the drive
    // The profiles by the names the sections give (null: no such profile). Making one takes longer
    // than all of a drive's other checks, and a file may hold millions of drive sections; only so
    // many names are kept.
    constexpr size_t kProfilesKept = 64;
    std::map<std::string, std::unique_ptr<const sim::Profile>> profiles;
    std::unique_ptr<const sim::Profile> uncached;
    const sim::Profile unknownProfile;
    std::set<int> fullPorts;  // the stack's ports with a unit at every target
    size_t keysFrom = 0;
    for (const std::string& name : s.subsections("virtual")) {
        // A file of millions of drive sections takes seconds to check: a stop ends the checks.
        if (pf::Settings::stopAsked()) break;
        const std::string prefix = "virtual." + name;
        const std::string what = "virtual drive " + name + ": ";
        // The sections come in name order, and so, mostly, do their keys: each is looked for
        // after the last one's.
        SectionKeys keys(s, prefix, keysFrom);
        keysFrom = keys.section().range().second;
        // The keys a [virtual.NAME] section may hold (configured.h); anything else is reported as unknown.
        const auto [first, last] = keys.section().range();
        for (size_t k = first; k < last; ++k) {
            const pf::Settings::KeyParts key = s.keyParts(k);
            if (isKnownSetting(key.section, key.key)) continue;
            if (problems.showsMore())
                problems.add(what + "unknown key " + s.keyName(k) + " (ignored)");
            else
                problems.addNotShown(1);
        }

        const std::string profileName = keys.section().getString("profile", "VRK-M2");
        auto known = profiles.find(profileName);
        const sim::Profile* found = known != profiles.end() ? known->second.get() : nullptr;
        if (known == profiles.end()) {
            auto made = std::make_unique<sim::Profile>();
            if (!sim::findProfile(profileName, made.get())) made.reset();
            found = made.get();
            if (profiles.size() < kProfilesKept)
                profiles.emplace(profileName, std::move(made));
            else
                uncached = std::move(made);
        }
        if (!found) keys.badLine("unknown profile \"" + profileName + "\"");
        // The drive's profile is made from it only for a drive that is attached.
        const sim::Profile& base = found ? *found : unknownProfile;
        // The drive answers its serial in a field of kSerialBytes of ASCII text: anything else would
        // be shown cut or empty. An empty value is refused as the section's other keys refuse one.
        std::optional<std::string> serial = keys.raw("serial");
        if (serial) {
            const bool ascii =
                std::all_of(serial->begin(), serial->end(), [](char c) { return c >= 0x20 && c < 0x7F; });
            if (!ascii || serial->empty() || serial->size() > sim::kSerialBytes) {
                serial.reset();
                keys.bad("serial",
                         "1 to " + std::to_string(sim::kSerialBytes) + " characters of printable ASCII");
            }
        }

        // The blank cartridge: any size costs only what is written on it.
        auto capacity = keys.bytes("capacity");
        auto earlyWarning = keys.bytes("early-warning");
        const uint64_t capacityBytes = capacity.value_or(base.medium.capacityBytes);
        const uint64_t earlyWarningMargin = earlyWarning.value_or(base.medium.earlyWarningMargin);
        if (capacityBytes == 0)
            keys.bad("capacity", "more than 0 bytes");
        else if ((capacity || earlyWarning) && earlyWarningMargin >= capacityBytes)
            keys.badLine(keys.key("early-warning") + ": " + std::to_string(earlyWarningMargin) +
                         " bytes is not less than the capacity of " + std::to_string(capacityBytes) +
                         " bytes");

        const bool readOnly = keys.yesNo("image-readonly", false);
        // A cartridge that is unloaded comes back and is loaded again, as an autoloader puts it back.
        const bool autoReload = keys.yesNo("auto-reload", false);
        LunSpec spec;
        spec.claimed = keys.yesNo("claimed", true);
        spec.reportVendorId = keys.yesNo("vendorid", true);
        VirtualLunOptions lunOptions;
        // Task files reach the drive's ATA side on the SATA profiles unless the settings say otherwise.
        lunOptions.ata = keys.yesNo("ata", base.interface == sim::BusType::Sata);
        // The group as a plain number and a flag (g++ 12 warns of an optional used as a map key).
        const auto port = keys.number("port", INT64_MIN, INT64_MAX, "a whole number");
        const bool grouped = port.has_value();
        const int64_t groupNumber = port.value_or(0);
        auto target = keys.number("target", 0, 255, "0 to 255");
        auto lun = keys.number("lun", 0, 255, "0 to 255");

        // The adapter: the group's, or a new one from this section's adapter keys.
        auto group = grouped ? ports.find(groupNumber) : ports.end();
        AdapterSpec adapter;
        if (group != ports.end()) {
            adapter = *stack.adapter(group->second);
        } else {
            AdapterSpec defaults;
            defaults.busType = virtualBusType(base.interface);
            if (base.interface == sim::BusType::Sata) defaults.driver = "atapi";
            std::string problem;
            adapter = adapterFromSettings(keys.section(), defaults, &problem);
            if (!problem.empty()) keys.badLine(problem);
        }
        if (target && *target == adapter.initiatorId)
            keys.badLine(keys.key("target") + ": " + std::to_string(*target) + " is the adapter's own id");

        if (!keys.faults().empty()) {
            for (const std::string& f : keys.faults()) problems.add(what + f + "; the drive is not attached");
            continue;
        }
        if (group == ports.end() && stack.adapterCount() >= Stack::kMaxAdapters) {
            if (firstLeftOut.empty())
                firstLeftOut = name;
            else
                ++moreLeftOut;
            continue;
        }
        if (group != ports.end() && !target) {
            if (!fullPorts.count(group->second))
                target = freeTarget(stack, group->second, adapter.initiatorId);
            if (!target) {
                fullPorts.insert(group->second);
                problems.add(what + "not attached: its adapter (port " + std::to_string(group->second) +
                             ") has a unit at every target");
                continue;
            }
        }
        sim::Profile profile = base;
        if (serial) profile.identity.serial = *serial;
        profile.medium.capacityBytes = capacityBytes;
        profile.medium.earlyWarningMargin = earlyWarningMargin;

        // The tape image: loaded when it exists, saved back on unload and at the end unless read-only.
        // A damaged image keeps the drive out, so that nothing is ever saved over it.
        sim::DriveOptions options;
        options.clock = ctx.clockPtr();
        options.autoReload = autoReload;
        const std::string image = keys.section().getString("image");
        std::string imagePath;
        std::shared_ptr<sim::Drive> drive;
        // The program's lock on the image while its drive keeps the cartridge there: a second
        // program keeps that drive out rather than save over the first one's tape.
        std::shared_ptr<sim::TapeImageLock> lock;
        bool keep = false;  // the drive keeps its cartridge in the image
        std::string out;    // why the drive is not attached
        if (image.empty()) {
            drive = std::make_shared<sim::Drive>(profile, options);
        } else {
            // A link is followed once, here: its target is locked, loaded and saved over.
            imagePath = sim::imageTarget(pf::resolveExisting(pf::mapPath(image, s)));
            std::error_code ec;
            std::string imageKey = std::filesystem::weakly_canonical(imagePath, ec).string();
            if (ec) imageKey = imagePath;
            if (auto other = imageDrives.find(imageKey); other != imageDrives.end()) {
                problems.add(what + "tape image \"" + image + "\" is the image of virtual drive " +
                             other->second + " already; the drive is not attached");
                continue;
            }
            const std::string held = "another program holds the tape image \"" + image + "\"";
            // An image that another program makes between the look for it and the making of ours is
            // that program's: the second round finds it.
            for (int round = 0; round < 2 && !drive && out.empty(); ++round) {
                std::string error;
                if (std::filesystem::exists(imagePath, ec)) {
                    if (!readOnly) {
                        const auto taken = sim::TapeImageLock::take(imagePath, &lock, &error);
                        if (taken == sim::TapeImageLock::Outcome::Held) out = held;
                        if (taken == sim::TapeImageLock::Outcome::Failed)
                            out = "tape image \"" + image + "\": " + imageReason(error, imagePath);
                        if (!out.empty()) break;
                    }
                    auto loaded = sim::loadTapeImage(imagePath, nullptr, &error);
                    if (!loaded) {
                        out = "tape image \"" + image + "\": " + imageReason(error, imagePath);
                        break;
                    }
                    options.loadCartridge = false;
                    options.store = loaded->storePtr();
                    drive = std::make_shared<sim::Drive>(profile, options);
                    drive->insertCartridge(loaded, /*calibrate=*/false);
                    keep = !readOnly;
                    break;
                }
                auto blankDrive = std::make_shared<sim::Drive>(profile, options);
                const std::string notFound =
                    "tape image \"" + image + "\" not found; a blank cartridge is loaded";
                if (readOnly) {
                    problems.add(what + notFound);
                    drive = blankDrive;
                    break;
                }
                // The blank cartridge is saved at once, so that the image exists to be held; it takes
                // the name only where no file has it yet.
                lock = std::make_shared<sim::TapeImageLock>();
                auto blank = blankDrive->cartridge();
                switch (blank ? sim::makeTapeImage(*blank, imagePath, &error, *lock) : sim::NewImage::Made) {
                    case sim::NewImage::Made:
                        problems.add(what + notFound + " and saved there");
                        drive = blankDrive;
                        keep = true;
                        break;
                    case sim::NewImage::Exists: lock.reset(); break;
                    case sim::NewImage::Busy: out = held; break;
                    case sim::NewImage::Failed:
                        // Said once: no later save tries the image again.
                        problems.add(what + notFound + " and kept in memory only (" +
                                     imageReason(error, imagePath) + ")");
                        lock.reset();
                        drive = blankDrive;
                        break;
                }
            }
            // Neither found nor made: a name that cannot be opened (a loop of links), or an image
            // made and gone again between the rounds, which another program is at work on.
            if (!drive && out.empty()) {
                std::string error;
                std::shared_ptr<sim::TapeImageLock> none;
                const bool fails =
                    sim::TapeImageLock::take(imagePath, &none, &error) == sim::TapeImageLock::Outcome::Failed;
                out = fails && std::filesystem::is_symlink(imagePath, ec)
                          ? "tape image \"" + image + "\": " + imageReason(error, imagePath)
                          : held;
            }
            if (out.empty()) imageDrives.emplace(imageKey, name);
            // The image is this program's now: a new file beside it that no save is writing is
            // what an interrupted save left (up to the tape's size), and goes.
            if (keep) sim::removeUnfinishedSaves(imagePath);
        }
        if (!out.empty()) {
            problems.add(what + out + "; the drive is not attached");
            continue;
        }
        if (keep) {
            drive->keepInImage(
                imagePath,
                [what, image, imagePath,
                 held = std::weak_ptr<sim::TapeImageLock>(lock)](const std::string& error) {
                    // A file that another program put in the image's place is not this drive's to save over.
                    const auto l = held.lock();
                    const bool replaced = l && l->holds() && !l->names(imagePath);
                    pf::win32::diagnostic(what + "the tape was not saved to \"" + image + "\" (" +
                                          imageReason(error, imagePath) + "); " +
                                          (replaced ? "another program replaced or removed it"
                                                    : "the file keeps what it held"));
                },
                lock);
            stack.onClose([drive] { return drive->closeImage(); });
        }

        int stackPort;
        if (group != ports.end()) {
            stackPort = group->second;
        } else {
            stackPort = stack.addAdapter(adapter);
            if (grouped) ports[groupNumber] = stackPort;
        }
        // A new adapter has no unit yet.
        if (!target) target = freeTarget(stack, stackPort, adapter.initiatorId);
        spec.target = static_cast<UCHAR>(target.value_or(0));
        spec.lun = lun ? static_cast<UCHAR>(*lun) : 0;
        spec.backend = makeVirtualLun(drive, lunOptions);
        if (DWORD e = stack.attachLun(stackPort, spec))
            problems.add(what + "not attached at port " + std::to_string(stackPort) + " target " +
                         std::to_string(spec.target) + " (error " + std::to_string(e) + ")");
    }
    if (!firstLeftOut.empty()) {
        std::string line = "virtual drive " + firstLeftOut + ": not attached";
        if (moreLeftOut == 1) line += ", nor is the 1 drive section after it that needs an adapter of its own";
        if (moreLeftOut > 1)
            line += ", nor are the " + std::to_string(moreLeftOut) +
                    " drive sections after it that need an adapter of their own";
        problems.add(line + ": one storage stack addresses " + std::to_string(Stack::kMaxAdapters) +
                     " adapters (ports 0 to " + std::to_string(Stack::kMaxAdapters - 1) +
                     "); drives that name one port share an adapter");
    }
}

}  // namespace pf::win32::storage
