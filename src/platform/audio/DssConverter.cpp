#include "platform/audio/DssConverter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/audio/Dss16kDecoder.h"
#include "platform/audio/DssDemuxer.h"
#include "platform/audio/DssHeader.h"
#include "platform/audio/WavWriter.h"

namespace vb::audio {
namespace {

constexpr int kMinRate = 4000;
constexpr int kMaxRate = 192000;
// Slack between the length a header declares in milliseconds and the audio found: less than
// one 512-byte block of any mode, so a file cut at a block boundary is still caught.
constexpr std::uint64_t kLengthToleranceMs = 250;
// A length in whole seconds drops the fraction, so complete audio is never shorter than it;
// one frame of slack (30 ms in LP, 24 ms in the other modes) for a last frame the recorder
// counted and the file does not hold whole.
constexpr std::uint64_t kWholeSecondToleranceMs = 30;
constexpr std::size_t kReadBlocks = 128;  // 64 KiB a read

std::uint64_t lengthTolerance(const DssHeader& header) {
    return header.lengthInWholeSeconds ? kWholeSecondToleranceMs : kLengthToleranceMs;
}

// The shortest frame each mode writes and the audio it holds: SP and the 16 kHz mode 41 bytes
// of 24 ms, variable-rate SP a short frame of 9 bytes, LP an untransmitted frame of 1 byte of
// 30 ms.
struct DensestFrame {
    std::uint64_t bytes;
    std::uint64_t ms;
};
DensestFrame densestFrame(DssAudioMode mode) {
    switch (mode) {
        case DssAudioMode::SPVariable: return {9, 24};
        case DssAudioMode::LP: return {1, 30};
        default: return {41, 24};
    }
}

// A DSS file is written in whole 512-byte blocks: one that ends inside a block was cut, and so
// was one whose audio blocks could not hold the length its header declares even with every
// frame at its shortest.
bool cutInItsBlocks(const DssHeader& header, std::uint64_t fileBytes) {
    if (fileBytes % kDssBlockSize != 0) return true;
    if (!header.lengthMs) return false;
    const std::uint64_t headerBytes = std::uint64_t(header.headerBlocks) * kDssBlockSize;
    const std::uint64_t audioBlocks = fileBytes > headerBytes ? (fileBytes - headerBytes) / kDssBlockSize : 0;
    const DensestFrame densest = densestFrame(header.audioMode);
    const std::uint64_t mostMs = audioBlocks * kDssBlockPayload / densest.bytes * densest.ms;
    return mostMs + lengthTolerance(header) < *header.lengthMs;
}

// The dictation, open for reading.
struct Source {
    explicit Source(const std::filesystem::path& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Source() {
        if (fd >= 0) ::close(fd);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    bool open() const { return fd >= 0; }
    // Fills `buffer` unless the file ends first; the bytes read, or -1.
    ssize_t readFull(std::uint8_t* buffer, std::size_t size) const {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t r = ::read(fd, buffer + done, size - done);
            if (r == 0) break;
            if (r < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            done += static_cast<std::size_t>(r);
        }
        return static_cast<ssize_t>(done);
    }
    int fd;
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

// The rate each codec's samples really have. libavcodec's dss_sp decoder synthesises 288
// samples at 12 kHz per 24 ms frame and keeps 11 of every 12: 264 samples per 24 ms is
// 11000 Hz, not the 11025 Hz it declares, so its output is resampled from 11000 Hz.
int trueRate(DssCodec codec) {
    switch (codec) {
        case DssCodec::Sp: return 11000;
        case DssCodec::Lp: return 8000;
        case DssCodec::Sp16k: return Dss16kDecoder::kOutputRate;
    }
    return 0;
}

DssCodec codecOf(DssAudioMode mode) {
    switch (mode) {
        case DssAudioMode::LP: return DssCodec::Lp;
        case DssAudioMode::SPVariable: return DssCodec::Sp;
        case DssAudioMode::Sp16k: return DssCodec::Sp16k;
        default: return DssCodec::Sp;
    }
}

std::atomic<std::uint64_t> streamingNanos{0};
std::atomic<std::uint64_t> streamingBytes{0};

std::uint64_t threadCpuNanos() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(t.tv_nsec);
}

// Adds the thread's CPU time from its making to its end to the streaming tally.
class StreamingClock {
public:
    StreamingClock() : start_(threadCpuNanos()) {}
    ~StreamingClock() { streamingNanos += threadCpuNanos() - start_; }
    StreamingClock(const StreamingClock&) = delete;
    StreamingClock& operator=(const StreamingClock&) = delete;

private:
    std::uint64_t start_;
};

// One source to one target: read block by block, split into frames, decode, resample, write,
// check, commit.
class Conversion {
public:
    Conversion(const std::filesystem::path& source, const std::filesystem::path& target, int sampleRate,
               const DssHeader& header)
        : source_(source),
          header_(header),
          codec_(codecOf(header.audioMode)),
          inRate_(trueRate(codec_)),
          outRate_(sampleRate),
          demuxer_(codec_, header.audioMode == DssAudioMode::SPVariable),
          writer_(target, sampleRate) {}

    int run() {
        const Source in(source_);
        struct stat st {};
        if (!in.open() || ::fstat(in.fd, &st) != 0 ||
            ::lseek(in.fd, off_t(header_.headerBlocks) * off_t(kDssBlockSize), SEEK_SET) < 0)
            return kConversionNotDss;
        if (cutInItsBlocks(header_, static_cast<std::uint64_t>(st.st_size))) return kConversionCutShort;
        if (int r = openDecoder()) return r;
        if (!writer_.open()) return kConversionWriteFailed;
        if (int r = stream(in)) return r;
        // Speech, or a real quiet recording, is never exactly zero throughout; frames of
        // nothing (a recorder's all-zero frames, erased flash read as 0xFF) are.
        if (!heard_) return kConversionSilent;

        switch (writer_.commit()) {
            case WavWriter::Result::Ok: return kConversionOk;
            case WavWriter::Result::TargetExists: return kConversionTargetExists;
            case WavWriter::Result::WriteFailed: break;
        }
        return kConversionWriteFailed;
    }

private:
    int stream(const Source& in) {
        const StreamingClock clock;
        const std::uint64_t samplesBefore = writer_.samplesWritten();
        const int r = streamBlocks(in);
        streamingBytes += (writer_.samplesWritten() - samplesBefore) * sizeof(std::int16_t);
        return r;
    }

    int streamBlocks(const Source& in) {
        // Many blocks a read; a last block cut short ends the stream.
        std::vector<std::uint8_t> chunk(kReadBlocks * kDssBlockSize);
        std::vector<DssDemuxer::Packet> packets;
        for (bool more = true; more;) {
            const ssize_t got = in.readFull(chunk.data(), chunk.size());
            if (got < 0) return kConversionNotDss;
            more = static_cast<std::size_t>(got) == chunk.size();
            for (std::size_t at = 0; at < static_cast<std::size_t>(got); at += kDssBlockSize) {
                packets.clear();
                const std::size_t size = std::min(kDssBlockSize, static_cast<std::size_t>(got) - at);
                if (!demuxer_.pushBlock(chunk.data() + at, size, packets)) return kConversionDecodeFailed;
                const std::vector<std::size_t>& resumes = demuxer_.resumedAt();
                auto resume = resumes.begin();
                for (std::size_t i = 0; i < packets.size(); ++i) {
                    if (resume != resumes.end() && *resume == i) {
                        ++resume;
                        if (codec_ == DssCodec::Sp)
                            if (int r = restartDecoder()) return r;
                    }
                    if (int r = decode(packets[i])) return r;
                }
            }
        }
        if (!demuxer_.lastBlockPlaced()) return kConversionDecodeFailed;
        if (decoder_)
            if (int r = drainDecoder()) return r;
        if (int r = drainResampler()) return r;
        return checkComplete();
    }

    int openDecoder() {
        if (codec_ == DssCodec::Sp16k) return 0;
        if (int r = openCodec()) return r;
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!packet_ || !frame_) return kConversionDecodeFailed;
        return 0;
    }

    int openCodec() {
        const AVCodec* codec = avcodec_find_decoder(codec_ == DssCodec::Sp ? AV_CODEC_ID_DSS_SP : AV_CODEC_ID_G723_1);
        if (!codec) return kConversionUnsupportedMode;
        decoder_.reset(avcodec_alloc_context3(codec));
        if (!decoder_) return kConversionDecodeFailed;
        av_channel_layout_uninit(&decoder_->ch_layout);
        decoder_->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        decoder_->sample_rate = codec_ == DssCodec::Sp ? 11025 : 8000;
        if (avcodec_open2(decoder_.get(), codec, nullptr) < 0) return kConversionDecodeFailed;
        return 0;
    }

    // Where SP resumes after a break the frames were coded afresh: a decoder carrying the state
    // of the frames before the break takes some 70 ms to come round to them (10 to 22 dB of
    // difference over the first half second), so a new one takes them. dss_sp keeps its state
    // through a flush; only a new codec context starts clean. The resampler goes on.
    int restartDecoder() {
        if (int r = drainDecoder()) return r;
        return openCodec();
    }

    int decode(const DssDemuxer::Packet& p) {
        if (!decoder_) {
            pcm_.clear();
            // A frame that drives the decoder beyond any number would leave the rest silent.
            if (!wide_.decodeFrame(p.data(), pcm_)) return kConversionDecodeFailed;
            const std::uint8_t* planes[1] = {reinterpret_cast<const std::uint8_t*>(pcm_.data())};
            return resample(planes, static_cast<int>(pcm_.size()), AV_SAMPLE_FMT_S16);
        }
        // The decoder keeps its own copy of a packet it does not own.
        packet_->data = const_cast<std::uint8_t*>(p.data());
        packet_->size = static_cast<int>(p.size());
        const int r = avcodec_send_packet(decoder_.get(), packet_.get());
        packet_->data = nullptr;
        packet_->size = 0;
        if (r < 0) return kConversionDecodeFailed;
        return receiveFrames();
    }

    int drainDecoder() {
        const int r = avcodec_send_packet(decoder_.get(), nullptr);
        if (r < 0 && r != AVERROR_EOF) return kConversionDecodeFailed;
        return receiveFrames();
    }

    int receiveFrames() {
        int r;
        while ((r = avcodec_receive_frame(decoder_.get(), frame_.get())) >= 0) {
            const int w = resample(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples,
                                   static_cast<AVSampleFormat>(frame_->format));
            av_frame_unref(frame_.get());
            if (w) return w;
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : kConversionDecodeFailed;
    }

    int openResampler(AVSampleFormat format) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* raw = nullptr;
        const int r = swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, outRate_, &mono, format, inRate_, 0, nullptr);
        resampler_.reset(raw);
        if (r < 0 || swr_init(resampler_.get()) < 0) return kConversionDecodeFailed;
        inFormat_ = format;
        return 0;
    }

