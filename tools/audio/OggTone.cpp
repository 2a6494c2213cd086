// Writes a short Ogg Vorbis file of a sine tone that glides between two
// pitches: oggtone <out.ogg> <channels> <rate> <seconds> <from Hz> <to Hz> <gain>.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// With flush set, partly filled pages are forced out too; the headers are flushed so the first
// audio packet starts on a page of its own, as Ogg Vorbis requires.
static void WritePages(ogg_stream_state& stream, std::FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        std::fwrite(page.header, 1, page.header_len, out);
        std::fwrite(page.body, 1, page.body_len, out);
    }
}

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s out.ogg channels rate seconds fromHz toHz gain\n", argv[0]);
        return 2;
    }
    // atoi, atol and atof give 0 for text that is no number.
    const int channels = std::atoi(argv[2]);
    const long rate = std::atol(argv[3]);
    const double seconds = std::atof(argv[4]);
    const double fromHz = std::atof(argv[5]);
    const double toHz = std::atof(argv[6]);
    const double gain = std::atof(argv[7]);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) return 1;

    vorbis_info info;
    vorbis_info_init(&info);
    // Variable-bitrate mode at quality 0.1 on libvorbis's -0.1 to 1.0 scale; a channel count or
    // rate the encoder cannot handle makes this fail and the program returns 1.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) return 1;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);  // a fixed serial keeps the output reproducible

    ogg_packet header, commentHeader, codeHeader;
    // The identification, comment and codebook packets must open the stream, in this order.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    WritePages(stream, out, true);

    // Total sample frames, truncated: 2.5 seconds at 44100 Hz gives 110250.
    const long frames = static_cast<long>(seconds * rate);
    const long step = 1024;
    double phase = 0.0;
    for (long at = 0; at <= frames; at += step) {
        // n is a full chunk of 1024 frames, or what remains before frames.
        const long n = at + step <= frames ? step : frames - at;
        if (n > 0) {
            // One float array per channel, with room for n frames.
            float** samples = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (long i = 0; i < n; ++i) {
                // t runs from 0 toward 1 over the tone and drives both the pitch glide and the
                // fade.
                const double t = static_cast<double>(at + i) / frames;
                // The phase advances by the current frequency each sample, so the pitch glides
                // without jumps; at 1000 Hz and rate 48000 each step adds about 0.131 radians.
                phase += 2.0 * M_PI * (fromHz + (toHz - fromHz) * t) / rate;
                // The envelope rises over the first 5 percent (t * 20 reaches 1 at t = 0.05) and
                // falls over the last 5 percent, avoiding clicks at both ends.
                const double envelope = std::fmin(1.0, std::fmin(t * 20.0, (1.0 - t) * 20.0));
                // Channel c plays at 1 + 0.5c times the base pitch: channel 0 the glide itself,
                // channel 1 one and a half times it.
                for (int c = 0; c < channels; ++c)
                    samples[c][i] =
                        static_cast<float>(gain * envelope * std::sin(phase * (1 + c * 0.5)));
            }
        }
        // A count of 0 tells libvorbis that input has ended, so blockout then drains the remaining
        // blocks.
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        // Each complete block is analysed and passed to the bitrate manager, whose packets go into
        // the stream and out as pages fill.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                WritePages(stream, out, false);
            }
        }
        if (n <= 0) break;
    }
    // Forces out the last, partly filled page.
    WritePages(stream, out, true);
    // Teardown runs in the reverse order of setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    std::fclose(out);
    return 0;
}
