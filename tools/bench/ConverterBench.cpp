// Converter benchmark: our DSS-to-WAV converter against its floor and the ffmpeg command line
// on the same generated dictation, and our peak memory on a long dictation against a shorter one.
//
//   bench_converter [--minutes 10] [--long-minutes 60] [--runs 5] [--rate 16000] [--mode sp|lp|16k]
//
// The floor is the decoding and resampling alone: the same demuxer, decoders and resampler,
// the PCM kept in memory, no file, no WAV writer, none of the converter's checks. The
// converter's cost beyond it is what writing a durable WAV adds; the target is at most 1.05
// times the floor, in elapsed time. The three run interleaved, each round started by the next
// one, so load from elsewhere hits all alike; the CPU ratio (all threads) and the load average
// beside it tell how far other work on the machine may have moved the figures.
//
// The 16 kHz mode's dictations repeat the audio blocks of the real recording among the
// fixtures; the ffmpeg command line cannot read that mode, so only ours is timed there, and
// beside the floor the decoder's own resampling from 12 to 16 kHz is timed against
// libswresample resampling the same decoded samples.
//
// Every conversion runs in a child process, ours too, so both sides pay the same start-up
// and wait4 gives each one's peak resident memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/audio/Dss16kDecoder.h"
#include "platform/audio/DssConverter.h"
#include "platform/audio/DssDemuxer.h"
#include "platform/audio/DssHeader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system, all threads
    long maxRssKb = 0;
    bool ok = false;
};

Run runChild(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    const auto secondsOf = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

fs::path fixturesDir() {
    if (const char* env = std::getenv("VOXBRIDGE_FIXTURES"); env && *env) return env;
    return VOXBRIDGE_FIXTURES_DEFAULT;
}

// Header and audio blocks of the 16 kHz recording, the blocks repeated to the length asked.
bool repeat16k(const fs::path& out, int minutes) {
    std::ifstream in(fixturesDir() / "grundig-sample.dss", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 6 * 512) return false;
    const std::string head = bytes.substr(0, 6 * 512), audio = bytes.substr(6 * 512);
    const double seconds = 3.624;  // 151 frames of 24 ms
    std::ofstream o(out, std::ios::binary);
    o << head;
    for (int i = 0; i < int(minutes * 60 / seconds) + 1; ++i) o << audio;
    return bool(o);
}

bool generate(const fs::path& out, int minutes, const std::string& mode) {
    if (mode == "16k") return repeat16k(out, minutes);
    const Run r = runChild({"python3", (fixturesDir() / "make_dss.py").string(), out.string(), "--seconds",
                            std::to_string(minutes * 60), "--mode", mode});
    return r.ok;
}

// The one-minute load average: other work on the machine makes the figures noisy.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string first;
    in >> first;
    return first.empty() ? "?" : first;
}

std::string self() { return fs::read_symlink("/proc/self/exe").string(); }

std::vector<std::string> ours(const fs::path& in, const fs::path& out, int rate) {
    return {self(), "--convert", in.string(), out.string(), std::to_string(rate)};
}

std::vector<std::string> floorOf(const fs::path& in, int rate) {
    return {self(), "--floor", in.string(), std::to_string(rate)};
}

std::vector<std::string> ffmpeg(const fs::path& in, const fs::path& out, int rate) {
    return {"ffmpeg",    "-nostdin", "-loglevel",          "error", "-y", "-f",   "dss",       "-i",
            in.string(), "-ar",      std::to_string(rate), "-ac",   "1",  "-c:a", "pcm_s16le", out.string()};
}

struct Contender {
    const char* who;
    std::vector<std::string> argv;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long maxRssKb = 0;
};

