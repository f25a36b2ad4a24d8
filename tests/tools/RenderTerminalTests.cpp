// The renderer in an interactive session: progress on the terminal, and Ctrl-C.

#include "RenderFixture.h"

#include <csignal>

namespace
{

TEST_F(RenderFixture, ShowsProgressOnATerminal)
{
    writeAudioFile(file("voice.wav"), *createFormat("WAV"), voiceSamples(1), 48000.0, 16);

    const auto result =
        RendererProcess({"voice.wav", "out.wav"}, folder.path(), {true, false}).finish();

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Rendering voice.wav:   0%"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\rRendering voice.wav: 100%"), std::string::npos) << result.err;
    EXPECT_TRUE(parseSummary(result.out).found);
}

TEST_F(RenderFixture, InterruptionLeavesNoFileBehind)
{
    // Two minutes in blocks of one sample: seconds of work, far from done when the signal
    // arrives right after the first progress line.
    juce::AudioBuffer<float> longVoice(1, 48000 * 120);
    const auto voice = voiceSamples(1);
    for (int start = 0; start < longVoice.getNumSamples(); start += voice.getNumSamples())
        longVoice.copyFrom(0, start, voice, 0, 0,
                           std::min(voice.getNumSamples(), longVoice.getNumSamples() - start));
    writeAudioFile(file("long.wav"), *createFormat("WAV"), longVoice, 48000.0, 16);
    writeAudioFile(file("out.wav"), *createFormat("WAV"), voice, 48000.0, 16);
    const auto before = snapshotFolder(folder.getFile());

    RendererProcess process({"--force", "--block", "1", "long.wav", "out.wav"}, folder.path(),
                            {true, false});
    ASSERT_TRUE(process.waitForError("%"));
    process.sendSignal(SIGINT);
    const auto result = process.finish();

    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_NE(result.err.find("zor551-render: interrupted; no output written"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(snapshotFolder(folder.getFile()) == before) << "the folder changed";
}

} // namespace
