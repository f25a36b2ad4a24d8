/*
 * Helpers the renderer tests use to make and inspect audio: a multichannel buffer built from the
 * system voice recording, JUCE writers and readers for float and left-justified integer samples, a
 * name-to-content snapshot of a folder, and a temporary folder made with mkdtemp and removed with
 * its contents when the TemporaryFolder is destroyed. Each read and write throws
 * std::runtime_error when JUCE cannot open the file.
 */
#include "TestAudio.h"

#include <cmath>
#include <stdexcept>
#include <stdlib.h>

juce::AudioBuffer<float> voiceSamples(int numChannels, int numSamples)
{
    const auto recording = readAudioFile(juce::File(voiceRecordingPath));
    const int available = recording.samples.getNumSamples();
    const int length = numSamples > 0 ? numSamples : available;
    juce::AudioBuffer<float> samples(numChannels, length);
    samples.clear();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Channel c starts 37 × c samples late and is cut at the buffer's end, so stereo with
        // length 1000 puts recording samples 0..962 at positions 37..999 of channel 1. A channel
        // whose delay reaches the length stays silent from the clear above.
        const int delay = 37 * channel;
        const int count = juce::jmin(length - delay, available);
        if (count > 0)
            samples.copyFrom(channel, delay, recording.samples, 0, 0, count);
    }
    return samples;
}

void writeAudioFile(const juce::File& file, juce::AudioFormat& format,
                    const juce::AudioBuffer<float>& samples, double sampleRate, int bitsPerSample)
{
    // A FileOutputStream on an existing file writes after its old content, so the file is removed
    // first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), sampleRate, (unsigned int)samples.getNumChannels(), bitsPerSample, {}, 0));

    if (writer == nullptr)
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());

    // The writer now owns the stream and deletes it, while on the throwing path above the
    // unique_ptr still held it. The file is completed when the writer is destroyed on return.
    stream.release();
    writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples());
}

namespace
{

// A manager with the basic formats chooses the reader to match the file.
std::unique_ptr<juce::AudioFormatReader> openReader(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));

    if (reader == nullptr)
        throw std::runtime_error("cannot read " + file.getFullPathName().toStdString());

    return reader;
}

} // namespace

AudioFileContent readAudioFile(const juce::File& file)
{
    const auto reader = openReader(file);

    AudioFileContent content;
    content.formatName = reader->getFormatName();
    content.sampleRate = reader->sampleRate;
    content.bitsPerSample = (int)reader->bitsPerSample;
    content.usesFloatingPointData = reader->usesFloatingPointData;
    content.samples.setSize((int)reader->numChannels, (int)reader->lengthInSamples);
    // Reads every sample of every channel into the float buffer, with JUCE converting the file's
    // format.
    reader->read(&content.samples, 0, (int)reader->lengthInSamples, 0, true, true);
    return content;
}

void writeIntegerFile(const juce::File& file, juce::AudioFormat& format,
                      const IntegerSamples& samples, int bitsPerSample)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), 48000.0, (unsigned int)samples.size(), bitsPerSample, {}, 0));

    if (writer == nullptr)
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());

    stream.release();
    // JUCE's write takes a null-terminated array of channel pointers and takes the sample count
    // from the first channel. There must therefore be at least one channel, and each channel must
    // be at least as long as the first.
    std::vector<const int*> channels;
    for (const auto& channel : samples)
        channels.push_back(channel.data());
    channels.push_back(nullptr);
    writer->write(channels.data(), (int)samples[0].size());
}

IntegerSamples readIntegerSamples(const juce::File& file)
{
    const auto reader = openReader(file);

    IntegerSamples samples(reader->numChannels, std::vector<int>((size_t)reader->lengthInSamples));
    std::vector<int*> channels;
    for (auto& channel : samples)
        channels.push_back(channel.data());
    // Reads into ints, so each sample arrives left-justified in 32 bits rather than converted to
    // float.
    reader->read(channels.data(), (int)channels.size(), 0, (int)reader->lengthInSamples, false);
    return samples;
}

std::map<std::string, std::string> snapshotFolder(const juce::File& folder)
{
    std::map<std::string, std::string> files;

    // Lists only the folder's own entries, without descending. A directory is kept with empty
    // content so that its name still appears.
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
    {
        juce::MemoryBlock content;
        if (!entry.isDirectory())
            entry.getFile().loadFileAsData(content);
        files[entry.getFile().getFileName().toStdString()] =
            std::string(static_cast<const char*>(content.getData()), content.getSize());
    }
    return files;
}

namespace
{

juce::File makeUniqueFolder()
{
    auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getChildFile("zor551-render-test-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    // mkdtemp replaces the XXXXXX inside the string's own buffer, so afterwards pattern holds the
    // path of the folder it created.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");

    return juce::File(pattern);
}

} // namespace

TemporaryFolder::TemporaryFolder() : folder(makeUniqueFolder()) {}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}
