/*
 * Writes integer or float PCM into WAV and AIFF/AIFC files. The constructor writes a header that
 * states no data, and write appends interleaved frames taken from the top bytes of each 32-bit
 * sample. The destructor pads the data to an even length, seeks back and rewrites the header with
 * the real data size. The Header passed in sets the byte order, the float flag, the largest data
 * size the 32-bit size fields can state, and the function that writes the header.
 * createInt32WavWriter and createAiffWriter fill it for each format.
 */
#include "tools/render/PcmFileWriter.h"

namespace Zor551Render
{

PcmFileWriter::PcmFileWriter(juce::OutputStream* destination, const juce::String& formatName,
                             double rate, unsigned int channels, int bits, Header headerToWrite)
    : juce::AudioFormatWriter(destination, formatName, rate, channels, (unsigned int)bits),
      header(std::move(headerToWrite)), bytesPerSample(bits / 8),
      bytesPerFrame(bytesPerSample * (int)channels)
{
    usesFloatingPointData = header.floatingPoint;
    // The header's start is kept because the stream need not be at position 0; the destructor
    // returns here to rewrite it.
    headerStart = output->getPosition();
    header.write(*output, *this, 0);
}

PcmFileWriter::~PcmFileWriter()
{
    const auto dataBytes = numFramesWritten * (juce::uint64)bytesPerFrame;

    // Chunks take an even number of bytes.
    if ((dataBytes & 1) != 0)
        output->writeByte(0);

    // Rewriting the sizes needs a seekable stream; when setPosition fails, the header written by
    // the constructor stays, stating no data.
    if (output->setPosition(headerStart))
        header.write(*output, *this, dataBytes);
    output->flush();
}

bool PcmFileWriter::write(const int** samplesToWrite, int numSamples)
{
    const auto newBytes = (size_t)numSamples * (size_t)bytesPerFrame;

    // A block that would take the data past largestDataBytes is refused whole: nothing is written
    // and the frame count stays as it was.
    if ((numFramesWritten + (juce::uint64)numSamples) * (juce::uint64)bytesPerFrame >
        header.largestDataBytes)
        return false;

    // The interleave buffer only grows, so later blocks of the same size reuse it.
    interleaved.ensureSize(newBytes);
    auto* bytes = static_cast<char*>(interleaved.getData());

    for (int i = 0; i < numSamples; ++i)
        for (unsigned int channel = 0; channel < numChannels; ++channel)
        {
            // Samples arrive left-justified in 32 bits, so a float file's bits are written through
            // unchanged at 4 bytes.
            const auto value = (juce::uint32)samplesToWrite[channel][i];

            // The sample's top bytes, most significant first in a big-endian file.
            for (int byte = 0; byte < bytesPerSample; ++byte)
            {
                // For 24-bit little-endian, byte 0 takes value >> 8, byte 1 takes >> 16 and byte 2
                // takes >> 24, dropping the low 8 bits; big-endian writes >> 24 first.
                const int fromTop = header.bigEndian ? byte : bytesPerSample - 1 - byte;
                *bytes++ = (char)(value >> (24 - 8 * fromTop));
            }
        }

    numFramesWritten += (juce::uint64)numSamples;
    // The frame count has already grown, so the header states these frames even when this write
    // fails.
    return output->write(interleaved.getData(), newBytes);
}

namespace
{

// 12 bytes of RIFF, size and WAVE, plus 8 + 16 for fmt and 8 for the data header.
constexpr int wavHeaderBytes = 44;  // RIFF, WAVE, a 16-byte fmt chunk and the data chunk's header
// 12 + (8 + 18) + 16, where SSND's header includes its offset and block size fields; AIFC adds 12
// for FVER and 6 more in COMM to reach 72.
constexpr int aiffHeaderBytes = 54; // FORM, AIFF, an 18-byte COMM chunk and SSND's header
// FORM, AIFC, the version chunk, a COMM chunk naming the encoding, and SSND's header.
constexpr int aifcHeaderBytes = 72;
constexpr int aifcVersion = (int)0xa2805140; // AIFC's only version

bool writeWavHeader(juce::OutputStream& out, const PcmFileWriter& writer, juce::uint64 dataBytes)
{
    const auto blockAlign = writer.getBytesPerFrame();
    // The rate is rounded to whole hertz, so 44100.4 is stored as 44100; the byte rate is this
    // rate times the frame size.
    const auto rate = (juce::uint32)juce::roundToInt(writer.getSampleRate());

    return out.write("RIFF", 4) && out.writeInt((int)(wavHeaderBytes - 8 + dataBytes)) &&
           out.write("WAVEfmt ", 8) && out.writeInt(16) && out.writeShort(1) // integer PCM
           && out.writeShort((short)writer.getNumChannels()) && out.writeInt((int)rate) &&
           out.writeInt((int)(rate * (juce::uint32)blockAlign)) &&
           out.writeShort((short)blockAlign) && out.writeShort((short)writer.getBitsPerSample()) &&
           out.write("data", 4) && out.writeInt((int)dataBytes);
}

// An 80-bit extended-precision number, as AIFF stores its sample rate.
bool writeExtended(juce::OutputStream& out, double value)
{
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1), so shifting it by 64 puts its leading one in the
    // mantissa's top bit, as the extended format's explicit integer bit requires. For example,
    // 48000 = 0.732421875 × 2^16 gives exponent 16398 and mantissa 0xBB80 << 48.
    const double fraction = std::frexp(value, &exponent); // value = fraction × 2^exponent
    // Zero, negative and NaN rates are all stored as zero.
    const bool zero = !(value > 0.0);
    const auto mantissa = zero ? (juce::uint64)0 : (juce::uint64)std::ldexp(fraction, 64);
    const auto biasedExponent = zero ? 0 : exponent - 1 + 16383;

