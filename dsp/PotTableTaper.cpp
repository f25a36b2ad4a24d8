/*
 * Maps a pot position to a value, and back, by piecewise-linear interpolation over a table of
 * TaperPoint pairs copied at construction. Both directions share interpolate(), which takes the
 * first segment that brackets the input, so where segments overlap the earlier one wins.
 */
#include "dsp/PotTableTaper.h"

#include <algorithm>

namespace
{
/** The segment lookup shared by both directions: finds the first segment whose `from` column
    brackets x and interpolates its `to` column; returns false when no segment does. */
bool interpolate(const juce::Array<TaperPoint>& points, double x, double TaperPoint::*from,
                 double TaperPoint::*to, double& result) noexcept
{
    for (int i = 0; i + 1 < points.size(); ++i)
    {
        const auto& a = points.getReference(i);
        const auto& b = points.getReference(i + 1);
        const auto lo = std::min(a.*from, b.*from);
        const auto hi = std::max(a.*from, b.*from);

        if (lo <= x && x <= hi)
        {
            // Example: with a = (0, 0), b = (0.5, 0.2) and x = 0.25, t is 0.5 and the result is
            // 0.1.
            const auto t = (x - a.*from) / (b.*from - a.*from);
            result = t * (b.*to - a.*to) + a.*to;
            return true;
        }
    }

    return false;
}
} // namespace

PotTableTaper::PotTableTaper(const TaperPoint* table, int numPoints)
{
    points.addArray(table, numPoints);
}

PotTableTaper::PotTableTaper(std::initializer_list<TaperPoint> table)
    : PotTableTaper(table.begin(), static_cast<int>(table.size()))
{
}

double PotTableTaper::valueAt(double position) const noexcept
{
    double result = 0.0;
    interpolate(points, position, &TaperPoint::position, &TaperPoint::value, result);
    return result;
}

double PotTableTaper::positionOf(double value) const noexcept
{
    double result = 0.0;

    // A value outside the table falls back to the first point's position, or 0 for an empty table,
    // whereas valueAt() gives 0 outside.
    if (!interpolate(points, value, &TaperPoint::value, &TaperPoint::position, result))
        result = points.isEmpty() ? 0.0 : points.getReference(0).position;

    return result;
}
