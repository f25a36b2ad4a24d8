/*
 * Routes each public vector operation through its own table of function pointers, indexed by the
 * selected CPU level plus one. vecCpuLevel starts at -1, so the first call to any operation lands
 * on entry 0. Entry 0 runs vecInit and then dispatches again through the same table to the chosen
 * level's implementation. Every later call goes straight to that level's entry. vecResetForTesting
 * puts the level back to -1, so the next call initialises again. Every load and store of the level
 * uses relaxed ordering.
 */
#include "vector/VecDispatch.h"

#include "vector/CacheSize.h"
#include "vector/CpuId.h"
#include "vector/VecLevel.h"
#include "vector/VecOps.h"

// -1 is the "not chosen" value that selectedEntry turns into entry 0; vecInit and
// vecResetForTesting are the only writers shown.
std::atomic<int> vecCpuLevel{-1};

namespace
{
int selectedEntry() noexcept
{
    // Adding one makes level -1 select entry 0, the lazy initialiser, and level L select entry L +
    // 1; the tables list the levels in that order after the lazy entry.
    return vecCpuLevel.load(std::memory_order_relaxed) + 1;
}

// Entry 0 of every table: chooses the level, then dispatches once more through the table.
template <typename Operation> struct VecLazyInit;

// The partial specialisation unpacks the argument list of a noexcept int-returning function
// pointer, so vecLazyInit has exactly the signature the table entries need.
template <typename... Args> struct VecLazyInit<int (*)(Args...) noexcept>
{
    // The table is a template argument, so each table gets its own initialiser, which dispatches
    // again through that same table.
    template <const VecDispatchTable<int (*)(Args...) noexcept>& table>
    static int vecLazyInit(Args... args) noexcept
    {
        // The status vecInit returns is dropped here; the only effect used is the level it stored,
        // which selectedEntry reads next.
        vecInit();
        return table[selectedEntry()](args...);
    }
};

// A table's own lazyEntry refers to that table while it is being defined; this works because only
// the table's address is needed as a template argument.
template <typename Operation, const VecDispatchTable<Operation>& table>
constexpr Operation lazyEntry = &VecLazyInit<Operation>::template vecLazyInit<table>;
} // namespace

// The order of the entries must follow the level numbers, because selectedEntry indexes these
// tables by level + 1.
const VecDispatchTable<VecConstOperation> vecMulConstTable = {
    lazyEntry<VecConstOperation, vecMulConstTable>,
    VecLevel<cpuLevelPortable>::vecMulConst,
    VecLevel<cpuLevelSse2>::vecMulConst,
    VecLevel<cpuLevelSsse3>::vecMulConst,
    VecLevel<cpuLevelSse42>::vecMulConst,
    VecLevel<cpuLevelAvx>::vecMulConst,
    VecLevel<cpuLevelAvx2>::vecMulConst};

const VecDispatchTable<VecBinaryOperation> vecMulTable = {
    lazyEntry<VecBinaryOperation, vecMulTable>,
    VecLevel<cpuLevelPortable>::vecMul,
    VecLevel<cpuLevelSse2>::vecMul,
    VecLevel<cpuLevelSsse3>::vecMul,
    VecLevel<cpuLevelSse42>::vecMul,
    VecLevel<cpuLevelAvx>::vecMul,
    VecLevel<cpuLevelAvx2>::vecMul};

const VecDispatchTable<VecConstOperation> vecDivConstTable = {
    lazyEntry<VecConstOperation, vecDivConstTable>,
    VecLevel<cpuLevelPortable>::vecDivConst,
    VecLevel<cpuLevelSse2>::vecDivConst,
    VecLevel<cpuLevelSsse3>::vecDivConst,
    VecLevel<cpuLevelSse42>::vecDivConst,
    VecLevel<cpuLevelAvx>::vecDivConst,
    VecLevel<cpuLevelAvx2>::vecDivConst};

const VecDispatchTable<VecInPlaceOperation> vecMulConstInPlaceTable = {
    lazyEntry<VecInPlaceOperation, vecMulConstInPlaceTable>,
    VecLevel<cpuLevelPortable>::vecMulConstInPlace,
    VecLevel<cpuLevelSse2>::vecMulConstInPlace,
    VecLevel<cpuLevelSsse3>::vecMulConstInPlace,
    VecLevel<cpuLevelSse42>::vecMulConstInPlace,
    VecLevel<cpuLevelAvx>::vecMulConstInPlace,
    VecLevel<cpuLevelAvx2>::vecMulConstInPlace};

