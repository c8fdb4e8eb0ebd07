#include "platform/audio/qt/QtWavPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace vb::audio::qt {

QtWavPlayer::QtWavPlayer()
    : output_(std::make_unique<QAudioOutput>()), player_(std::make_unique<QMediaPlayer>()),
      end_(std::make_unique<QTimer>()) {
    player_->setAudioOutput(output_.get());
    end_->setSingleShot(true);
    QObject::connect(end_.get(), &QTimer::timeout, player_.get(), [this] { player_->stop(); });
}

QtWavPlayer::~QtWavPlayer() { close(); }

bool QtWavPlayer::play(const std::filesystem::path& file, std::int64_t endMs) {
    stop();
    if (endMs <= 0) return false;
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    if (player_->error() != QMediaPlayer::NoError) return false;
    player_->play();
    end_->start(static_cast<int>(std::min<std::int64_t>(endMs, 24LL * 3600 * 1000)));
    return true;
}

void QtWavPlayer::stop() {
    end_->stop();
    player_->stop();
}

void QtWavPlayer::close() {
    stop();
    player_->setSource(QUrl());
}

}  // namespace vb::audio::qt
