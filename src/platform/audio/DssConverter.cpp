#include "platform/audio/DssConverter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/audio/DssHeader.h"
#include "platform/audio/WavWriter.h"

namespace vb::audio {
namespace {

constexpr int kMinRate = 4000;
constexpr int kMaxRate = 192000;
// Slack between the length a header declares and the audio found: less than one 512-byte
// block of either mode, so a file cut at a block boundary is still caught.
constexpr std::uint64_t kLengthToleranceMs = 250;

struct FormatCloser {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecFreer {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct ResamplerFreer {
    void operator()(SwrContext* p) const { swr_free(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};

void quietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!std::getenv("VOXBRIDGE_DEBUG")) av_log_set_level(AV_LOG_QUIET);
    });
}

// One source to one target: open, decode, resample, write, check, commit.
class Conversion {
public:
    Conversion(const std::filesystem::path& source, const std::filesystem::path& target,
               int sampleRate, const DssHeader& header)
        : source_(source), header_(header), outRate_(sampleRate), writer_(target, sampleRate) {}

    int run() {
        if (int r = openDecoder()) return r;
        if (!writer_.open()) return kConversionWriteFailed;
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!packet_ || !frame_) return kConversionDecodeFailed;

        // A read error ends the stream like end of file does: recorders pad the last block
        // with bytes the demuxer reports as invalid. A stream that ends too early is caught
        // by the length check below.
        while (av_read_frame(format_.get(), packet_.get()) >= 0) {
            const int r = packet_->stream_index == 0 ? decode(packet_.get()) : 0;
            av_packet_unref(packet_.get());
            if (r) return r;
        }
        if (int r = decode(nullptr)) return r;
        if (int r = drainResampler()) return r;
        if (int r = checkComplete()) return r;

        switch (writer_.commit()) {
            case WavWriter::Result::Ok: return kConversionOk;
            case WavWriter::Result::TargetExists: return kConversionTargetExists;
            case WavWriter::Result::WriteFailed: break;
        }
        return kConversionWriteFailed;
    }

private:
    int openDecoder() {
        const AVInputFormat* dss = av_find_input_format("dss");
        if (!dss) return kConversionDecodeFailed;
        // FFmpeg reads "name:" at the start of a path as a protocol; naming the file
        // protocol keeps every source name a plain file.
        std::error_code ec;
        const std::string url = "file:" + std::filesystem::absolute(source_, ec).string();
        if (ec) return kConversionNotDss;
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, url.c_str(), dss, nullptr) < 0) return kConversionNotDss;
        format_.reset(raw);
        if (format_->nb_streams < 1) return kConversionNotDss;

        const AVCodecParameters* par = format_->streams[0]->codecpar;
        if (par->codec_id != AV_CODEC_ID_DSS_SP && par->codec_id != AV_CODEC_ID_G723_1)
            return kConversionUnsupportedMode;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return kConversionUnsupportedMode;
        decoder_.reset(avcodec_alloc_context3(codec));
        if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), par) < 0 ||
            avcodec_open2(decoder_.get(), codec, nullptr) < 0)
            return kConversionDecodeFailed;
        return 0;
    }

    // packet == nullptr drains the decoder.
    int decode(const AVPacket* packet) {
        int r = avcodec_send_packet(decoder_.get(), packet);
        if (r < 0 && r != AVERROR_EOF) return kConversionDecodeFailed;
        while ((r = avcodec_receive_frame(decoder_.get(), frame_.get())) >= 0) {
            const int w = resample(frame_.get());
            av_frame_unref(frame_.get());
            if (w) return w;
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : kConversionDecodeFailed;
    }

    int openResampler(const AVFrame* frame) {
        AVChannelLayout in{};
        if (frame->ch_layout.nb_channels > 0 && frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&in, &frame->ch_layout);
        else
            av_channel_layout_default(&in, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 1);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* raw = nullptr;
        const int r = swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, outRate_, &in,
                                          static_cast<AVSampleFormat>(frame->format),
                                          frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        resampler_.reset(raw);
        if (r < 0 || swr_init(resampler_.get()) < 0) return kConversionDecodeFailed;
        inRate_ = frame->sample_rate;
        return 0;
    }

    // Converts and writes; `produced` tells how many samples came out.
    int convert(const std::uint8_t** in, int inSamples, int& produced) {
        produced = 0;
        const int room = swr_get_out_samples(resampler_.get(), inSamples);
        if (room < 0) return kConversionDecodeFailed;
        if (room == 0) return 0;
        if (out_.size() < static_cast<std::size_t>(room)) out_.resize(room);
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out_.data())};
        const int n = swr_convert(resampler_.get(), planes, room, in, inSamples);
        if (n < 0) return kConversionDecodeFailed;
        if (!writer_.write(out_.data(), static_cast<std::size_t>(n))) return kConversionWriteFailed;
        produced = n;
        return 0;
    }

    int resample(const AVFrame* frame) {
        if (frame->sample_rate <= 0) return kConversionDecodeFailed;
        if (!resampler_) {
            if (int r = openResampler(frame)) return r;
        } else if (frame->sample_rate != inRate_) {
            return kConversionDecodeFailed;
        }
        inSamples_ += static_cast<std::uint64_t>(frame->nb_samples);
        int produced = 0;
        return convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, produced);
    }

    int drainResampler() {
        if (!resampler_) return 0;
        int produced = 0;
        do {
            if (int r = convert(nullptr, 0, produced)) return r;
        } while (produced > 0);
        return 0;
    }

    int checkComplete() const {
        if (inSamples_ == 0 || inRate_ <= 0) return kConversionCutShort;
        const std::uint64_t foundMs = inSamples_ * 1000 / static_cast<std::uint64_t>(inRate_);
        if (header_.lengthMs && foundMs + kLengthToleranceMs < *header_.lengthMs)
            return kConversionCutShort;
        return 0;
    }

    const std::filesystem::path& source_;
    const DssHeader& header_;
    int outRate_;
    int inRate_ = 0;
    std::uint64_t inSamples_ = 0;
    std::vector<std::int16_t> out_;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder_;
    std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    WavWriter writer_;
};

}  // namespace

FfmpegDssConverter::FfmpegDssConverter() { quietLibraryLog(); }

int FfmpegDssConverter::writeFile(const std::filesystem::path& source,
                                  const std::filesystem::path& target, int sampleRate) {
    if (sampleRate < kMinRate || sampleRate > kMaxRate) return kConversionNoRate;
    const std::optional<DssHeader> header = readDssHeader(source);
    if (!header) return kConversionNotDss;
    if (header->audioMode == DssAudioMode::Other) return kConversionUnsupportedMode;
    return Conversion(source, target, sampleRate, *header).run();
}

std::optional<int> wavModeSampleRate(std::string_view wavModeCode) {
    static constexpr struct {
        std::string_view code;
        int rate;
    } kRates[] = {{"8", 8000}, {"11", 11025}, {"12", 12000}, {"16", 16000}, {"22", 22050}, {"44", 44100}};
    for (const auto& r : kRates)
        if (r.code == wavModeCode) return r.rate;
    return std::nullopt;
}

int convertForWavMode(DssConverter& converter, const std::filesystem::path& source,
                      const std::filesystem::path& target, std::string_view wavModeCode) {
    const std::optional<int> rate = wavModeSampleRate(wavModeCode);
    if (!rate) return kConversionNoRate;
    return converter.writeFile(source, target, *rate);
}

}  // namespace vb::audio
