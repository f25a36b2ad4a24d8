#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <vector>
#include <string>

// A voice recording with sibilants, from Debian's alsa-utils: 48 kHz, 16-bit, mono.
constexpr const char* voiceRecordingPath = "/usr/share/sounds/alsa/Front_Center.wav";

struct AudioFileContent
{
    juce::String formatName;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool usesFloatingPointData = false;
    juce::AudioBuffer<float> samples;
};

// The recording's samples, numChannels channels long numSamples (0: all of it); channel c is
// the recording delayed by 37 × c samples, so stereo channels differ.
juce::AudioBuffer<float> voiceSamples(int numChannels, int numSamples = 0);

void writeAudioFile(const juce::File& file, juce::AudioFormat& format,
                    const juce::AudioBuffer<float>& samples, double sampleRate, int bitsPerSample);

AudioFileContent readAudioFile(const juce::File& file);

// Integer samples, one vector per channel, left-justified in 32 bits as JUCE holds them
// (a 16-bit sample n is n × 2^16); float files give their floats' bits.
using IntegerSamples = std::vector<std::vector<int>>;

// Writes the integers as they are, through the format's writer (8, 16 or 24 bits; JUCE writes
// no 32-bit integer files, see writePcmWav).
void writeIntegerFile(const juce::File& file, juce::AudioFormat& format,
                      const IntegerSamples& samples, int bitsPerSample);

IntegerSamples readIntegerSamples(const juce::File& file);

// Every file in a folder, hidden ones included: name → content.
std::map<std::string, std::string> snapshotFolder(const juce::File& folder);

// A fresh folder under the system's temporary folder, deleted with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File& getFile() const noexcept { return folder; }
    juce::File operator/(const char* name) const { return folder.getChildFile(name); }
    std::string path() const { return folder.getFullPathName().toStdString(); }

private:
    juce::File folder;
};
