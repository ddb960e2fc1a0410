// The sounds: the WAV files made at build time, the 声音 toggle, and a player
// that neither crashes nor logs when there is no audio output (the tests run
// offscreen, normally with no sound server).
#include "ui/sound_player.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "ui/data_files.h"

using namespace qingshi::ui;
using Sound = SoundPlayer::Sound;

Q_DECLARE_METATYPE(qingshi::ui::SoundPlayer::Sound)

namespace {

QStringList logged;

void keep_message(QtMsgType, const QMessageLogContext&, const QString& message) {
  logged << message;
}

// The samples of a 16-bit mono 44100 Hz PCM WAV file with the plain
// 44-byte header; empty with `error` set when it is anything else.
QVector<int> wav_samples(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = "cannot read " + path;
    return {};
  }
  const QByteArray bytes = file.readAll();
  const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
  const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
  if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " ||
      bytes.mid(36, 4) != "data")
    error = "not a plain WAV file";
  else if (u32(4) != quint32(bytes.size() - 8) || u32(40) != quint32(bytes.size() - 44))
    error = "chunk sizes do not match the file";
  else if (u16(20) != 1 || u16(22) != 1 || u32(24) != 44100 || u32(28) != 88200 || u16(32) != 2 ||
           u16(34) != 16)
    error = "not 16-bit mono PCM at 44100 Hz";
  if (!error.isEmpty()) return {};
  QVector<int> samples;
  for (int at = 44; at + 1 < bytes.size(); at += 2)
    samples << qFromLittleEndian<qint16>(bytes.constData() + at);
  return samples;
}

}  // namespace

class SoundPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  // First: the first use of Qt Multimedia is the one that could log.
  void noOutputOrNoFilesIsSilentAndQuiet();
  void soundFilesAreShortCleanAndAudible_data();
  void soundFilesAreShortCleanAndAudible();
  void soundsAreFoundInTheDataFolder();
  void toggleDecidesWhatPlays();
};

void SoundPlayerTest::soundFilesAreShortCleanAndAudible_data() {
  QTest::addColumn<Sound>("sound");
  QTest::addColumn<double>("min_seconds");
  QTest::addColumn<double>("max_seconds");
  QTest::newRow("step") << Sound::Step << 0.02 << 0.15;
  QTest::newRow("hop") << Sound::Hop << 0.01 << 0.08;  // several a second in a long jump
  QTest::newRow("game end") << Sound::GameEnd << 0.5 << 3.0;
}

void SoundPlayerTest::soundFilesAreShortCleanAndAudible() {
  QFETCH(Sound, sound);
  QFETCH(double, min_seconds);
  QFETCH(double, max_seconds);
  QString error;
  const QVector<int> samples =
      wav_samples(QStringLiteral(QINGSHI_SOUNDS_DIR "/") + SoundPlayer::file_name(sound), error);
  QVERIFY2(error.isEmpty(), qPrintable(error));
  const double seconds = samples.size() / 44100.0;
  QVERIFY2(seconds >= min_seconds && seconds <= max_seconds, qPrintable(QString::number(seconds)));
  int peak = 0;
  for (const int s : samples) peak = std::max(peak, std::abs(s));
  QVERIFY2(peak > 3000, qPrintable(QString("peak %1: too quiet to hear").arg(peak)));
  QVERIFY2(peak < 32000, qPrintable(QString("peak %1: clipped").arg(peak)));
  // No click at either end: the first and last samples are near silence.
  QVERIFY2(std::abs(samples.front()) < 1000, qPrintable(QString::number(samples.front())));
  QVERIFY2(std::abs(samples.back()) < 100, qPrintable(QString::number(samples.back())));
}

void SoundPlayerTest::soundsAreFoundInTheDataFolder() {
  // In the build tree the sounds lie beside the program and its help file.
  const QString folder = data_file_path(QStringLiteral(QINGSHI_UI_BUILD_DIR), SOUNDS_FOLDER);
  QCOMPARE(folder, QDir::cleanPath(QINGSHI_SOUNDS_DIR));
  // Installed, under the prefix's share/qingshi/ first.
  const ProgramPlace installed{"/opt/q/bin", false, false};
  const QStringList candidates = data_file_candidates(installed, {"/usr/share"}, "sounds/hop.wav");
  QCOMPARE(candidates.value(0), QString("/opt/q/share/qingshi/sounds/hop.wav"));
  QCOMPARE(candidates.value(1), QString("/usr/share/qingshi/sounds/hop.wav"));
}

void SoundPlayerTest::toggleDecidesWhatPlays() {
  SoundPlayer player(QStringLiteral(QINGSHI_SOUNDS_DIR));
  QVERIFY(player.enabled());
  QCOMPARE(player.last_played(), Sound::None);
  player.play_step();
  QCOMPARE(player.last_played(), Sound::Step);
  player.set_enabled(false);
  player.play_hop();
  player.play_game_end();
  QCOMPARE(player.last_played(), Sound::Step);
  QVERIFY(!player.enabled());
  player.set_enabled(true);
  player.play_hop();
  QCOMPARE(player.last_played(), Sound::Hop);
  player.play_game_end();
  QCOMPARE(player.last_played(), Sound::GameEnd);
}

void SoundPlayerTest::noOutputOrNoFilesIsSilentAndQuiet() {
  QTemporaryDir empty;
  QVERIFY(empty.isValid());
  logged.clear();
  const QtMessageHandler previous = qInstallMessageHandler(keep_message);
  {
    SoundPlayer built(QStringLiteral(QINGSHI_SOUNDS_DIR));
    SoundPlayer missing(empty.path() + "/none");
    for (SoundPlayer* player : {&built, &missing}) {
      for (int i = 0; i < 3; ++i) {
        player->play_step();
        player->play_hop();
        player->play_game_end();
      }
      QCOMPARE(player->last_played(), Sound::GameEnd);
    }
    QCOMPARE(missing.has_output(), built.has_output());
    QTest::qWait(50);
  }
  qInstallMessageHandler(previous);
  QVERIFY2(logged.isEmpty(), qPrintable(logged.join('\n')));
  // Asked after the players, so that this test's own question is not the
  // first use of Qt Multimedia.
  SoundPlayer again(QStringLiteral(QINGSHI_SOUNDS_DIR));
  if (QMediaDevices::audioOutputs().isEmpty()) QVERIFY(!again.has_output());
}

QTEST_GUILESS_MAIN(SoundPlayerTest)
#include "sound_player_test.moc"
