#include "platform/audio/Dss16kDecoder.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Dss16kTables.h"

namespace vb::audio {
namespace {

using namespace dss16k;

static_assert(Dss16kDecoder::kFrameSamples == kSubframes * kSubframeLength);

// Binomial coefficients C(n, k) for n < 72, k <= 7: the pulse positions are a
// combinatorial number.
struct Binomials {
    std::int64_t c[kPulses + 1][kSubframeLength]{};
    constexpr Binomials() {
        for (int n = 0; n < kSubframeLength; ++n) {
            c[0][n] = 1;
            for (int k = 1; k <= kPulses; ++k) c[k][n] = n == 0 ? 0 : c[k][n - 1] + c[k - 1][n - 1];
        }
    }
};
constexpr Binomials kBinomials;
constexpr std::int64_t kLargestPulseIndex = 1473109703;  // C(72, 7) - 1

struct Resampler {
    double taps[kResamplerTaps]{};
    constexpr Resampler() {
        for (std::size_t i = 0; i < kResamplerTaps; ++i)
            taps[i] = kResamplerHalf[i <= kResamplerTaps / 2 ? i : kResamplerTaps - 1 - i];
    }
};
constexpr Resampler kResampler;

class BitReader {
public:
    explicit BitReader(const std::uint8_t* bytes) : bytes_(bytes) {}
    std::uint32_t read(int bits) {
        std::uint32_t v = 0;
        for (int i = 0; i < bits; ++i, ++at_) v = v << 1 | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u);
        return v;
    }

private:
    const std::uint8_t* bytes_;
    int at_ = 0;
};

// Rounds half up and saturates, the low end at -32767 as the codec's own does. 32767.5 itself
// rounds to 32768, which only the final conversion to 16 bits clips.
double roundSample(double x) {
    if (x > 32767.5) return 32767;
    if (x < -32767.5) return -32767;
    return std::floor(x + 0.5);
}

// Every value the decoder keeps stays in the 16-bit range, as in a 16-bit codec: frames of the
// largest gains, repeated, would otherwise drive it past any number. Speech stays well inside
// (the real recording among the fixtures peaks at about half of it), so this changes no sample
// of it.
double saturate(double x) {
    if (x > 32767) return 32767;
    if (x < -32768) return -32768;
    return x;
}

std::int16_t toSample(double x) {
    const double r = roundSample(x);
    return static_cast<std::int16_t>(r > 32767 ? 32767 : r);
}

struct Subframe {
    int gain = 0;
    std::uint32_t pulseIndex = 0;
    int fixedGain = 0;
    int amplitude[kPulses]{};
};

}  // namespace

Dss16kDecoder::Dss16kDecoder() : window_(kTaps - 1, 0.0), position_(kTaps - 1) {}

bool Dss16kDecoder::decodeFrame(const std::uint8_t* frame, std::vector<std::int16_t>& out) {
    Synthesis pcm12;
    if (!synthesise(frame, pcm12)) return false;
    resample(pcm12, out);
    return true;
}

