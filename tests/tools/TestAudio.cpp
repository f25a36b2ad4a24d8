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

namespace
{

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
    std::vector<const int*> channels;
    for (const auto& channel : samples)
        channels.push_back(channel.data());
    channels.push_back(nullptr);
    writer->write(channels.data(), (int)samples[0].size());
}

void writePcmWav(const juce::File& file, const IntegerSamples& samples, int bitsPerSample)
{
    const int numChannels = (int)samples.size();
    const int numFrames = (int)samples[0].size();
    const int bytesPerSample = bitsPerSample / 8;
    const int dataBytes = numFrames * numChannels * bytesPerSample;
    juce::MemoryOutputStream out;

    out.write("RIFF", 4);
    out.writeInt(4 + (8 + 16) + (8 + dataBytes));
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1); // PCM
    out.writeShort((short)numChannels);
    out.writeInt(48000);
    out.writeInt(48000 * numChannels * bytesPerSample);
    out.writeShort((short)(numChannels * bytesPerSample));
    out.writeShort((short)bitsPerSample);
    out.write("data", 4);
    out.writeInt(dataBytes);

    for (int i = 0; i < numFrames; ++i)
        for (const auto& channel : samples)
        {
            // 8-bit WAV samples are unsigned; the others are signed, little-endian.
            const auto value =
                (unsigned int)channel[(size_t)i] ^ (bitsPerSample == 8 ? 0x80000000u : 0u);
            for (int byte = 4 - bytesPerSample; byte < 4; ++byte)
                out.writeByte((char)(value >> (8 * byte)));
        }

    if (!file.replaceWithData(out.getData(), out.getDataSize()))
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
}

IntegerSamples readIntegerSamples(const juce::File& file)
{
    const auto reader = openReader(file);

    IntegerSamples samples(reader->numChannels, std::vector<int>((size_t)reader->lengthInSamples));
    std::vector<int*> channels;
    for (auto& channel : samples)
        channels.push_back(channel.data());
    reader->read(channels.data(), (int)channels.size(), 0, (int)reader->lengthInSamples, false);
    return samples;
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
