#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

/** Maps a control position to the value a real potentiometer has there, and back. */
struct PotTaper
{
    virtual ~PotTaper() = default;

    /** The value at a control position. */
    virtual double valueAt(double position) const noexcept = 0;

    /** The control position at which the potentiometer has the given value. */
    virtual double positionOf(double value) const noexcept = 0;
};

/** One measured point of a potentiometer: a control position and its value. */
struct TaperPoint
{
    double position;
    double value;
};

/**
    A taper that interpolates in straight lines between measured points, kept in the order
    they were given. The table need not be sorted: neighbouring points form the segments, and
    the first segment in table order that brackets an argument answers.

    Outside the table, valueAt() gives 0 and positionOf() the first point's position.
*/
struct PotTableTaper : public PotTaper
{
    PotTableTaper(const TaperPoint* table, int numPoints);
    PotTableTaper(std::initializer_list<TaperPoint> table);

    double valueAt(double position) const noexcept override;
    double positionOf(double value) const noexcept override;

    juce::Array<TaperPoint> points;
};
