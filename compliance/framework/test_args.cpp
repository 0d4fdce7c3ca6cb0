#include "compliance/framework/test_args.h"

#include <cstring>

testArgs* g_pTestArgs = nullptr;

testArgs::testArgs(int count, char** vector, int extraWord) : argc(count), argv(vector), extra(extraWord) {}

testArgs::~testArgs() = default;

CString testArgs::GetArgValue(CString prefix) {
    const size_t n = static_cast<size_t>(prefix.GetLength());
    for (int i = 1; i < argc && argv; ++i) {
        const char* arg = argv[i];
        if (arg && std::strncmp(arg, prefix, n) == 0) return CString(arg + n);
    }
    return CString();
}

int testArgs::GetPersonality() {
    static const struct {
        const char* upper;
        const char* lower;
        int personality;
    } kNames[] = {
        {"MORVALE_SA", "morvale_sa", 0},     {"MORVALE_LIB0", "morvale_lib0", 1}, {"MORVALE_LIB1", "morvale_lib1", 2},
        {"VQ_SA", "vq_sa", 3},               {"KRT_SA", "krt_sa", 4},             {"BRIX_SA", "brix_sa", 5},
        {"BRIX_LIB0", "brix_lib0", 6},       {"BRIX_LIB1", "brix_lib1", 7},       {"VRK1_SA", "vrk1_sa", 8},
    };
    CString value = GetArgValue("-person=");
    if (value.IsEmpty()) return 0;
    for (const auto& n : kNames)
        if (value == n.upper || value == n.lower) return n.personality;
    return 9;
}

int testArgs::GetDepth() {
    CString value = GetArgValue("-depth=");
    if (value == "UNIT") return 0;
    if (value == "UNIT_HUMAN") return 1;
    if (value == "UNIT_HUMAN_SYSTEM") return 2;
    return 3;
}
