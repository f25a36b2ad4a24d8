// Module-level set-up that must run once, before anything else of the plug-in, JUCE or a
// format wrapper: the vector library's CPU level and the frequency taper. GCC's init_priority
// puts these initialisers ahead of every initialiser with default priority, in every program
// and plug-in that links the processor. The frequency parameter refers to frequencyTaper, so
// this translation unit is always linked in with the processor.

#include "processor/FrequencyTaper.h"
#include "vector/VecOps.h"

const TaperPoint frequencyTaperPoints[9] = {{0.0, 19300.0},  {0.125, 15400.0}, {0.25, 8060.0},
                                            {0.375, 3070.0}, {0.5, 1680.0},    {0.625, 1100.0},
                                            {0.75, 630.0},   {0.875, 130.0},   {1.0, 10.0}};

namespace
{
bool vectorLibraryReady = false;

/** Chooses the vector operations' CPU level before the first audio block. */
struct VectorLibraryInitialiser
{
    VectorLibraryInitialiser() noexcept
    {
        vecInit();
        vectorLibraryReady = true;
    }
};

const VectorLibraryInitialiser loadInitVectorLibrary __attribute__((init_priority(101)));
} // namespace

// Built from the table right after the vector library; destroyed at unload, after every
// processor has gone, by the runtime's exit handlers in reverse order of construction.
const PotTableTaper frequencyTaper __attribute__((init_priority(102))) (frequencyTaperPoints, 9);

bool loadTimeInitialisationDone() noexcept
{
    return vectorLibraryReady && frequencyTaper.points.size() == 9;
}
