#pragma once

#include "RendererProcess.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

// The figures of the renderer's summary, read back from its standard output.
struct SummaryFigures
{
    bool found = false;
    long long samples = 0;
    double meanDb = 0.0;
    double maximumDb = 0.0;
    double percentAboveOneDb = 0.0;
};

SummaryFigures parseSummary(const std::string& out);

// Two renders with the same settings differ by the de-esser's dither only: noise of at most
// 5e-5 added before the input gain, from a randomly seeded generator.
constexpr float ditherTolerance = 1.0e-4f;

// Renders with different settings differ by far more than the dither.
constexpr float settingDifference = 1.0e-3f;

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

std::unique_ptr<juce::AudioFormat> createFormat(const juce::String& name);

// A temporary folder to render in; the renderer runs with it as working folder.
class RenderFixture : public ::testing::Test
{
protected:
    RendererProcess::Result render(const std::vector<std::string>& arguments) const
    {
        return runRenderer(arguments, folder.path());
    }

    juce::File file(const char* name) const { return folder / name; }

    TemporaryFolder folder;
};
