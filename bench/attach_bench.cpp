// Attaching the virtual drives of a settings file with many drive sections: the time per section
// stays the same whatever their number (the goal: linear time). Two shapes: drives that share
// ports of 200 targets each, all attached; and bare section headers, one adapter each, of which
// the stack takes 256 and leaves the rest out with one line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/base/context.h"
#include "platform/win32/storage/configured.h"

namespace {

std::string sections(int64_t n, bool shared) {
    std::string text;
    char line[48];
    for (int64_t i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "[virtual.d%06lld]\n", static_cast<long long>(i));
        text += line;
        if (shared) text += "port = " + std::to_string(i / 200) + "\ncapacity = 1M\nearly-warning = 64K\n";
    }
    return text;
}

void attach(benchmark::State& state, bool shared) {
    auto settings = pf::Settings::fromText(sections(state.range(0), shared), false);
    for (auto _ : state) {
        auto ctx = pf::Context::make(settings, pf::Clock::makeVirtual());
        auto cs = pf::win32::storage::buildConfiguredStack(*ctx);
        benchmark::DoNotOptimize(cs.stack);
    }
    state.counters["per_section"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

void BM_AttachSharedPorts(benchmark::State& state) { attach(state, true); }
void BM_AttachSectionHeaders(benchmark::State& state) { attach(state, false); }

BENCHMARK(BM_AttachSharedPorts)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttachSectionHeaders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
