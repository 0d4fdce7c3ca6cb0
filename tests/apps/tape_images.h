// Tape images for the programs the tests start: one written by a virtual drive of the test's own,
// and the count of loads an image has been through (each start of a program on it adds one, saved
// when the program ends).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sim/drive.h"
#include "sim/tape_image.h"

namespace appstest {

// A tape image of `blocks` blocks of 512 bytes that differ from each other, and the count of loads
// it has been through.
inline uint32_t makeImage(const std::string& image, int blocks = 1) {
    sim::DriveOptions o;
    o.powerOnAttention = false;
    sim::Drive maker(sim::profileByName("VRK-M2"), o);
    uint32_t x = 0x2545F491;
    for (int b = 0; b < blocks; ++b) {
        uint8_t data[512];
        for (uint8_t& byte : data) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            byte = static_cast<uint8_t>(x);
        }
        const uint8_t write[6] = {0x0A, 0, 0, 0x02, 0x00, 0};
        sim::ScsiRequest r;
        r.cdb = write;
        r.cdbLength = 6;
        r.direction = sim::DataDirection::Out;
        r.data = data;
        r.transferLength = sizeof data;
        EXPECT_EQ(0, maker.execute(r).status);
    }
    auto c = maker.removeCartridge();
    std::string error;
    EXPECT_TRUE(sim::saveTapeImage(*c, image, &error)) << error;
    return c->loadCount();
}

inline uint32_t loadsOf(const std::string& image) {
    std::string error;
    auto c = sim::loadTapeImage(image, nullptr, &error);
    EXPECT_TRUE(c) << error;
    return c ? c->loadCount() : 0;
}

}  // namespace appstest
