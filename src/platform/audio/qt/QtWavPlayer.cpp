#include "platform/audio/qt/QtWavPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace vb::audio::qt {

QtWavPlayer::QtWavPlayer() = default;

QtWavPlayer::~QtWavPlayer() { close(); }

// The media player is made at the first preview, not at start-up: the sound system behind it
// may be missing or broken on a machine, and that must not keep the program from starting.
void QtWavPlayer::open() {
    if (player_) return;
    output_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    end_ = std::make_unique<QTimer>();
    player_->setAudioOutput(output_.get());
    end_->setSingleShot(true);
    QObject::connect(end_.get(), &QTimer::timeout, player_.get(), [this] { player_->stop(); });
}

bool QtWavPlayer::play(const std::filesystem::path& file, std::int64_t endMs) {
    stop();
    if (endMs <= 0) return false;
    open();
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    if (player_->error() != QMediaPlayer::NoError) return false;
    player_->play();
    end_->start(static_cast<int>(std::min<std::int64_t>(endMs, 24LL * 3600 * 1000)));
    return true;
}

void QtWavPlayer::stop() {
    if (!player_) return;
    end_->stop();
    player_->stop();
}

void QtWavPlayer::close() {
    if (!player_) return;
    stop();
    player_->setSource(QUrl());
}

}  // namespace vb::audio::qt
