// setStateInformation on hostile blocks against the restore of a real saved block, in the
// same run: nested elements and megabytes of attributes are refused at a fraction of a real
// restore's cost; the longest text accepted (4 KB of attributes) bounds what any block costs.

#include "HostileSettingsText.h"
#include "processor/StateBlock.h"
#include "processor/Zor551AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using HostileSettingsText::manyAttributes;
using HostileSettingsText::nestedElements;

juce::MemoryBlock envelope(const std::string& text)
{
    juce::MemoryBlock block;
    StateBlock::write(juce::String::fromUTF8(text.data(), int(text.size())), block);
    return block;
}

void restore(benchmark::State& state, const juce::MemoryBlock& block)
{
    Zor551AudioProcessor processor;
    for (auto _ : state)
    {
        processor.setStateInformation(block.getData(), int(block.getSize()));
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(block.getSize()) + " bytes");
}

void savedBlock(benchmark::State& state)
{
    juce::MemoryBlock block;
    Zor551AudioProcessor().getStateInformation(block);
    restore(state, block);
}

void longestAcceptedText(benchmark::State& state)
{
    restore(state, envelope(manyAttributes(StateBlock::maxTextLength)));
}

void nested35KB(benchmark::State& state)
{
    restore(state, envelope(nestedElements(35'000)));
}

void nested6MB(benchmark::State& state)
{
    restore(state, envelope(nestedElements(6 << 20)));
}

void attributes10MB(benchmark::State& state)
{
    restore(state, envelope(manyAttributes(10 << 20)));
}
} // namespace

BENCHMARK(savedBlock);
BENCHMARK(longestAcceptedText);
BENCHMARK(nested35KB);
BENCHMARK(nested6MB);
BENCHMARK(attributes10MB);

BENCHMARK_MAIN();