    // Converts straight into the writer's buffer; `produced` tells how many samples came out.
    int convert(const std::uint8_t** in, int inSamples, int& produced) {
        produced = 0;
        const int room = swr_get_out_samples(resampler_.get(), inSamples);
        if (room < 0) return kConversionDecodeFailed;
        if (room == 0) return 0;
        std::uint8_t* planes[1] = {writer_.room(static_cast<std::size_t>(room))};
        if (!planes[0]) return kConversionWriteFailed;
        const int n = swr_convert(resampler_.get(), planes, room, in, inSamples);
        if (n < 0) return kConversionDecodeFailed;
        if (!heard_) {
            const std::uint8_t* bytes = planes[0];
            heard_ = std::any_of(bytes, bytes + std::size_t(n) * sizeof(std::int16_t),
                                 [](std::uint8_t b) { return b != 0; });
        }
        if (!writer_.took(static_cast<std::size_t>(n))) return kConversionWriteFailed;
        produced = n;
        return 0;
    }

    int resample(const std::uint8_t** in, int samples, AVSampleFormat format) {
        if (!resampler_) {
            if (int r = openResampler(format)) return r;
        } else if (format != inFormat_) {
            return kConversionDecodeFailed;
        }
        inSamples_ += static_cast<std::uint64_t>(samples);
        int produced = 0;
        return convert(in, samples, produced);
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
        if (inSamples_ == 0) return kConversionCutShort;
        const std::uint64_t foundMs = inSamples_ * 1000 / static_cast<std::uint64_t>(inRate_);
        if (header_.lengthMs && foundMs + lengthTolerance(header_) < *header_.lengthMs) return kConversionCutShort;
        return 0;
    }

