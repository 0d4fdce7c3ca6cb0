#include "compliance/tests/m2native/writeattrib.h"

namespace m2 {

const ProperLunRow kAttributeLun{.noCommand = true};

// The refusals of the attribute commands carry no sense-key specific bytes over SATA.
const generic::Row kWriteattribSataReserved{
    .cdb = Cdb{16, {0x8D}},
    .noLunBits = true,
    .reserved = {{1, 0x1F}, {8, 0xFF}, {9, 0xFF}, {14, 0xFF}},
    .noSksv = true,
    .reservedTexts = {.fail = " - Failed validation of reserved fields test"},
};

// Made on first use: the native form is a constant of another file.
const attributes::Form& SataWriteAttributeForm() {
    static const attributes::Form form = [] {
        attributes::Form f = kWriteAttributeForm;
        f.noSksv = true;
        return f;
    }();
    return form;
}

}  // namespace m2
