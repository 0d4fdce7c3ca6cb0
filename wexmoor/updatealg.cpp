// The table of update algorithms.
#include <strings.h>

#include "wexmoor/updatealg.h"

namespace {

#define PREP_DEFAULT {nullptr}, true
#define PREP_UNLOAD {"Unload", nullptr}, false

const updatealg k_table[] = {
    {"standard", 1, 0, PREP_DEFAULT, UA_EOFIRMWARE, 0x04, 0x05, 0x00, 0, 0, 120, 0, 0, 0, 0, "*.{img,fmr,bin}"},
    {"dorwick_qic3080", 2, 0, PREP_UNLOAD, UA_ONEWRITE, 0x00, 0x05, 0x00, 0, 0, 45, 157696, 0, 0, 0, "*.fls"},
    {"dorwick_travan", 3, 0, PREP_UNLOAD, UA_ONEWRITE, 0x00, 0x05, 0x00, 0, 0, 45, 288768, 0, 0, 0, "*.fls"},
    {"dorwick_tr7", 4, 0, PREP_UNLOAD, UA_CFROEM, 0x04, 0x05, 0x00, 0, 0, 45, 0, 0, 0, 0, "*.dfi"},
    {"dorwick_dds1", 5, 1, PREP_DEFAULT, UA_CFROEM | UA_PREPEND48 | UA_HEX | UA_SEGOFS | UA_ONEWRITE, 0x00, 0x05, 0x20,
     0, 0, 60, 262144, 0, 0, 0, "*.hex"},
    {"dorwick_dds2_256k", 6, 1, PREP_DEFAULT, UA_CFROEM | UA_PREPEND48 | UA_HEX | UA_SEGOFS | UA_ONEWRITE, 0x00, 0x05,
     0x20, 0, 0, 60, 262144, 0, 0, 0, "*.{hex,bin}"},
    {"dorwick_dds2_512k", 7, 1, PREP_DEFAULT, UA_CFROEM | UA_PREPEND48 | UA_HEX | UA_SEGOFS | UA_EOFIRMWARE, 0x04,
     0x07, 0x20, 0, 0, 60, 524288, 0, 0, 0, "*.bin"},
    {"dorwick_dds3", 8, 1, PREP_DEFAULT, UA_CFROEM | UA_PREPEND48 | UA_HEX | UA_EOFIRMWARE, 0x04, 0x07, 0x00, 0x100000,
     0, 60, 524288, 0, 0, 0, "*.bin"},
    {"dorwick_dds4", 9, 0, PREP_DEFAULT, UA_CFROEM | UA_RESETOFFSET | UA_EOFIRMWARE, 0x04, 0x05, 0x00, 0, 0, 60, 655360,
     0, 0, 0, "*.bin"},
    {"dorwick_ait", 10, 2, PREP_DEFAULT, UA_EOFIRMWARE, 0x02, 0x05, 0x00, 0x380000, 0, 45, 0, 262144, 524288, 0,
     "*.rom"},
    {"dorwick_ultrium", 11, 3, PREP_DEFAULT, UA_CFROEM | UA_EOFIRMWARE, 0x04, 0x05, 0x00, 0, 0, 120, 0, 1015808,
     1802240, 0, "*.img"},
    {"exabyte_mammoth", 12, 0, PREP_DEFAULT, 0, 0x07, 0x07, 0x00, 0, 0, 121, 0, 0, 0, 256, "*.i"},
    {"exabyte_vxa", 13, 0, PREP_DEFAULT, 0, 0x04, 0x05, 0x00, 0, 0, 121, 0, 0, 0, 0, "*.trb"},
    {"vq_ultrium", 14, 0, PREP_UNLOAD, UA_DATAHDR | UA_RESETOFFSET | UA_EOFIRMWARE, 0x04, 0x05, 0x01, 0, 32768, 120, 0,
     0, 0, 0, "*.frm"},
    {"vq_library", 15, 0, PREP_DEFAULT, UA_DATAHDR | UA_FIXEDOFFSET, 0x04, 0x05, 0x01, 0, 32768, 420, 0, 0, 0, 0,
     "*.fmr"},
    {"krt_ultrium", 16, 0, PREP_DEFAULT, 0, 0x04, 0x05, 0x00, 0, 0, 121, 1048576, 0, 0, 0, "*.ro"},
    {"krt_library", 17, 0, PREP_DEFAULT, 0, 0x05, 0x05, 0x00, 0, 32768, 121, 0, 0, 0, 0, "*.{bin,fbi}"},
    {"morvale_vrk", 18, 0, PREP_DEFAULT, UA_EOFIRMWARE, 0x04, 0x05, 0x00, 0, 0, 200, 0, 0, 0, 4096, "*.{img,image}"},
    {"morvale_vrk_8k", 19, 0, PREP_DEFAULT, UA_EOFIRMWARE, 0x04, 0x05, 0x00, 0, 8192, 200, 0, 0, 0, 8192,
     "*.{img,image}"},
    {"morvale_vrktq_8k", 20, 0, PREP_DEFAULT, 0, 0x04, 0x05, 0x03, 0, 8192, 200, 0, 0, 0, 8192, "*.{img,image}"},
    {"tesk_rapibay", 21, 0, PREP_DEFAULT, UA_ONEWRITE, 0x00, 0x05, 0x00, 0, 0, 200, 63488, 0, 0, 0, "*.fmr"},
    {nullptr, 0, 0, {nullptr}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr},
};

}  // namespace

const updatealg* updatealg_table() { return k_table; }

const updatealg* updatealg_lookup(const char* name) {
    if (!name || !*name) return nullptr;
    for (const updatealg* a = k_table; a->name; ++a)
        if (strcasecmp(a->name, name) == 0) return a;
    return nullptr;
}

bool updatealg_needs_dos(const updatealg* a) { return (a->flags & UA_ONEWRITE) && a->ua_image_fixedsize > 0xFFFF; }
