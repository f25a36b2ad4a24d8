// The vector operations at this machine's level against glibc and plain loops compiled for
// this machine, and every level side by side for the copy and the addition.

#include "ReferenceLoops.h"
#include "RatioReporter.h"
#include "vector/VecDispatch.h"
#include "vector/VecOps.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Measures each vector operation, at the level vecInit picks, against a reference body, and times
// the copy and addition table entries one level at a time. registerBenchmarks builds one benchmark
// per case, destination alignment, length and body, then one per runnable level for two lengths.
// main runs vecInit, registers the benchmarks, parses the flags and hands every result to a
// RatioReporter. All benchmarks share three arrays built on first use: the first two are read and
// the third is written. largestLength is 16 << 20 = 16777216 floats, 64 MiB per array.
constexpr int largestLength = 16 << 20;
const int lengths[] = {16, 64, 256, 4 << 10, 64 << 10, 1 << 20, largestLength};

struct FreeDeleter
{
    void operator()(float* p) const { std::free(p); }
};

/** A 64-byte aligned array with room for a 4-byte misaligned view. */
struct Array
{
    // The size is (16777216 + 64) * 4 = 67109120 bytes, a multiple of the 64-byte alignment as
    // aligned_alloc requires. The 64 spare floats leave room for the one-float offset of at(true).
    std::unique_ptr<float, FreeDeleter> storage{
        static_cast<float*>(std::aligned_alloc(64, (largestLength + 64) * sizeof(float)))};

    Array()
    {
        // Every element, spare floats included, gets 0.5 + (i mod 1000) * 0.001, so the values run
        // from 0.5 to 1.499; for example, i = 1234 gives 0.734.
        for (int i = 0; i < largestLength + 64; ++i)
            storage.get()[i] = 0.5f + static_cast<float>(i % 1000) * 0.001f;
    }

    // The offset of one float puts the view 4 bytes past a 64-byte boundary.
    float* at(bool misaligned) { return storage.get() + (misaligned ? 1 : 0); }
};

Array& arrayNumber(int i)
{
    // The three arrays are built together on the first call. run and runAtLevel make that call
    // before their timed loops, so allocating and filling them is never timed.
    static Array arrays[3];
    return arrays[i];
}

using Body = void (*)(const float* a, const float* b, float* dst, int n);

struct Case
{
    const char* name;
    int arraysTouched; // array passes per call, for the bytes processed
    Body vec;
    Body reference;
};

// Each case pairs a vector body with a reference body, both adapted to Body by captureless
// lambdas. Add reads a and b and writes dst (3 passes), Zero only writes (1), and MulConstInPlace
// reads and writes dst twice (4).
const Case cases[] = {
    {"Copy", 2, [](const float* a, const float*, float* d, int n) { vecCopy(a, d, n); },
     [](const float* a, const float*, float* d, int n) { std::memcpy(d, a, sizeof(float) * n); }},
    {"Zero", 1, [](const float* a, const float*, float* d, int n) { vecMulConst(a, 0.0f, d, n); },
     [](const float*, const float*, float* d, int n) { std::memset(d, 0, sizeof(float) * n); }},
    {"Add", 3, [](const float* a, const float* b, float* d, int n) { vecAdd(a, b, d, n); },
     referenceAdd},
    {"Mul", 3, [](const float* a, const float* b, float* d, int n) { vecMul(a, b, d, n); },
     referenceMul},
    {"MulConst", 2,
     [](const float* a, const float*, float* d, int n) { vecMulConst(a, 1.0001f, d, n); },
     [](const float* a, const float*, float* d, int n) { referenceMulConst(a, 1.0001f, d, n); }},
    // 1.0001 and then its near-inverse keep the values in range over many iterations.
    {"MulConstInPlace", 4,
     [](const float*, const float*, float* d, int n)
     {
         vecMulConstInPlace(1.0001f, d, n);
         vecMulConstInPlace(0.9999f, d, n);
     },
     [](const float*, const float*, float* d, int n)
     {
         referenceMulConstInPlace(1.0001f, d, n);
         referenceMulConstInPlace(0.9999f, d, n);
     }},
    {"DivConst", 2,
     [](const float* a, const float*, float* d, int n) { vecDivConst(a, 3.0f, d, n); },
     [](const float* a, const float*, float* d, int n) { referenceDivConst(a, 3.0f, d, n); }},
};

