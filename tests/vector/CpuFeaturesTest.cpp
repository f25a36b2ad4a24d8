// Detection, level selection, vecInit and the lazy entries, through a fake processor.

#include "VecTestSupport.h"
#include "vector/CacheSize.h"
#include "vector/CpuFeatures.h"
#include "vector/VecOps.h"

#include <atomic>
#include <thread>

namespace
{
using namespace cpubits;

constexpr std::uint64_t bit(int n)
{
    return std::uint64_t(1) << n;
}

/** AVX2 group, AVX-512F, ADX, RDSEED, SHA, AES, PCLMULQDQ, RDRAND, F16C, PREFETCHW. */
ProcessorModel avx512Model()
{
    ProcessorModel model;
    model.leaf1Edx = sseEdx;
    model.leaf1Ecx = avx2Ecx | ecxAes | ecxPclmul | ecxRdrand | ecxF16c;
    model.leaf7Ebx = avx2Ebx | ebxAvx512f | ebxAdx | ebxRdseed | ebxSha;
    model.extendedEcx = extPrefetchw;
    return model;
}

// The exact mask that detection must report for avx512Model, with no other bit allowed.
constexpr std::uint64_t avx512Mask = 0x1f | bit(5) | bit(6) | bit(7) | bit(8) | bit(9) | bit(10) |
                                     bit(11) | bit(13) | bit(14) | bit(15) | bit(16) | bit(17) |
                                     bit(18) | bit(19) | bit(20);

class CpuFeaturesTest : public VecLibraryTest
{
protected:
    // Describes the fake from the model and installs it as the processor the library queries.
    void use(const ProcessorModel& model)
    {
        describe(fake, model);
        useProcessor(fake);
    }

    // Detection returns 1 when it wrote the mask; without CPUID it returns 0 and leaves the mask
    // alone.
    std::uint64_t detect()
    {
        std::uint64_t mask = 0;
        EXPECT_EQ(vecDetectCpuFeatures(&mask), 1);
        return mask;
    }

