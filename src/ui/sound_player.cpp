#include "ui/sound_player.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "ui/data_files.h"

namespace qingshi::ui {

namespace {

// Loud enough to hear beside other programs, soft enough for every move.
constexpr float STEP_VOLUME = 0.5F;
constexpr float HOP_VOLUME = 0.4F;
constexpr float GAME_END_VOLUME = 0.6F;

size_t index_of(SoundPlayer::Sound sound) {
  return static_cast<size_t>(sound) - 1;
}

QtMessageHandler outer_handler = nullptr;

// Qt's PulseAudio backend warns once when no sound server answers; with no
// server the player simply stays silent, so that warning is dropped.
void drop_sound_server_warning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("PulseAudioService:"))) return;
  if (outer_handler != nullptr) outer_handler(type, context, message);
}

// Whether the system has an audio output; asked once, without the backend's
// warning when there is no sound server.
bool audio_output_present() {
  static const bool present = [] {
    outer_handler = qInstallMessageHandler(drop_sound_server_warning);
    const bool any = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(outer_handler);
    return any;
  }();
  return present;
}

}  // namespace

QString SoundPlayer::file_name(Sound sound) {
  switch (sound) {
    case Sound::Step:
      return QStringLiteral("step.wav");
    case Sound::Hop:
      return QStringLiteral("hop.wav");
    case Sound::GameEnd:
      return QStringLiteral("game_end.wav");
    case Sound::None:
      break;
  }
  return {};
}

SoundPlayer::SoundPlayer(const QString& folder, QObject* parent) : QObject(parent) {
  // Without an audio output a sound effect would only log its failure.
  if (!audio_output_present()) return;
  has_output_ = true;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  for (auto [sound, volume] : {std::pair{Sound::Step, STEP_VOLUME}, std::pair{Sound::Hop, HOP_VOLUME},
                               std::pair{Sound::GameEnd, GAME_END_VOLUME}}) {
    const QString path = folder + '/' + file_name(sound);
    if (!QFileInfo(path).isFile()) continue;
    auto* effect = new QSoundEffect(device, this);
    effect->setSource(QUrl::fromLocalFile(path));
    effect->setVolume(volume);
    effects_[index_of(sound)] = effect;
  }
}

SoundPlayer::SoundPlayer(QObject* parent)
    : SoundPlayer(data_file_path(QString::fromLatin1(SOUNDS_FOLDER)), parent) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(Sound sound) {
  if (!enabled_) return;
  last_played_ = sound;
  QSoundEffect* effect = effects_[index_of(sound)];
  if (effect == nullptr) return;
  // A tick that is still sounding starts again for the next hop.
  if (effect->isPlaying()) effect->stop();
  effect->play();
}

}  // namespace qingshi::ui