// Runs every contender once per round, `runs` rounds, each round starting with the next one;
// fails when any conversion fails.
bool timeInterleaved(std::vector<Contender>& contenders, const fs::path& out, int runs) {
    for (int i = 0; i < runs; ++i) {
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            Contender& c = contenders[(i + k) % contenders.size()];
            // The last output's removal goes to disk before the clock starts, so that no
            // contender's flush pays for it.
            fs::remove(out);
            if (const int d = ::open(out.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
                ::syncfs(d);
                ::close(d);
            }
            const Run r = runChild(c.argv);
            if (!r.ok) {
                std::fprintf(stderr, "%s: conversion failed\n", c.who);
                return false;
            }
            c.seconds.push_back(r.seconds);
            c.cpuSeconds.push_back(r.cpuSeconds);
            c.maxRssKb = std::max(c.maxRssKb, r.maxRssKb);
        }
    }
    return true;
}

double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The 16 kHz mode's resampling alone, on the dictation's own 12 kHz samples decoded once
// beforehand: the decoder's resampler against libswresample taking the same samples from
// 12000 to 16000 Hz, frame by frame as a conversion hands them on, interleaved run by run and
// timed by this thread's CPU clock.
struct ResamplingTimes {
    std::vector<double> ours, swr;
    std::size_t frames = 0;
};

bool timeResampling(const fs::path& source, int runs, ResamplingTimes& times) {
    using namespace vb::audio;
    const std::optional<DssHeader> header = readDssHeader(source);
    if (!header || header->audioMode != DssAudioMode::Sp16k) return false;
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    DssDemuxer demuxer(DssCodec::Sp16k);
    Dss16kDecoder synthesis;
    std::vector<Dss16kDecoder::Synthesis> pcm12;
    std::vector<DssDemuxer::Packet> packets;
    for (std::size_t at = std::size_t(header->headerBlocks) * kDssBlockSize; at < bytes.size(); at += kDssBlockSize) {
        packets.clear();
        if (!demuxer.pushBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at,
                               std::min(kDssBlockSize, bytes.size() - at), packets))
            return false;
        for (const auto& p : packets)
            if (!synthesis.synthesise(p.data(), pcm12.emplace_back())) return false;
    }
    times.frames = pcm12.size();
    std::vector<std::int16_t> out;
    out.reserve(pcm12.size() * 384 + 1024);
    for (int r = 0; r < runs; ++r) {
        {
            Dss16kDecoder ours;
            out.clear();
            const double t0 = threadSeconds();
            for (const auto& frame : pcm12) ours.resample(frame, out);
            times.ours.push_back(threadSeconds() - t0);
        }
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* swr = nullptr;
        if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, Dss16kDecoder::kOutputRate, &mono, AV_SAMPLE_FMT_DBL,
                                Dss16kDecoder::kSynthesisRate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
        out.assign(1024, 0);
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(out.data())};
        const double t0 = threadSeconds();
        for (const auto& frame : pcm12) {
            const std::uint8_t* inPlanes[1] = {reinterpret_cast<const std::uint8_t*>(frame.data())};
            if (swr_convert(swr, planes, 1024, inPlanes, int(frame.size())) < 0) {
                swr_free(&swr);
                return false;
            }
        }
        while (swr_convert(swr, planes, 1024, nullptr, 0) > 0) {}
        times.swr.push_back(threadSeconds() - t0);
        swr_free(&swr);
    }
    return true;
}

int childConvert(const char* in, const char* out, const char* rate) {
    vb::audio::FfmpegDssConverter converter;
    return converter.writeFile(in, out, std::atoi(rate)) == 0 ? 0 : 1;
}

