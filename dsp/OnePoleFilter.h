#pragma once

/**
    A one-pole low-pass in double precision. Its users take the input minus the state as a
    high-pass output.
*/
struct OnePoleFilter
{
    /** Feeds one input sample and returns the new state (the low-pass output). */
    double step(double x) noexcept
    {
        state = next(x, state, alpha, oneMinusAlpha);
        return state;
    }

    /** The recurrence on any value type: a double, or a vector of channels side by side. */
    template <typename Value>
    static Value next(Value x, Value state, Value alpha, Value oneMinusAlpha) noexcept
    {
        return x * alpha + oneMinusAlpha * state;
    }

    /** Sets the weights for a corner frequency, given as -2 * pi * frequency in rad/s. */
    void setCorner(double negativeOmega, double sampleRate) noexcept;

    double alpha = 0.1;
    double oneMinusAlpha = 0.9;
    double state = 0.0;
};
