#pragma once
// Decoder of the 16 kHz DSS speech codec (files whose header starts with the version byte 6):
// 328-bit CELP frames, each synthesised as 288 samples at 12 kHz (a 14-stage lattice fed by
// pitch and 7-pulse excitation, then de-emphasis) and lifted to 16 kHz, 384 samples a frame.
// It streams: every frame's samples come out as soon as the resampler has its input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vb::audio {

class Dss16kDecoder {
public:
    static constexpr int kOutputRate = 16000;
    static constexpr std::size_t kFrameBytes = 41;  // 328 bits, first bit in the top of byte 0

    static constexpr int kSynthesisRate = 12000;
    static constexpr std::size_t kFrameSamples = 288;  // at kSynthesisRate
    using Synthesis = std::array<double, kFrameSamples>;

    Dss16kDecoder();
    // Appends the 16 kHz samples the frame completes to `out`. False when the frame drove the
    // decoder's state beyond any number (the decoder is then of no further use).
    [[nodiscard]] bool decodeFrame(const std::uint8_t* frame, std::vector<std::int16_t>& out);

    // decodeFrame in its two halves, for measuring them apart: the frame's 12 kHz samples
    // (false as above), then their 16 kHz samples.
    [[nodiscard]] bool synthesise(const std::uint8_t* frame, Synthesis& pcm12);
    void resample(const Synthesis& pcm12, std::vector<std::int16_t>& out);

private:
    static constexpr int kHistory = 187;  // longest pitch lag + 1
    static constexpr int kTaps = 101;     // resampler samples looked at per output

    std::array<double, kHistory> excitation_{};  // newest sample last
    std::array<double, 14> lattice_{};
    double deemphasis_ = 0;
    // Resampler input: the last kTaps - 1 samples of the previous frame, then this frame's.
    std::vector<double> window_;
    int phase_ = 0;
    std::size_t position_ = 0;  // next output's newest input, an index into window_
};

}  // namespace vb::audio
