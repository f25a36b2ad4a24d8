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
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        stream.get(), sampleRate, (unsigned int)samples.getNumChannels(), bitsPerSample, {}, 0));

    if (writer == nullptr)
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());

    stream.release();
    writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples());
}

void write32BitAiff(const juce::File& file, const juce::AudioBuffer<float>& samples)
{
    const int numChannels = samples.getNumChannels();
    const int numFrames = samples.getNumSamples();
    const int dataBytes = numFrames * numChannels * 4;
    juce::MemoryOutputStream out;

    out.write("FORM", 4);
    out.writeIntBigEndian(4 + (8 + 18) + (8 + 8 + dataBytes));
    out.write("AIFF", 4);
    out.write("COMM", 4);
    out.writeIntBigEndian(18);
    out.writeShortBigEndian((short)numChannels);
    out.writeIntBigEndian(numFrames);
    out.writeShortBigEndian(32);
    // 48000 as an 80-bit extended number: exponent 16383 + 15, mantissa 0xBB80 << 48.
    const unsigned char rate[10] = {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0};
    out.write(rate, sizeof rate);
    out.write("SSND", 4);
    out.writeIntBigEndian(8 + dataBytes);
    out.writeIntBigEndian(0); // offset
    out.writeIntBigEndian(0); // block size

    for (int i = 0; i < numFrames; ++i)
        for (int channel = 0; channel < numChannels; ++channel)
            out.writeIntBigEndian(
                (int)std::lround(samples.getSample(channel, i) * 2147483647.0 * 0.5));

    if (!file.replaceWithData(out.getData(), out.getDataSize()))
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
}

AudioFileContent readAudioFile(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));

    if (reader == nullptr)
        throw std::runtime_error("cannot read " + file.getFullPathName().toStdString());

    AudioFileContent content;
    content.formatName = reader->getFormatName();
    content.sampleRate = reader->sampleRate;
    content.bitsPerSample = (int)reader->bitsPerSample;
    content.usesFloatingPointData = reader->usesFloatingPointData;
    content.samples.setSize((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read(&content.samples, 0, (int)reader->lengthInSamples, 0, true, true);
    return content;
}

std::map<std::string, std::string> snapshotFolder(const juce::File& folder)
{
    std::map<std::string, std::string> files;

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