    const std::filesystem::path& source_;
    const DssHeader& header_;
    DssCodec codec_;
    int inRate_;
    int outRate_;
    AVSampleFormat inFormat_ = AV_SAMPLE_FMT_NONE;
    std::uint64_t inSamples_ = 0;
    bool heard_ = false;  // a sample other than 0 has been written
    std::vector<std::int16_t> pcm_;
    DssDemuxer demuxer_;
    Dss16kDecoder wide_;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder_;
    std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    WavWriter writer_;
};

}  // namespace

FfmpegDssConverter::FfmpegDssConverter() { quietLibraryLog(); }

int FfmpegDssConverter::writeFile(const std::filesystem::path& source, const std::filesystem::path& target,
                                  int sampleRate) {
    if (sampleRate < kMinRate || sampleRate > kMaxRate) return kConversionNoRate;
    const std::optional<DssHeader> header = readDssHeader(source);
    if (!header) return kConversionNotDss;
    if (header->audioMode == DssAudioMode::Other) return kConversionUnsupportedMode;
    return Conversion(source, target, sampleRate, *header).run();
}

StreamingTally streamingTally() { return {streamingNanos.load(), streamingBytes.load()}; }

std::optional<int> wavModeSampleRate(std::string_view wavModeCode) {
    static constexpr struct {
        std::string_view code;
        int rate;
    } kRates[] = {{"8", 8000}, {"11", 11025}, {"12", 12000}, {"16", 16000}, {"22", 22050}, {"44", 44100}};
    for (const auto& r : kRates)
        if (r.code == wavModeCode) return r.rate;
    return std::nullopt;
}

int convertForWavMode(DssConverter& converter, const std::filesystem::path& source, const std::filesystem::path& target,
                      std::string_view wavModeCode) {
    const std::optional<int> rate = wavModeSampleRate(wavModeCode);
    if (!rate) return kConversionNoRate;
    return converter.writeFile(source, target, *rate);
}

}  // namespace vb::audio
