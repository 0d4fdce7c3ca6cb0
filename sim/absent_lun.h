// A logical unit that is not there: what a VRK drive answers for the LUNs other than 0 of its
// target. INQUIRY standard data comes back with byte 0 = 0x7F (peripheral qualifier 3, no device
// type) and the drive's identity; REPORT LUNS lists LUN 0; REQUEST SENSE reports ILLEGAL REQUEST,
// logical unit not supported (5/25/00), and every other command ends CHECK CONDITION with it.
// The storage stack attaches one to each address of a virtual drive's target but LUN 0.
#pragma once

#include <vector>

#include "sim/profile.h"
#include "sim/target.h"

namespace sim {

class AbsentLun : public Target {
public:
    explicit AbsentLun(const Profile& driveProfile);

    ScsiResult execute(const ScsiRequest& request) override;
    AtaResult executeAta(const AtaRequest& request) override;
    BusType busType() const override { return bus_; }

private:
    std::vector<uint8_t> inquiry_;
    SenseFormat sense_;
    BusType bus_;
};

}  // namespace sim