// a and b always stay aligned, and only dst may take the 4-byte offset. ClobberMemory keeps the
// stores observable, so the call is not dropped. The bytes per iteration are arraysTouched * n *
// 4; for Add at n = 256 that is 3072.
void run(benchmark::State& state, Body body, int arraysTouched, bool misaligned, int n)
{
    const float* a = arrayNumber(0).at(false);
    const float* b = arrayNumber(1).at(false);
    float* dst = arrayNumber(2).at(misaligned);
    for (auto _ : state)
    {
        body(a, b, dst, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * arraysTouched * int64_t(n) *
                            int64_t(sizeof(float)));
}

// vecCopy and vecAdd at a forced level; the level is restored afterwards.
template <typename Table>
void runAtLevel(benchmark::State& state, const Table& table, int level, int arraysTouched, int n)
{
    const float* a = arrayNumber(0).at(false);
    const float* b = arrayNumber(1).at(false);
    float* dst = arrayNumber(2).at(false);
    // The table is indexed at level + 1, so level 0 reads entry 1. That entry is called directly
    // each iteration, without going through vecCopy or vecAdd.
    const auto entry = table[level + 1];
    for (auto _ : state)
    {
        // Copy entries take one source and addition entries take two; if constexpr compiles only
        // the matching call.
        if constexpr (std::is_same_v<Table, VecDispatchTable<VecCopyOperation>>)
            entry(a, dst, n);
        else
            entry(a, b, dst, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * arraysTouched * int64_t(n) *
                            int64_t(sizeof(float)));
}

// Levels the processor lacks are never registered, and a level that no case names counts as
// runnable.
bool levelRunnable(int level)
{
    switch (level)
    {
    case cpuLevelSsse3:
        return __builtin_cpu_supports("ssse3");
    case cpuLevelSse42:
        return __builtin_cpu_supports("sse4.2");
    case cpuLevelAvx:
        return __builtin_cpu_supports("avx");
    case cpuLevelAvx2:
        return __builtin_cpu_supports("avx2");
    default:
        return true;
    }
}

void registerBenchmarks()
{
    // This gives 7 cases x 2 alignments x 7 lengths x 2 bodies = 196 benchmarks, named like
    // Add/vec/dst+4/256.
    for (const Case& c : cases)
        for (bool misaligned : {false, true})
            for (int n : lengths)
                for (bool reference : {false, true})
                {
                    const std::string name = std::string(c.name) + (reference ? "/ref/" : "/vec/") +
                                             (misaligned ? "dst+4/" : "aligned/") +
                                             std::to_string(n);
                    benchmark::RegisterBenchmark(name.c_str(), run, reference ? c.reference : c.vec,
                                                 c.arraysTouched, misaligned, n);
                }

    // Every level of the copy and the addition, against level 0.
    for (int n : {256, 64 << 10})
        for (int level = 0; level < 6; ++level)
        {
            if (!levelRunnable(level))
                continue;
            // Level 0 is labelled ref, as the baseline that the other levels are set against.
            const std::string subject = level == 0 ? "ref" : "level" + std::to_string(level);
            benchmark::RegisterBenchmark(
                ("LevelsCopy/" + subject + "/" + std::to_string(n)).c_str(),
                [](benchmark::State& s, int l, int len) { runAtLevel(s, vecCopyTable, l, 2, len); },
                level, n);
            benchmark::RegisterBenchmark(("LevelsAdd/" + subject + "/" + std::to_string(n)).c_str(),
                                         [](benchmark::State& s, int l, int len)
                                         { runAtLevel(s, vecAddTable, l, 3, len); },
                                         level, n);
        }
}
} // namespace

int main(int argc, char** argv)
{
    // vecInit runs before registration and timing, so the dispatched operations already use the
    // detected level.
    const int status = vecInit();
    std::printf("vecInit status %d, level %d\n", status, vecCpuLevel.load());
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
