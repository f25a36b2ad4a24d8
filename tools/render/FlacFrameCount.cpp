/*
 * Counts the samples per channel a FLAC file really holds by decoding it with libFLAC and adding
 * up each decoded frame's block size. Decoder errors are ignored, and a file libFLAC cannot open
 * gives 0.
 */
#include "tools/render/FlacFrameCount.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace Zor551Render
{
namespace
{

struct DecoderDeleter
{
    void operator()(FLAC__StreamDecoder* decoder) const noexcept
    {
        // Passed to unique_ptr so the decoder is deleted on every return path.
        FLAC__stream_decoder_delete(decoder);
    }
};

// The client data is the juce::int64 count owned by countFlacFrames.
FLAC__StreamDecoderWriteStatus countFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const*, void* count)
{
    *static_cast<juce::int64*>(count) += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void ignoreError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

} // namespace

juce::int64 countFlacFrames(const juce::File& file)
{
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    juce::int64 count = 0;

    if (decoder == nullptr ||
        FLAC__stream_decoder_init_file(decoder.get(), file.getFullPathName().toRawUTF8(),
                                       countFrame, nullptr, ignoreError,
                                       &count) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return 0;

    // Its result is not checked: frames decoded before a failure are already counted.
    FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    return count;
}

} // namespace Zor551Render
