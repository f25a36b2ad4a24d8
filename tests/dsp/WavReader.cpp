/*
 * Reads the whole file into memory and walks its RIFF chunks. A PCM "fmt " chunk supplies the
 * channel count, rate and bit depth. The first "data" chunk that follows it is decoded, keeping
 * the first channel of each 16-bit frame and scaling it by 1/32768. A wrong header, a non-PCM
 * format, another bit depth or a missing data chunk yields an empty recording with rate 0.
 */
#include "WavReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p)
{
    // Little-endian: the byte at p is the low one.
    return std::uint16_t(p[0] | p[1] << 8);
}
} // namespace

MonoRecording readWav16(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    MonoRecording result;

    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return result;

    int channels = 0, bits = 0;
    double rate = 0.0;

    for (size_t pos = 12; pos + 8 <= bytes.size();)
    {
        const auto* chunk = bytes.data() + pos;
        const size_t size = le32(chunk + 4);
        // The end is clamped to the file size, so a truncated data chunk decodes only the whole
        // frames that are present.
        const size_t end = std::min(bytes.size(), pos + 8 + size);

        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16)
        {
            // Format tag 1 is plain PCM; any other format ends the read.
            if (le16(chunk + 8) != 1)
                return result;
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
        }
        else if (std::memcmp(chunk, "data", 4) == 0 && channels > 0 && bits == 16)
        {
            const size_t frame = size_t(channels) * 2;
            for (size_t p = pos + 8; p + frame <= end; p += frame)
                result.samples.push_back(float(std::int16_t(le16(bytes.data() + p))) / 32768.0f);
            result.sampleRate = rate;
            return result;
        }

        // RIFF pads each chunk to an even size, so a chunk of odd size skips one more byte.
        pos += 8 + size + (size & 1);
    }

    return result;
}
