#pragma once

#include "dsp/DeEsserDefaults.h"

#include <array>
#include <cstddef>

/**
    The processor's parameters and programs, one row each. The parameter objects, the
    processor, the saved state, the editor and the renderer's options all take their indexes,
    IDs, names, attribute names, defaults and program values from here.
*/
namespace ParameterTable
{
/** The parameters' indexes: the order in which hosts see them. */
enum Index : int
{
    frequency,
    range,
    hf,
    listenMode,
    in
};

constexpr int numParameters = 5;

/** The fixed facts of one parameter. */
struct Parameter
{
    const char* id;            ///< the parameter ID, by which LV2 hosts address it
    const char* name;          ///< the name hosts show (a parameter may shorten it)
    const char* attributeName; ///< its attribute in the saved state
    float defaultValue;        ///< normalised
};

constexpr std::array<Parameter, numParameters> parameters{{
    {"Frequency", "Frequency", "Frequency", 0.5f},
    {"Range", "Range", "Range", static_cast<float>(DeEsserDefaults::rangeDb * 0.05)},
    {"HF", "HF", "HF", 0.0f},
    {"Listen", "ListenMode", "Listen", 0.0f},
    {"In", "In", "In", 1.0f},
}};

/** The row of parameter `index`. */
constexpr const Parameter& parameter(Index index) noexcept
{
    return parameters[static_cast<std::size_t>(index)];
}

/** A program: its name and the normalised value of each parameter, in index order. */
struct Program
{
    const char* name;
    std::array<float, numParameters> values;
};

/** Every parameter at its default. */
constexpr std::array<float, numParameters> defaultValues() noexcept
{
    std::array<float, numParameters> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = parameters[i].defaultValue;
    return values;
}

constexpr int numPrograms = 3;

constexpr std::array<Program, numPrograms> programs{{
    {"default", defaultValues()},
    {"Soft", {0.75f, 0.3f, 1.0f, 0.0f, 1.0f}},
    {"Strong", {parameter(frequency).defaultValue, 0.45f, 0.0f, 0.0f, 1.0f}},
}};
} // namespace ParameterTable
