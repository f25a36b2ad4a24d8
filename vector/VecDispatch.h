#pragma once

#include "vector/CpuFeatures.h"

#include <array>
#include <atomic>

// The selected level and the per-operation dispatch tables.

/** The level every dispatcher runs; -1 until vecInit has chosen one. */
extern std::atomic<int> vecCpuLevel;

/** Entry 0 initialises the library on first use; entries 1 to 6 run levels 0 to 5. */
template <typename Operation> using VecDispatchTable = std::array<Operation, cpuLevelCount + 1>;

using VecConstOperation = int (*)(const float*, float, float*, int) noexcept;
using VecBinaryOperation = int (*)(const float*, const float*, float*, int) noexcept;
using VecInPlaceOperation = int (*)(float, float*, int) noexcept;
using VecCopyOperation = int (*)(const float*, float*, int) noexcept;

extern const VecDispatchTable<VecConstOperation> vecMulConstTable;
extern const VecDispatchTable<VecBinaryOperation> vecMulTable;
extern const VecDispatchTable<VecConstOperation> vecDivConstTable;
extern const VecDispatchTable<VecInPlaceOperation> vecMulConstInPlaceTable;
extern const VecDispatchTable<VecBinaryOperation> vecAddTable;
extern const VecDispatchTable<VecCopyOperation> vecCopyTable;
extern const VecDispatchTable<VecBinaryOperation> vecSubTable;

/** Returns the library to its state at load: no level, no detected mask, no cache size. */
void vecResetForTesting() noexcept;
