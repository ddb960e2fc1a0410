// The game's sounds: a soft click for a step, a short tick for each hop of a
// jump, a chime at the end of a game (WAV files made at build time by
// tools/make_sounds, in the data folder's sounds/). Played through Qt
// Multimedia when the system has an audio output; with none, the player
// stays silent and loads nothing, so nothing is logged.
#pragma once

#include <QObject>
#include <QString>
#include <array>

class QSoundEffect;

namespace qingshi::ui {

class SoundPlayer : public QObject {
  Q_OBJECT

 public:
  enum class Sound { None, Step, Hop, GameEnd };

  // The sounds in `folder` (step.wav, hop.wav, game_end.wav); a missing file
  // leaves its sound silent.
  explicit SoundPlayer(const QString& folder, QObject* parent = nullptr);
  // The sounds of the running program's data folder.
  explicit SoundPlayer(QObject* parent = nullptr);
  ~SoundPlayer() override;

  // The 声音 toggle: when off, nothing plays. On at the start.
  void set_enabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  // An audio output was found and the sounds loaded; without one every play
  // is silent.
  bool has_output() const { return has_output_; }

  void play_step() { play(Sound::Step); }
  void play_hop() { play(Sound::Hop); }
  void play_game_end() { play(Sound::GameEnd); }

  // The last sound the toggle let through, heard or not (there may be no
  // output): what the window asked for last while sounds were on.
  Sound last_played() const { return last_played_; }

  static QString file_name(Sound sound);

 private:
  void play(Sound sound);

  bool enabled_ = true;
  bool has_output_ = false;
  Sound last_played_ = Sound::None;
  std::array<QSoundEffect*, 3> effects_{};  // Step, Hop, GameEnd; null when not loaded
};

}  // namespace qingshi::ui
