#pragma once

#include <vector>

/** Real speech: the mono 48 kHz voice recording Front_Center.wav that alsa-utils installs;
    empty when it is missing. */
std::vector<float> speechRecording();

/** A case that reduces all the time: loud noise band-limited to 4-10 kHz, so that the high
    band's level stays far above the input level minus a range of 20 dB. */
std::vector<float> sibilantNoise(double sampleRate, int length);
