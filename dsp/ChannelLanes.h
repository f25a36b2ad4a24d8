#pragma once

#include <array>
#include <cstddef>

/**
    The values of N channels side by side: a float for one channel, a vector of two lanes for
    two. Arithmetic on a vector works lane by lane, each lane rounded as the same operation on
    a float would be, so channels that run side by side give the bits of running alone.
*/
template <std::size_t N> struct ChannelLanes;

template <> struct ChannelLanes<1>
{
    using Float = float;
    using Double = double;
};

template <> struct ChannelLanes<2>
{
    typedef float Float __attribute__((vector_size(8)));
    typedef double Double __attribute__((vector_size(16)));
};

template <std::size_t N> using FloatLanes = typename ChannelLanes<N>::Float;
template <std::size_t N> using DoubleLanes = typename ChannelLanes<N>::Double;

/** Lane c of a value. */
inline float lane(float v, std::size_t) noexcept
{
    return v;
}

inline float lane(FloatLanes<2> v, std::size_t c) noexcept
{
    return v[c];
}

inline double lane(double v, std::size_t) noexcept
{
    return v;
}

inline double lane(DoubleLanes<2> v, std::size_t c) noexcept
{
    return v[c];
}

/** Sets lane c of a value. */
inline void setLane(float& v, std::size_t, float x) noexcept
{
    v = x;
}

inline void setLane(FloatLanes<2>& v, std::size_t c, float x) noexcept
{
    v[c] = x;
}

/** One value per lane, packed. */
inline float pack(const std::array<float, 1>& v) noexcept
{
    return v[0];
}

inline FloatLanes<2> pack(const std::array<float, 2>& v) noexcept
{
    return FloatLanes<2>{v[0], v[1]};
}

inline double pack(const std::array<double, 1>& v) noexcept
{
    return v[0];
}

inline DoubleLanes<2> pack(const std::array<double, 2>& v) noexcept
{
    return DoubleLanes<2>{v[0], v[1]};
}

/** Each lane converted to double or rounded to float. */
inline double toDouble(float v) noexcept
{
    return v;
}

inline DoubleLanes<2> toDouble(FloatLanes<2> v) noexcept
{
    return __builtin_convertvector(v, DoubleLanes<2>);
}

inline float toFloat(double v) noexcept
{
    return static_cast<float>(v);
}

inline FloatLanes<2> toFloat(DoubleLanes<2> v) noexcept
{
    return __builtin_convertvector(v, FloatLanes<2>);
}