const VecDispatchTable<VecBinaryOperation> vecAddTable = {
    lazyEntry<VecBinaryOperation, vecAddTable>,
    VecLevel<cpuLevelPortable>::vecAdd,
    VecLevel<cpuLevelSse2>::vecAdd,
    VecLevel<cpuLevelSsse3>::vecAdd,
    VecLevel<cpuLevelSse42>::vecAdd,
    VecLevel<cpuLevelAvx>::vecAdd,
    VecLevel<cpuLevelAvx2>::vecAdd};

const VecDispatchTable<VecCopyOperation> vecCopyTable = {lazyEntry<VecCopyOperation, vecCopyTable>,
                                                         VecLevel<cpuLevelPortable>::vecCopy,
                                                         VecLevel<cpuLevelSse2>::vecCopy,
                                                         VecLevel<cpuLevelSsse3>::vecCopy,
                                                         VecLevel<cpuLevelSse42>::vecCopy,
                                                         VecLevel<cpuLevelAvx>::vecCopy,
                                                         VecLevel<cpuLevelAvx2>::vecCopy};

const VecDispatchTable<VecBinaryOperation> vecSubTable = {
    lazyEntry<VecBinaryOperation, vecSubTable>,
    VecLevel<cpuLevelPortable>::vecSub,
    VecLevel<cpuLevelSse2>::vecSub,
    VecLevel<cpuLevelSsse3>::vecSub,
    VecLevel<cpuLevelSse42>::vecSub,
    VecLevel<cpuLevelAvx>::vecSub,
    VecLevel<cpuLevelAvx2>::vecSub};

int vecInit() noexcept
{
    std::uint64_t mask = 0;
    // If detection fails, the portable level is stored before the baseline mask is installed, so a
    // dispatcher reading the level in between already gets a portable implementation rather than
    // entry 0.
    if (vecGetCpuFeatures(&mask, nullptr) != vecOk)
    {
        // No CPUID: the portable level on the SSE baseline. The vendor cannot be asked.
        vecCpuLevel.store(cpuLevelPortable, std::memory_order_relaxed);
        vecSetCpuFeatureMask(cpuBaselineFeatures);
        int level = cpuLevelPortable;
        // The status from selection on the baseline is ignored; this branch always reports
        // vecWarnCpuUnsupported.
        vecSelectCpuLevel(cpuBaselineFeatures, &level);
        vecCpuLevel.store(level, std::memory_order_relaxed);
        return vecWarnCpuUnsupported;
    }
    // The level is preset to portable before vecSelectCpuLevel fills it in.
    int level = cpuLevelPortable;
    const int status = vecSelectCpuLevel(mask, &level);
    vecCpuLevel.store(level, std::memory_order_relaxed);
    // A non-Intel vendor replaces whatever status selection returned, including another warning;
    // the selected level is kept either way.
    return cpuIsGenuineIntel() == 0 ? vecWarnNotIntel : status;
}

int vecMulConst(const float* src, float k, float* dst, int n) noexcept
{
    // Before vecInit has run, this reaches entry 0, which initialises the library and then calls
    // the chosen level with the same arguments.
    return vecMulConstTable[selectedEntry()](src, k, dst, n);
}

int vecMul(const float* a, const float* b, float* dst, int n) noexcept
{
    return vecMulTable[selectedEntry()](a, b, dst, n);
}

int vecDivConst(const float* src, float k, float* dst, int n) noexcept
{
    return vecDivConstTable[selectedEntry()](src, k, dst, n);
}

int vecMulConstInPlace(float k, float* v, int n) noexcept
{
    return vecMulConstInPlaceTable[selectedEntry()](k, v, n);
}

int vecAdd(const float* a, const float* b, float* dst, int n) noexcept
{
    return vecAddTable[selectedEntry()](a, b, dst, n);
}

int vecCopy(const float* src, float* dst, int n) noexcept
{
    return vecCopyTable[selectedEntry()](src, dst, n);
}

int vecSub(const float* a, const float* b, float* dst, int n) noexcept
{
    return vecSubTable[selectedEntry()](a, b, dst, n);
}

void vecResetForTesting() noexcept
{
    // Clearing the level sends the next operation back through entry 0, so vecInit runs again
    // after the feature mask and cache size are cleared.
    vecCpuLevel.store(-1, std::memory_order_relaxed);
    vecResetCpuFeatures();
    largestCacheReset();
}