    FakeProcessor fake;
};

TEST_F(CpuFeaturesTest, DetectsEveryTableBitOnceAndThenAnswersFromTheCache)
{
    use(avx512Model());
    EXPECT_EQ(detect(), avx512Mask);
    const int queries = fake.totalQueries();
    // The second detection adds no query, and XCR0 is read only once across both detections.
    EXPECT_EQ(detect(), avx512Mask);
    EXPECT_EQ(fake.totalQueries(), queries);
    EXPECT_EQ(fake.xcr0Reads(), 1);
}

TEST_F(CpuFeaturesTest, AvxWithoutOperatingSystemStateFallsBackToSse42)
{
    // Each of these XCR0 values keeps detection from reporting bit 9. Selection from the detected
    // mask then warns and falls to SSE4.2, and the settled mask is the detected one with fixed
    // bits cleared and others set.
    for (std::uint64_t xcr0 : {0x3, 0x5, 0x1})
    {
        vecResetForTesting();
        ProcessorModel model = avx512Model();
        model.xcr0 = xcr0;
        use(model);
        const std::uint64_t detected = detect();
        EXPECT_EQ(detected & bit(9), 0u);
        int level = -1;
        EXPECT_EQ(vecSelectCpuLevel(detected, &level), vecWarnFeaturesMissing);
        EXPECT_EQ(level, cpuLevelSse42);
        EXPECT_EQ(vecFeatureMask.load(), (detected & ~std::uint64_t(0x708100)) | 0xdf);
    }
}

TEST_F(CpuFeaturesTest, NoXgetbvWithoutOsxsave)
{
    ProcessorModel model = avx512Model();
    // Clearing OSXSAVE must stop every XCR0 read, both by detection and by cpuOsSupportsAvx, which
    // then reports 0.
    model.leaf1Ecx &= ~ecxOsxsave;
    use(model);
    EXPECT_EQ(detect() & bit(9), 0u);
    EXPECT_EQ(fake.xcr0Reads(), 0);
    EXPECT_EQ(cpuOsSupportsAvx(), 0);
    EXPECT_EQ(fake.xcr0Reads(), 0);
}

TEST_F(CpuFeaturesTest, HighestLeafSixLeavesTheLeafSevenBitsClear)
{
    ProcessorModel model = avx512Model();
    // With a highest leaf of 6, leaf 7 is never asked and its bits stay clear, so selection lands
    // on AVX without a warning.
    model.maxLeaf = 6;
    use(model);
    const std::uint64_t detected = detect();
    EXPECT_EQ(detected & 0x7b8000, 0u); // bits 15-17 and 19-22
    EXPECT_EQ(fake.timesAsked(7), 0);
    int level = -1;
    EXPECT_EQ(vecSelectCpuLevel(detected, &level), vecOk);
    EXPECT_EQ(level, cpuLevelAvx);
}

TEST_F(CpuFeaturesTest, ExtendedLeafBelowItsFeatureLeafLeavesPrefetchwClear)
{
    ProcessorModel model = avx512Model();
    // A highest extended leaf of 0x80000000 is below 0x80000001, so that leaf is never asked.
    model.maxExtendedLeaf = 0x80000000u;
    use(model);
    EXPECT_EQ(detect() & bit(18), 0u);
    EXPECT_EQ(fake.timesAsked(0x80000001u), 0);
}

TEST_F(CpuFeaturesTest, Avx512WarnsOnlyForTheUnrecognisedCdAndEr)
{
    struct Case
    {
        std::uint32_t extraEbx;
        int status;
    };
    // The cases add nothing, AVX-512CD or AVX-512ER. The level is AVX2 each time, only the two
    // extras bring vecWarnUnknownFeatures, and the settled mask is the detected one plus the same
    // fixed bits.
    for (const Case& c : {Case{0, vecOk}, Case{ebxAvx512cd, vecWarnUnknownFeatures},
                          Case{ebxAvx512er, vecWarnUnknownFeatures}})
    {
        vecResetForTesting();
        ProcessorModel model = avx512Model();
        model.leaf7Ebx |= c.extraEbx;
        use(model);
        const std::uint64_t detected = detect();
        int level = -1;
        EXPECT_EQ(vecSelectCpuLevel(detected, &level), c.status);
        EXPECT_EQ(level, cpuLevelAvx2);
        EXPECT_EQ(vecFeatureMask.load(), detected | 0x1081df);
    }
}

TEST_F(CpuFeaturesTest, FamilyElevenModelOneIsCarriedButChoosesNothing)
{
    ProcessorModel model;
    model.leaf1Edx = sseEdx;
    // With this signature, leaf 0x20000001 is asked. Its EDX bit 1 appears as bit 31 of the mask,
    // but the level stays SSE2 and the settled mask equals the detected one.
    model.signature = 0xb10;
    use(model);
    fake.setLeaf(0x20000001u, 0, {0, 0, 0, 1u << 1});
    const std::uint64_t detected = detect();
    EXPECT_EQ(detected, 0x7 | bit(12) | bit(31));
    int level = -1;
    EXPECT_EQ(vecSelectCpuLevel(detected, &level), vecOk);
    EXPECT_EQ(level, cpuLevelSse2);
    EXPECT_EQ(vecFeatureMask.load(), detected);
}

TEST_F(CpuFeaturesTest, OtherFamiliesNeverAskTheFamilyElevenLeaf)
{
    use(avx512Model());
    detect();
    EXPECT_EQ(fake.timesAsked(0x20000001u), 0);
}

TEST_F(CpuFeaturesTest, RequestsChooseTheirLevelAndSettleTheirMask)
{
    struct Case
    {
        const char* description;
        std::uint64_t request;
        int level;
        std::uint64_t settled;
        int status;
    };
    // Each request mask goes straight to vecSelectCpuLevel on the same processor. The settled mask
    // can gain bits the request left out, as "nothing" settling to 0x1 shows. A requested bit the
    // processor lacks, such as bit 40 or AVX-512CD, brings vecWarnFeaturesMissing yet stays in the
    // settled mask.
    const Case cases[] = {
        {"nothing", 0, cpuLevelPortable, 0x1, vecWarnCpuUnsupported},
        {"SSE alone", 0x2, cpuLevelPortable, 0x3, vecWarnLevelUnsupported},
        {"MMX and SSE", 0x3, cpuLevelPortable, 0x3, vecOk},
        {"SSE2 without SSE", 0x5, cpuLevelPortable, 0x5, vecWarnLevelUnsupported},
        {"MOVBE row", 0x3f, cpuLevelSsse3, 0x3f, vecOk},
        {"SSE4.1 row", 0x5f, cpuLevelSsse3, 0x5f, vecOk},
        {"AVX2 group without AVX", 0x80df | bit(9), cpuLevelSse42, 0x82df, vecWarnLevelUnsupported},
        {"bit 40", 0x7 | bit(40), cpuLevelSse2, 0x7 | bit(40), vecWarnFeaturesMissing},
        {"ADX chooses no row", 0x7 | bit(16), cpuLevelSse2, 0x7 | bit(16), vecOk},
        {"AVX-512CD the processor lacks", 0x7 | bit(21), cpuLevelSse2, 0x7 | bit(21),
         vecWarnFeaturesMissing},
    };
    // The library is not reset between cases, so every case is compared with the same detected
    // processor.
    use(avx512Model());
    for (const Case& c : cases)
    {
        int level = -1;
        EXPECT_EQ(vecSelectCpuLevel(c.request, &level), c.status) << c.description;
        EXPECT_EQ(level, c.level) << c.description;
        EXPECT_EQ(vecFeatureMask.load(), c.settled) << c.description;
    }
}

// Processors with features masked out (as a hypervisor may present them) get the best level
// whose instructions they all report, never the level of a row they only trigger; the settled
// mask then claims nothing the processor lacks.
TEST_F(CpuFeaturesTest, APrerequisiteMissingLowersTheLevelToOneThatRuns)
{
    struct Case
    {
        const char* description;
        std::uint32_t edx;
        std::uint32_t ecx;
        std::uint32_t ebx;
        int level;
        int status;
    };
    const Case cases[] = {
        {"AVX-512F without the AVX2 group", sseEdx, avx2Ecx, ebxAvx512f, cpuLevelAvx,
         vecWarnLevelUnsupported},
        {"AVX-512F and AVX2 without BMI2", sseEdx, avx2Ecx, ebxAvx512f | ebxAvx2 | ebxBmi1,
         cpuLevelAvx, vecWarnLevelUnsupported},
        {"AVX without SSE4.2", sseEdx, avxEcx & ~ecxSse42, 0, cpuLevelSsse3,
         vecWarnLevelUnsupported},
        {"SSE4.2 without SSE4.1", sseEdx, sse42Ecx & ~ecxSse41, 0, cpuLevelSsse3,
         vecWarnLevelUnsupported},
        {"SSSE3 without SSE3", sseEdx, ecxSsse3, 0, cpuLevelSse2, vecWarnLevelUnsupported},
        {"SSE2 without SSE", edxMmx | edxSse2, 0, 0, cpuLevelPortable, vecWarnLevelUnsupported},
        {"AVX2 group", sseEdx, avx2Ecx, avx2Ebx, cpuLevelAvx2, vecOk},
        {"AVX-512F and the AVX2 group", sseEdx, avx2Ecx, avx2Ebx | ebxAvx512f, cpuLevelAvx2, vecOk},
        {"SSE4.2", sseEdx, sse42Ecx, 0, cpuLevelSse42, vecOk},
    };
    // Each model runs vecInit on a reset library. The level must be one whose instructions the
    // model reports in full, and the settled mask must equal what detection reports.
    for (const Case& c : cases)
    {
        vecResetForTesting();
        ProcessorModel model;
        model.leaf1Edx = c.edx;
        model.leaf1Ecx = c.ecx;
        model.leaf7Ebx = c.ebx;
        use(model);
        EXPECT_EQ(vecInit(), c.status) << c.description;
        EXPECT_EQ(vecCpuLevel.load(), c.level) << c.description;
        EXPECT_EQ(vecFeatureMask.load(), detect()) << c.description;
    }
}

TEST_F(CpuFeaturesTest, AdoptRequestSkipsTheProcessorAndReplacesTheDetectedMask)
{
    use(avx512Model());
    int level = -1;
    // Nothing selected yet: the detection cache takes the initial mask 3.
    EXPECT_EQ(vecSelectCpuLevel(vecAdoptRequestBit | 0x7 | bit(40), &level), vecOk);
    EXPECT_EQ(level, cpuLevelSse2);
    // Adoption never queries the processor.
    EXPECT_EQ(fake.totalQueries(), 0);
    std::uint64_t reported = 0;
    EXPECT_EQ(vecGetCpuFeatures(&reported, nullptr), vecOk);
    EXPECT_EQ(reported, 0x3u);
    // A second adoption takes the mask the first one settled on.
    EXPECT_EQ(vecSelectCpuLevel(vecAdoptRequestBit | 0x1f, &level), vecOk);
    EXPECT_EQ(level, cpuLevelSsse3);
    EXPECT_EQ(vecGetCpuFeatures(&reported, nullptr), vecOk);
    EXPECT_EQ(reported, 0x7 | bit(40));
    EXPECT_EQ(fake.totalQueries(), 0);
}

TEST_F(CpuFeaturesTest, FeatureQueryWritesTheMaskAndOptionallyRegisters)
{
    use(avx512Model());
    fake.setLeaf(4, 1, {0x11, 0x22, 0x33, 0x44});
    EXPECT_EQ(vecGetCpuFeatures(nullptr, nullptr), vecErrNullPointer);
    EXPECT_EQ(vecDetectedMaskValid.load(), 1); // detection ran before the null test

    // vecExtendedQueryWord in the mask makes the registers array an input. Leaf 4 in regs[0] and
    // sub-leaf 1 in regs[2] return that sub-leaf's four registers, as set on the fake above.
    std::uint64_t mask = vecExtendedQueryWord;
    std::uint32_t regs[4] = {4, 0, 1, 0};
    EXPECT_EQ(vecGetCpuFeatures(&mask, regs), vecOk);
    EXPECT_EQ(mask, avx512Mask);
    EXPECT_EQ(regs[0], 0x11u);
    EXPECT_EQ(regs[3], 0x44u);

    mask = 0;
    // Without that word, the array's contents are ignored and leaf 1's registers come back,
    // checked here on ECX and EDX.
    std::uint32_t leaf1[4] = {4, 0, 1, 0};
    EXPECT_EQ(vecGetCpuFeatures(&mask, leaf1), vecOk);
    EXPECT_EQ(leaf1[2], fake.leaf(1)[2]);
    EXPECT_EQ(leaf1[3], fake.leaf(1)[3]);
}

TEST_F(CpuFeaturesTest, WithoutCpuidNothingIsAskedOrCached)
{
    use(avx512Model());
    fake.cpuidPresent = false;
    std::uint64_t mask = 0x1234;
    // Without CPUID, detection returns 0, leaves the mask as it was and marks nothing valid. The
    // query then reports unsupported even for null pointers, rather than a null-pointer error.
    EXPECT_EQ(vecDetectCpuFeatures(&mask), 0);
    EXPECT_EQ(mask, 0x1234u);
    EXPECT_EQ(vecGetCpuFeatures(nullptr, nullptr), vecWarnCpuUnsupported);
    EXPECT_EQ(vecGetCpuFeatures(&mask, nullptr), vecWarnCpuUnsupported);
    EXPECT_EQ(mask, 0x1234u);
    EXPECT_EQ(vecDetectedMaskValid.load(), 0);
    EXPECT_EQ(fake.totalQueries(), 0);
}

TEST_F(CpuFeaturesTest, InitWithoutCpuidChoosesThePortableLevelOnTheSseBaseline)
{
    use(avx512Model());
    fake.cpuidPresent = false;
    // vecInit still chooses a level: the portable one, on a mask of 0x3, with no query made.
    EXPECT_EQ(vecInit(), vecWarnCpuUnsupported);
    EXPECT_EQ(vecCpuLevel.load(), cpuLevelPortable);
    EXPECT_EQ(vecFeatureMask.load(), 0x3u);
    EXPECT_EQ(fake.totalQueries(), 0);
}

TEST_F(CpuFeaturesTest, InitSelectsTheDetectedLevelEveryTime)
{
    use(avx512Model());
    EXPECT_EQ(vecInit(), vecOk);
    EXPECT_EQ(vecCpuLevel.load(), cpuLevelAvx2);
    EXPECT_EQ(vecFeatureMask.load(), avx512Mask);
    // A second vecInit repeats the selection and arrives at the same level.
    EXPECT_EQ(vecInit(), vecOk);
    EXPECT_EQ(vecCpuLevel.load(), cpuLevelAvx2);
}

TEST_F(CpuFeaturesTest, AnotherVendorKeepsTheLevelOfItsFeatures)
{
    ProcessorModel model = avx512Model();
    model.vendor = "AuthenticAMD";
    use(model);
    // A non-Intel vendor only adds a warning, and the level still follows the features.
    EXPECT_EQ(vecInit(), vecWarnNotIntel);
    EXPECT_EQ(vecCpuLevel.load(), cpuLevelAvx2);
}

TEST_F(CpuFeaturesTest, InitStatusFollowsTheSelection)
{
    ProcessorModel model = avx512Model();
    // An XCR0 of 0x3 makes vecInit report the same missing-features warning as the selection, with
    // the level at SSE4.2.
    model.xcr0 = 0x3;
    use(model);
    EXPECT_EQ(vecInit(), vecWarnFeaturesMissing);
    EXPECT_EQ(vecCpuLevel.load(), cpuLevelSse42);
}

TEST_F(CpuFeaturesTest, FirstOperationCallInitialisesTheLibrary)
{
    ProcessorModel model;
    model.leaf1Edx = sseEdx;
    model.leaf1Ecx = sse42Ecx;
    use(model);
    // -1 is the level before any initialisation.
    ASSERT_EQ(vecCpuLevel.load(), -1);
    const float a[] = {1, 2, 3};
    const float b[] = {10, 20, 30};
    float d[3] = {};
    // The first operation initialises the library before it runs. The result is b - a, so the last
    // element is 30 - 3 = 27.
    EXPECT_EQ(vecSub(a, b, d, 3), vecOk);
    EXPECT_EQ(d[2], 27.0f);
    EXPECT_EQ(vecCpuLevel.load(), cpuLevelSse42);
    const int queries = fake.totalQueries();
    // Once the library is initialised, later calls make no new query and pass the operation's own
    // error through.
    EXPECT_EQ(vecAdd(a, b, d, 0), vecErrSize); // the implementation's status, unchanged
    EXPECT_EQ(fake.totalQueries(), queries);
}

TEST_F(CpuFeaturesTest, EveryTableLazilyInitialises)
{
    use(avx512Model());
    const float src[] = {2, 4};
    float dst[2] = {};
    const std::function<int()> calls[] = {
        [&] { return vecMulConst(src, 3, dst, 2); }, [&] { return vecMul(src, src, dst, 2); },
        [&] { return vecDivConst(src, 2, dst, 2); }, [&] { return vecMulConstInPlace(2, dst, 2); },
        [&] { return vecAdd(src, src, dst, 2); },    [&] { return vecCopy(src, dst, 2); },
        [&] { return vecSub(src, src, dst, 2); }};
    // Each of the seven entries, called first after a reset, must initialise the library itself
    // and reach AVX2.
    for (const auto& call : calls)
    {
        vecResetForTesting();
        EXPECT_EQ(call(), vecOk);
        EXPECT_EQ(vecCpuLevel.load(), cpuLevelAvx2);
    }
}

TEST_F(CpuFeaturesTest, ThisProcessorGetsALevelItCanRun)
{
    // This test installs no fake, and the level that results must be one that runnableLevels()
    // lists.
    const int status = vecInit();
    EXPECT_TRUE(status == vecOk || status == vecWarnNotIntel || status == vecWarnUnknownFeatures ||
                status == vecWarnFeaturesMissing)
        << status;
    const int level = vecCpuLevel.load();
    const auto& runnable = runnableLevels();
    EXPECT_NE(std::find(runnable.begin(), runnable.end(), level), runnable.end()) << level;
}

// Threads that make the first calls at once all initialise the library and agree on the
// level, the features and the cache size.
TEST_F(CpuFeaturesTest, RacingFirstCallsAgree)
{
    constexpr int threadCount = 8;
    struct Seen
    {
        int status = -1;
        int level = -1;
        std::uint64_t mask = 0;
        int cacheStatus = -1;
        int cacheBytes = -2;
        bool sumsRight = false;
    };
    Seen seen[threadCount];
    // Each thread decrements the counter and spins until all have done so, so the first library
    // calls start together.
    std::atomic<int> waiting{threadCount};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(
            [&waiting, &out = seen[t]]
            {
                const float a[] = {1, 2, 3, 4, 5};
                const float b[] = {10, 20, 30, 40, 50};
                float d[5] = {};
                waiting.fetch_sub(1);
                while (waiting.load() > 0)
                {
                }
                // vecAdd is each thread's first call and must initialise the library while the
                // other threads race to do the same.
                out.status = vecAdd(a, b, d, 5);
                out.sumsRight = d[0] == 11 && d[4] == 55;
                out.level = vecCpuLevel.load();
                vecGetCpuFeatures(&out.mask, nullptr);
                out.cacheStatus = largestCacheSize(&out.cacheBytes);
            });
    for (auto& thread : threads)
        thread.join();
    // Each thread must match the first thread's level, mask and cache answer, and none may see the
    // level still at -1.
    for (const Seen& s : seen)
    {
        EXPECT_EQ(s.status, vecOk);
        EXPECT_TRUE(s.sumsRight);
        EXPECT_EQ(s.level, seen[0].level);
        EXPECT_NE(s.level, -1);
        EXPECT_EQ(s.mask, seen[0].mask);
        EXPECT_EQ(s.cacheStatus, seen[0].cacheStatus);
        EXPECT_EQ(s.cacheBytes, seen[0].cacheBytes);
    }
}
} // namespace
