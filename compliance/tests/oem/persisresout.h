// PERSISTENT RESERVE OUT in the OEM layers: the VQ drive reports a unit attention of its own after
// each hard reset of the APTPL test, which its class clears before it reads the registrations.
#pragma once

#include "compliance/tests/native_a/persisresout.h"
#include "compliance/tests/oem/commands.h"

using PersisresoutVrk3Krt = oem::Krt<PersisresoutVrk3Morvale, oem::kPersisresout>;

class PersisresoutVrk3Vq : public oem::Vq<PersisresoutVrk3Morvale, oem::kPersisresout> {
public:
    i16 Aptpl(ui16 n) override;
};

using PersisresoutVrk3Brix = oem::Brix<PersisresoutVrk3Morvale, oem::kPersisresout>;
