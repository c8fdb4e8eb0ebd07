#pragma once
// DSS dictation to 16-bit mono PCM WAV at a chosen sample rate. The processing pass calls
// writeFile with the pending dictation and its work file; 0 means the target now holds the
// complete WAV, any other result that no target was written.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vb::audio {

enum ConversionResult : int {
    kConversionOk = 0,
    kConversionNoRate = 1,           // no sample rate, or one out of range
    kConversionNotDss = 2,           // source missing, unreadable, empty or not a DSS file
    kConversionUnsupportedMode = 3,  // a DSS audio mode other than SP, LP and 16 kHz
    kConversionDecodeFailed = 4,     // the decoder refused a frame, or a block is no audio block
    kConversionCutShort = 5,         // ends inside a block, or less audio than the header declares, or none
    kConversionWriteFailed = 6,
    kConversionTargetExists = 7,  // an existing target is never replaced
    kConversionSilent = 8,        // every sample exactly zero: frames that hold nothing
};

class DssConverter {
public:
    virtual ~DssConverter() = default;
    virtual int writeFile(const std::filesystem::path& source, const std::filesystem::path& target, int sampleRate) = 0;
};

// Our own DSS demuxer feeding libavcodec's dss_sp (SP) and g723_1 (LP) decoders, or our 16 kHz
// decoder. Streams block by block, so memory stays flat however long the dictation.
class FfmpegDssConverter : public DssConverter {
public:
    FfmpegDssConverter();
    int writeFile(const std::filesystem::path& source, const std::filesystem::path& target, int sampleRate) override;
};

// The sample rate a WavModeCode names: "8", "11", "12", "16", "22", "44" -> 8000, 11025,
// 12000, 16000, 22050, 44100 Hz. Any other text names none.
std::optional<int> wavModeSampleRate(std::string_view wavModeCode);

// writeFile at the rate of wavModeCode; a code naming no rate fails without converting.
int convertForWavMode(DssConverter& converter, const std::filesystem::path& source, const std::filesystem::path& target,
                      std::string_view wavModeCode);

// What this process's conversions have cost so far in their streaming part (reading the DSS
// blocks, decoding, resampling, writing the samples; not opening, flushing or renaming the
// WAV), by the converting thread's CPU clock, and the sample bytes they wrote. For measuring
// the program apart from its decoding.
struct StreamingTally {
    std::uint64_t cpuNanos = 0;
    std::uint64_t sampleBytes = 0;
};
StreamingTally streamingTally();

}  // namespace vb::audio
