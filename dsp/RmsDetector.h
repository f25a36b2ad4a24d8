#pragma once

/**
    A running RMS estimate in double precision. Each input's square, kept at or above a floor,
    pulls the estimate towards the square root of the mean square with a time constant.
*/
class RmsDetector
{
public:
    RmsDetector() noexcept;

    /** Recomputes the update weight for a new sample rate (Hz). */
    void setSampleRate(double newSampleRate) noexcept;

    /** Recomputes the update weight for a new time constant (seconds). */
    void setTimeConstant(double seconds) noexcept;

    /** Feeds one input sample. A square at or below the floor (or a NaN) counts as the floor. */
    void process(double x) noexcept { state = next(state, x, coefficient, floor); }

    /** The update on any value type: a double, or a vector of channels side by side. */
    template <typename Value>
    static Value next(Value state, Value x, Value coefficient, Value floor) noexcept
    {
        const Value square = x * x;
        const Value m = square > floor ? square : floor;
        return (m / state - state) * coefficient + state;
    }

    double getValue() const noexcept { return state; }

    double sampleRate = 44100.0;
    double timeConstant = 0.05;
    double coefficient = 0.0;
    static constexpr double initialState = 1.0e-5;

    double state = initialState;
    double floor = 1.0e-5;
};
