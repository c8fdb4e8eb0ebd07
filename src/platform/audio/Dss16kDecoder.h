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

    Dss16kDecoder();
    // Appends the 16 kHz samples the frame completes to `out`.
    void decodeFrame(const std::uint8_t* frame, std::vector<std::int16_t>& out);

private:
    static constexpr int kHistory = 187;  // longest pitch lag + 1
    static constexpr int kTaps = 101;     // resampler samples looked at per output

    void synthesise(const std::uint8_t* frame, std::array<double, 288>& pcm12);
    void resample(const std::array<double, 288>& pcm12, std::vector<std::int16_t>& out);

    std::array<double, kHistory> excitation_{};  // newest sample last
    std::array<double, 14> lattice_{};
    double deemphasis_ = 0;
    // Resampler input: the last kTaps - 1 samples of the previous frame, then this frame's.
    std::vector<double> window_;
    int phase_ = 0;
    std::size_t position_ = 0;  // next output's newest input, an index into window_
};

}  // namespace vb::audio