    return out.writeShortBigEndian((short)biasedExponent) &&
           out.writeInt64BigEndian((juce::int64)mantissa);
}

// AIFF for integers; AIFC for floats, whose COMM chunk names the encoding "fl32" with an empty
// name (a length byte and a pad byte).
bool writeAiffHeader(juce::OutputStream& out, const PcmFileWriter& writer, juce::uint64 dataBytes)
{
    const bool floats = writer.isFloatingPoint();
    const auto headerBytes = floats ? aifcHeaderBytes : aiffHeaderBytes;
    // The pad byte is counted in the FORM size but not in SSND's.
    const auto padding = dataBytes & 1;
    // Called with 0 from the constructor, this states zero frames until the destructor rewrites
    // it.
    const auto numFrames = dataBytes / (juce::uint64)writer.getBytesPerFrame();

    const bool started = out.write("FORM", 4) &&
                         out.writeIntBigEndian((int)(headerBytes - 8 + dataBytes + padding)) &&
                         (floats ? out.write("AIFCFVER", 8) && out.writeIntBigEndian(4) &&
                                       out.writeIntBigEndian(aifcVersion)
                                 : out.write("AIFF", 4)) &&
                         out.write("COMM", 4) && out.writeIntBigEndian(floats ? 24 : 18) &&
                         out.writeShortBigEndian((short)writer.getNumChannels()) &&
                         out.writeIntBigEndian((int)numFrames) &&
                         out.writeShortBigEndian((short)writer.getBitsPerSample()) &&
                         writeExtended(out, writer.getSampleRate()) &&
                         (!floats || (out.write("fl32", 4) && out.writeShort(0)));

    // With offset and block size both zero, the samples start right after these 8 bytes.
    return started && out.write("SSND", 4) && out.writeIntBigEndian((int)(8 + dataBytes)) &&
           out.writeIntBigEndian(0)     // offset
           && out.writeIntBigEndian(0); // block size
}

} // namespace

// The limit keeps the RIFF size, 36 plus the data bytes, within 32 bits.
std::unique_ptr<juce::AudioFormatWriter>
createInt32WavWriter(juce::OutputStream* destination, double sampleRate, unsigned int numChannels)
{
    return std::make_unique<PcmFileWriter>(
        destination, "WAV file", sampleRate, numChannels, 32,
        PcmFileWriter::Header{false, false, 0xffffffffu - wavHeaderBytes, writeWavHeader});
}

// The limit also leaves room for the AIFC header and the pad byte, and AIFF files share it.
std::unique_ptr<juce::AudioFormatWriter> createAiffWriter(juce::OutputStream* destination,
                                                          double sampleRate,
                                                          unsigned int numChannels,
                                                          int bitsPerSample, bool floatingPoint)
{
    return std::make_unique<PcmFileWriter>(
        destination, "AIFF file", sampleRate, numChannels, bitsPerSample,
        PcmFileWriter::Header{true, floatingPoint, 0xffffffffu - aifcHeaderBytes - 1,
                              writeAiffHeader});
}

} // namespace Zor551Render
