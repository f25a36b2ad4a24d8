// Interim: levels 1 to 5 walk memory like level 0 until their own kernels land.
#include "vector/VecLevel.h"

// Defines all seven kernel members of level L as plain forwards to level 0's member of the same
// name, with arguments unchanged and in the same order. Every size, alignment and overlap
// therefore gives what level 0 gives. mulConstInPlace passes k before v, matching its parameter
// list; the other members pass sources first and the destination after. The forwards use no
// intrinsics themselves.
#define ZOR551_INTERIM_LEVEL(L)                                                                    \
    template <> void VecKernels<L>::mulConst(const float* s, float k, float* d, int n) noexcept    \
    {                                                                                              \
        VecKernels<0>::mulConst(s, k, d, n);                                                       \
    }                                                                                              \
    template <> void VecKernels<L>::mul(const float* a, const float* b, float* d, int n) noexcept  \
    {                                                                                              \
        VecKernels<0>::mul(a, b, d, n);                                                            \
    }                                                                                              \
    template <> void VecKernels<L>::mulConstInPlace(float k, float* v, int n) noexcept             \
    {                                                                                              \
        VecKernels<0>::mulConstInPlace(k, v, n);                                                   \
    }                                                                                              \
    template <> void VecKernels<L>::add(const float* a, const float* b, float* d, int n) noexcept  \
    {                                                                                              \
        VecKernels<0>::add(a, b, d, n);                                                            \
    }                                                                                              \
    template <> void VecKernels<L>::sub(const float* a, const float* b, float* d, int n) noexcept  \
    {                                                                                              \
        VecKernels<0>::sub(a, b, d, n);                                                            \
    }                                                                                              \
    template <> void VecKernels<L>::copyBytes(const void* s, void* d, int bytes) noexcept          \
    {                                                                                              \
        VecKernels<0>::copyBytes(s, d, bytes);                                                     \
    }                                                                                              \
    template <> void VecKernels<L>::zeroBytes(void* d, int bytes) noexcept                         \
    {                                                                                              \
        VecKernels<0>::zeroBytes(d, bytes);                                                        \
    }

// One expansion per level, 1 through 5, each adding seven explicit specializations. Level 0 is not
// expanded, since expanding it would make each member call itself.
ZOR551_INTERIM_LEVEL(1)
ZOR551_INTERIM_LEVEL(2)
ZOR551_INTERIM_LEVEL(3)
ZOR551_INTERIM_LEVEL(4)
ZOR551_INTERIM_LEVEL(5)
