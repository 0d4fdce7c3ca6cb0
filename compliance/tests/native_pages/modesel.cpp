#include "compliance/tests/native_pages/modesel.h"

namespace {

// The flags of the generation-2 drives (and entry 0), and those the generation-3 drives add.
constexpr ui8 kGen2Flags[] = {0, 3, 4, 5, 6, 9, 11, 12, 17, 18, 20, 21, 30, 31, 32, 33, 34, 40, 42, 43};
constexpr ui8 kGen3Flags[] = {7, 19, 22, 38, 50, 59, 60};

constexpr std::array<ui8, kTapeAlertEntries> gen2Table() {
    std::array<ui8, kTapeAlertEntries> t{};
    for (ui8 f : kGen2Flags) t[f] = 1;
    return t;
}

}  // namespace

std::array<ui8, kTapeAlertEntries> g_tapeAlertSupported = gen2Table();

ModeselVrk3Morvale::ModeselVrk3Morvale() : ModeselVrk2Morvale(0) { AddGen3TapeAlertFlags(); }

ModeselVrk3Morvale::ModeselVrk3Morvale(ui8 lunBits) : ModeselVrk2Morvale(lunBits) { AddGen3TapeAlertFlags(); }

void ModeselVrk3Morvale::AddGen3TapeAlertFlags() {
    for (ui8 f : kGen3Flags) g_tapeAlertSupported[f] = 1;
}