bool Dss16kDecoder::synthesise(const std::uint8_t* frame, Synthesis& pcm12) {
    BitReader bits(frame);
    double k[kOrder];
    for (int i = 0; i < kOrder; ++i) k[i] = kReflection[i][bits.read(kReflectionBits[i])];
    Subframe sub[kSubframes];
    for (Subframe& s : sub) {
        s.gain = static_cast<int>(bits.read(5));
        s.pulseIndex = bits.read(31);
        s.fixedGain = static_cast<int>(bits.read(6));
        for (int& a : s.amplitude) a = static_cast<int>(bits.read(3));
    }
    // Four lags in one 24-bit number: the first absolute (151 values from 36), the others
    // each 48 values around the lag before.
    std::uint32_t lags = bits.read(24);
    int lagCode[kSubframes];
    lagCode[0] = static_cast<int>(lags % 151);
    lags /= 151;
    for (int i = 1; i < kSubframes; ++i) {
        lagCode[i] = static_cast<int>(lags % 48);
        lags /= 48;
    }

    int lag = 0;
    for (int sf = 0; sf < kSubframes; ++sf) {
        if (sf == 0) lag = lagCode[0] + 36;
        else if (lag < 163) lag = lagCode[sf] + (lag - 23 > 36 ? lag - 23 : 36);
        else lag = lagCode[sf] + 139;

        const Subframe& s = sub[sf];
        double e[kSubframeLength];
        // Pitch part: the history at the lag, repeated when the lag is shorter than a subframe.
        const double g = kPitchGain2048[s.gain] / 2048.0;
        for (int j = 0; j < kSubframeLength; ++j) e[j] = excitation_[kHistory - lag + j % lag] * g;

        // Fixed part: seven pulses whose positions are a combinatorial number, largest first.
        std::int64_t rest = s.pulseIndex > kLargestPulseIndex ? kLargestPulseIndex : s.pulseIndex;
        int pos = kSubframeLength - 1;
        const double lead = kFixedGain[s.fixedGain];
        for (int p = 0; p < kPulses; ++p) {
            const int order = kPulses - p;
            while (rest < kBinomials.c[order][pos]) --pos;
            rest -= kBinomials.c[order][pos];
            e[pos] += kPulseAmplitude32768[s.amplitude[p]] / 32768.0 * lead;
        }
        for (double& v : e) v = saturate(v);

        for (int i = 0; i + kSubframeLength < kHistory; ++i) excitation_[i] = excitation_[i + kSubframeLength];
        for (int j = 0; j < kSubframeLength; ++j) excitation_[kHistory - kSubframeLength + j] = e[j];

        // Lattice synthesis driven by the reflection coefficients, then de-emphasis.
        for (int j = 0; j < kSubframeLength; ++j) {
            // The stages' states are kept in range; the running value between them is a sum of
            // 15 of those at most, so it needs no bound of its own until it is kept.
            double f = e[j] - k[kOrder - 1] * lattice_[kOrder - 1];
            for (int m = kOrder - 2; m >= 0; --m) {
                f -= k[m] * lattice_[m];
                lattice_[m + 1] = saturate(k[m] * f + lattice_[m]);
            }
            f = saturate(f);
            lattice_[0] = f;
            const double y = saturate(f + deemphasis_ * kDeemphasis);
            deemphasis_ = y;
            pcm12[sf * kSubframeLength + j] = roundSample(y);
        }
    }
    // Saturation keeps every number finite; should one not be, nothing after it can be trusted.
    double all = deemphasis_;
    for (double v : lattice_) all += v;
    for (double v : excitation_) all += v;
    return std::isfinite(all);
}

// Four outputs for every three inputs: phases 0, 3, 2, 1 of the filter, the input moving on by
// one after each phase but 0. Each output's sum runs over the taps in one fixed order; the
// outputs of whole groups of four are summed side by side, each in that same order, so that
// the additions of one do not wait on those of the next.
void Dss16kDecoder::resample(const Synthesis& pcm12, std::vector<std::int16_t>& out) {
    window_.insert(window_.end(), pcm12.begin(), pcm12.end());
    const double* taps = kResampler.taps;
    constexpr int kLast = kTaps - 1;
    // Two groups, eight outputs, a pass.
    while (phase_ == 0 && position_ + 5 < window_.size()) {
        const double* x = window_.data() + position_;
        double a[8]{};
        for (int t = 0; t < kLast; ++t) {
            const double* h = taps + 4 * t;
            a[0] += x[-t] * h[0];
            a[1] += x[-t] * h[3];
            a[2] += x[1 - t] * h[2];
            a[3] += x[2 - t] * h[1];
            a[4] += x[3 - t] * h[0];
            a[5] += x[3 - t] * h[3];
            a[6] += x[4 - t] * h[2];
            a[7] += x[5 - t] * h[1];
        }
        a[0] += x[-kLast] * taps[kResamplerTaps - 1];
        a[4] += x[3 - kLast] * taps[kResamplerTaps - 1];
        for (double v : a) out.push_back(toSample(v));
        position_ += 6;
    }
    // Whatever is left, one output at a time.
    while (position_ < window_.size()) {
        const double* x = window_.data() + position_;
        double acc = 0;
        for (int t = 0; t < kLast; ++t) acc += x[-t] * taps[phase_ + 4 * t];
        if (phase_ == 0) acc += x[-kLast] * taps[kResamplerTaps - 1];
        out.push_back(toSample(acc));
        phase_ += 3;
        if (phase_ > 3) {
            position_ += static_cast<std::size_t>(phase_ >> 2);
            phase_ &= 3;
        }
    }
    // Keep what the next outputs reach back to.
    const std::size_t keep = kTaps - 1;
    const std::size_t drop = position_ - keep;
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop));
    position_ -= drop;
}

}  // namespace vb::audio
