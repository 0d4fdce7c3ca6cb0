#include "compliance/tests/native_pages/logsense.h"

#include <algorithm>

namespace {

constexpr ui8 kSupportedLogPages[LogsenseVrk2Morvale::kWalkedLogPages] = {0x00, 0x02, 0x03, 0x07,
                                                                          0x2E, 0x32, 0x33, 0x3E};

}  // namespace

LogsenseVrk2Morvale::LogsenseVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {
    supportedLogPages = std::make_unique<ui8[]>(kWalkedLogPages);
    std::copy(std::begin(kSupportedLogPages), std::end(kSupportedLogPages), supportedLogPages.get());
}
