#pragma once

#include <string>
#include <vector>

/** A mono 16-bit PCM WAV file read into floats in -1 ... 1. */
struct MonoRecording
{
    double sampleRate = 0.0;
    std::vector<float> samples;
};

/** Reads a RIFF/WAVE file of 16-bit PCM; for several channels, the first one. Returns an
    empty recording when the file is missing or of another format. */
MonoRecording readWav16(const std::string& path);