// The floor: the source read in large pieces, split by our demuxer, decoded by libavcodec (or
// our 16 kHz decoder), resampled by libswresample into one buffer in memory that every frame's
// samples reuse.
class Floor {
public:
    int run(const char* source, int rate) {
        using namespace vb::audio;
        av_log_set_level(AV_LOG_QUIET);
        const std::optional<DssHeader> header = readDssHeader(source);
        if (!header || header->audioMode == DssAudioMode::Other) return 1;
        const DssCodec codec = header->audioMode == DssAudioMode::LP      ? DssCodec::Lp
                               : header->audioMode == DssAudioMode::Sp16k ? DssCodec::Sp16k
                                                                          : DssCodec::Sp;
        const int inRate = codec == DssCodec::Sp ? 11000 : codec == DssCodec::Lp ? 8000 : 16000;
        if (codec != DssCodec::Sp16k && !openDecoder(codec)) return 1;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        const AVSampleFormat format = decoder_ ? decoder_->sample_fmt : AV_SAMPLE_FMT_S16;
        if (swr_alloc_set_opts2(&swr_, &mono, AV_SAMPLE_FMT_S16, rate, &mono, format, inRate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0)
            return 1;

        const int fd = ::open(source, O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::lseek(fd, off_t(header->headerBlocks) * off_t(kDssBlockSize), SEEK_SET) < 0) return 1;
        DssDemuxer demuxer(codec, header->audioMode == DssAudioMode::SPVariable);
        Dss16kDecoder wide;
        std::vector<std::uint8_t> chunk(128 * kDssBlockSize);
        std::vector<DssDemuxer::Packet> packets;
        std::vector<std::int16_t> widePcm;
        bool ok = true;
        for (ssize_t got; ok && (got = ::read(fd, chunk.data(), chunk.size())) > 0;) {
            for (ssize_t at = 0; ok && at < got; at += ssize_t(kDssBlockSize)) {
                packets.clear();
                ok = demuxer.pushBlock(chunk.data() + at, std::min<std::size_t>(kDssBlockSize, got - at), packets);
                for (const DssDemuxer::Packet& p : packets) {
                    if (!ok) break;
                    if (!decoder_) {
                        widePcm.clear();
                        ok = wide.decodeFrame(p.data(), widePcm);
                        if (!ok) break;
                        const std::uint8_t* planes[1] = {reinterpret_cast<const std::uint8_t*>(widePcm.data())};
                        ok = resample(planes, int(widePcm.size()));
                        continue;
                    }
                    packet_->data = const_cast<std::uint8_t*>(p.data());
                    packet_->size = int(p.size());
                    ok = avcodec_send_packet(decoder_, packet_) >= 0 && receive();
                }
            }
        }
        ::close(fd);
        if (decoder_) ok = ok && avcodec_send_packet(decoder_, nullptr) >= 0 && receive();
        while (ok && resample(nullptr, 0) && produced_ > 0) {}
        avcodec_free_context(&decoder_);
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        swr_free(&swr_);
        return ok && samples_ > 0 ? 0 : 1;
    }

private:
    bool openDecoder(vb::audio::DssCodec codec) {
        const bool sp = codec == vb::audio::DssCodec::Sp;
        const AVCodec* c = avcodec_find_decoder(sp ? AV_CODEC_ID_DSS_SP : AV_CODEC_ID_G723_1);
        if (!c || !(decoder_ = avcodec_alloc_context3(c)) || !(frame_ = av_frame_alloc()) ||
            !(packet_ = av_packet_alloc()))
            return false;
        av_channel_layout_uninit(&decoder_->ch_layout);
        decoder_->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        decoder_->sample_rate = sp ? 11025 : 8000;
        return avcodec_open2(decoder_, c, nullptr) >= 0;
    }

    bool receive() {
        int r;
        while ((r = avcodec_receive_frame(decoder_, frame_)) >= 0) {
            const bool ok = resample(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_);
            if (!ok) return false;
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
    }

    bool resample(const std::uint8_t** in, int samples) {
        const int room = swr_get_out_samples(swr_, samples);
        if (room < 0) return false;
        if (pcm_.size() < std::size_t(room)) pcm_.resize(std::size_t(room));
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(pcm_.data())};
        produced_ = room ? swr_convert(swr_, planes, room, in, samples) : 0;
        samples_ += std::uint64_t(std::max(produced_, 0));
        return produced_ >= 0;
    }

    AVCodecContext* decoder_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwrContext* swr_ = nullptr;
    std::vector<std::int16_t> pcm_;
    int produced_ = 0;
    std::uint64_t samples_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--convert") return childConvert(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::string(argv[1]) == "--floor") return Floor().run(argv[2], std::atoi(argv[3]));

    int minutes = 10, longMinutes = 60, runs = 5, rate = 16000;
    std::string mode = "sp";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--minutes") minutes = std::atoi(argv[i + 1]);
        else if (opt == "--long-minutes") longMinutes = std::atoi(argv[i + 1]);
        else if (opt == "--runs") runs = std::atoi(argv[i + 1]);
        else if (opt == "--rate") rate = std::atoi(argv[i + 1]);
        else if (opt == "--mode") mode = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    if (minutes <= 0 || longMinutes <= 0 || runs <= 0) return 2;

    char pattern[] = "/tmp/vb-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    const fs::path shortIn = dir / "short.dss", longIn = dir / "long.dss", out = dir / "out.wav";
    int rc = 1;
    std::printf("generating %d- and %d-minute %s dictations...\n", minutes, longMinutes, mode.c_str());
    if (generate(shortIn, minutes, mode) && generate(longIn, longMinutes, mode)) {
        const bool withFfmpeg = mode != "16k";
        std::vector<Contender> short_{{"ours", ours(shortIn, out, rate), {}, {}},
                                      {"floor", floorOf(shortIn, rate), {}, {}}};
        if (withFfmpeg) short_.push_back({"ffmpeg", ffmpeg(shortIn, out, rate), {}, {}});
        std::vector<Contender> long_{{"ours (long)", ours(longIn, out, rate), {}, {}}};
        const std::string loadBefore = loadAverage();
        if (timeInterleaved(short_, out, runs) && timeInterleaved(long_, out, 1)) {
            const Contender &o = short_[0], &fl = short_[1];
            const double om = median(o.seconds), flm = median(fl.seconds);
            std::vector<double> perRun;
            for (int i = 0; i < runs; ++i) perRun.push_back(o.seconds[i] / fl.seconds[i]);
            std::printf("%d-minute %s dictation to %d Hz, median of %d interleaved runs each:\n", minutes, mode.c_str(),
                        rate, runs);
            std::printf("  ours    %8.3f s   peak RSS %7ld KiB   %.3f s per minute of dictation\n", om, o.maxRssKb,
                        om / minutes);
            std::printf("  floor   %8.3f s   peak RSS %7ld KiB   (decoding and resampling to memory)\n", flm,
                        fl.maxRssKb);
            if (ResamplingTimes rt; mode == "16k" && timeResampling(shortIn, runs, rt)) {
                const double mine = median(rt.ours), theirs = median(rt.swr);
                std::printf(
                    "  of which resampling 12 kHz to 16 kHz, the same %zu frames, median thread CPU time:\n"
                    "    the decoder's own %8.3f s, libswresample %8.3f s (ratio %.2f)\n",
                    rt.frames, mine, theirs, mine / theirs);
            }
            if (withFfmpeg) {
                const double f = median(short_[2].seconds);
                std::printf("  ffmpeg  %8.3f s   peak RSS %7ld KiB\n", f, short_[2].maxRssKb);
                std::printf("  ours / ffmpeg time ratio: %.2f\n", om / f);
            }
            std::printf("  ours / floor time ratio: %.3f (median of per-run ratios %.3f; target 1.05 or less)\n",
                        om / flm, median(perRun));
            std::printf("  ours / floor CPU ratio:  %.3f (user and system time of all threads)\n",
                        median(o.cpuSeconds) / median(fl.cpuSeconds));
            // On a busy machine the fastest run of each is the one least disturbed.
            std::printf("  ours / floor fastest runs: %.3f (%.3f s against %.3f s)\n",
                        fastest(o.seconds) / fastest(fl.seconds), fastest(o.seconds), fastest(fl.seconds));
            std::printf("  load average over the runs: %s to %s\n", loadBefore.c_str(), loadAverage().c_str());
            const Contender& l = long_[0];
            std::printf("peak RSS of ours: %d min %ld KiB, %d min %ld KiB (ratio %.2f), %d min took %.3f s\n", minutes,
                        o.maxRssKb, longMinutes, l.maxRssKb, double(l.maxRssKb) / double(o.maxRssKb), longMinutes,
                        l.seconds.front());
            rc = 0;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
