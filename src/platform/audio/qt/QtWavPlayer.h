#pragma once
// The preview player of the desktop program, on Qt Multimedia: plays a WAV file from its
// start and stops it at the end position on a timer.
#include <memory>

#include "platform/audio/WavPlayer.h"

class QMediaPlayer;
class QAudioOutput;
class QTimer;

namespace vb::audio::qt {

class QtWavPlayer final : public WavPlayer {
public:
    QtWavPlayer();
    ~QtWavPlayer() override;
    bool play(const std::filesystem::path& file, std::int64_t endMs) override;
    void stop() override;
    void close() override;

private:
    void open();
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QTimer> end_;
};

}  // namespace vb::audio::qt
