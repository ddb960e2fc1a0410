/*
 * Turns the controller's signals into sounds, statistics and the play-again button. The controller
 * emits gameChanged before start_next_turn emits resultChanged, so game_changed records the kind
 * of change that result_changed then reads. After a move, play_move_sounds plays one step sound or
 * starts hop_timer_, whose ticks in next_hop count hops_left_ down; any other change cancels
 * pending ticks and a waiting chime. result_changed shows and places the button, chimes at once or
 * sets chime_waits_ so next_hop chimes after the last tick, and records a finished game in the
 * statistics file at most once per game.
 */
#include "ui/feedback.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "board/cells.h"
#include "ui/app_paths.h"
#include "ui/data_files.h"
#include "ui/language.h"
#include "ui/move_animation.h"
#include "ui/sound_player.h"
#include "ui/statistics_dialog.h"

namespace qingshi::ui {

namespace {

const char* const CONTEXT = "qingshi::ui::Feedback";
const char* const SOUND_SETTING = "Sound";
// Ticks without the animation: close together, still one per hop.
constexpr int QUICK_HOP_MS = 90;
constexpr int PLAY_AGAIN_MARGIN = 12;  // from the board's lower edge

// A step: one hole to a neighbouring one.
bool is_step(const GameMove& move) {
  // Exactly one landing, one cell along some direction from the start; a single jump also has one
  // landing but lands further away.
  if (move.path.size() != 1) return false;
  for (size_t d = 0; d < DIRECTIONS.size(); ++d)
    if (cell_along(move.from, static_cast<int>(d), 1) == move.to()) return true;
  return false;
}

}  // namespace

std::optional<Outcome> outcome_for(Result result, int player) {
  switch (result) {
    case Result::None:
      return std::nullopt;
    case Result::Draw:
      return Outcome::Drawn;
    case Result::Team1:
      return team_of(player) == 1 ? Outcome::Won : Outcome::Lost;
    case Result::Team2:
      return team_of(player) == 2 ? Outcome::Won : Outcome::Lost;
    default:
      // Any other result names one winning player.
      return winner_of(result) == player ? Outcome::Won : Outcome::Lost;
  }
}

std::optional<TallyPlace> tally_place(const Seating& seating, int skill) {
  const int person = seating.first_person();
  if (person == 0) return std::nullopt;
  // Player numbers 1..MAX_PLAYERS in order, not turn order: the lowest-numbered computer seat
  // gives the level, from its think time and the given skill.
  for (int p = 1; p <= MAX_PLAYERS; ++p)
    if (seating.plays(p) && seating.computer(p))
      return TallyPlace{mode_name(seating.mode),
                        level_key(static_cast<int>(seating.seats[static_cast<size_t>(p)].think_ms), skill),
                        person};
  return std::nullopt;
}

Feedback::Feedback(GameController& controller, QWidget* board, const QString& program_folder,
                   const QString& config_folder, std::function<bool()> animation_on, QWidget* parent)
    : QObject(parent),
      controller_(controller),
      board_(board),
      config_folder_(config_folder),
      animation_on_(std::move(animation_on)),
      sounds_(new SoundPlayer(data_file_path(program_folder, SOUNDS_FOLDER), this)),
      sound_action_(new QAction(parent)),
      statistics_action_(new QAction(parent)),
      play_again_(new QPushButton(board)),
      hop_timer_(new QTimer(this)) {
  setObjectName("feedback");
  sound_action_->setObjectName("soundAction");
  set_action_texts(sound_action_, CONTEXT, QT_TRANSLATE_NOOP("qingshi::ui::Feedback", "声音"),
                   QT_TRANSLATE_NOOP("qingshi::ui::Feedback", "走子和终局时发出声音"));
  sound_action_->setCheckable(true);
  const QSettings view(config_folder_ + VIEW_SETTINGS_FILE, QSettings::IniFormat);
  // Read once at construction from the view settings file, on when the key is absent.
  sound_action_->setChecked(view.value(SOUND_SETTING, true).toBool());
  sounds_->set_enabled(sound_action_->isChecked());
  connect(sound_action_, &QAction::toggled, this, [this](bool on) {
    sounds_->set_enabled(on);
    // Switching off also drops ticks still due and a chime still waiting, so none sound later.
    if (!on) {
      hop_timer_->stop();
      hops_left_ = 0;
      chime_waits_ = false;
    }
    QSettings settings(config_folder_ + VIEW_SETTINGS_FILE, QSettings::IniFormat);
    // Each toggle is written at once.
    settings.setValue(SOUND_SETTING, on);
  });

  statistics_action_->setObjectName("statisticsAction");
  set_action_texts(statistics_action_, CONTEXT, QT_TRANSLATE_NOOP("qingshi::ui::Feedback", "战绩(&T)…"),
                   QT_TRANSLATE_NOOP("qingshi::ui::Feedback", "与电脑对局的胜、负、和"));
  connect(statistics_action_, &QAction::triggered, this, &Feedback::show_statistics);
  std::string error;
  // A failed read only warns; play goes on.
  if (!statistics_.load(statistics_path().toStdString(), error))
    qWarning("qingshi: statistics not read, starting afresh: %s", error.c_str());

  play_again_->setObjectName("playAgainButton");
  play_again_->setText(QCoreApplication::translate("qingshi::ui::Feedback", "再来一局"));
  play_again_->setCursor(Qt::PointingHandCursor);
  play_again_->hide();
  connect(play_again_, &QPushButton::clicked, this, &Feedback::play_again);
  // The board's resizes and language changes reach eventFilter.
  board_->installEventFilter(this);

  hop_timer_->setObjectName("hopTimer");
  connect(hop_timer_, &QTimer::timeout, this, &Feedback::next_hop);
  connect(&controller_, &GameController::gameChanged, this, &Feedback::game_changed);
  connect(&controller_, &GameController::resultChanged, this, &Feedback::result_changed);
}

Feedback::~Feedback() = default;

QString Feedback::statistics_path() const {
  return config_folder_ + STATISTICS_FILE;
}

void Feedback::show_statistics() {
  StatisticsDialog dialog(statistics_, statistics_path(), board_->window());
  dialog.exec();
}

void Feedback::play_again() {
  if (!controller_.may_change_game()) return;
  controller_.new_game(controller_.seating());
}

void Feedback::game_changed(GameChange change) {
  last_change_ = change;
  // Only a new game clears the mark, so a counted game undone and finished again is not counted
  // twice.
  if (change == GameChange::Reset) counted_ = false;
  // Undo out of a finished game hides the button.
  if (!controller_.game().over()) play_again_->hide();
  // Passes, undos, jumps, rule changes and resets cancel the ticks and chime of the move before.
  if (change != GameChange::Moved) {
    hop_timer_->stop();
    hops_left_ = 0;
    chime_waits_ = false;
    return;
  }
  play_move_sounds();
}

void Feedback::play_move_sounds() {
  const Game& game = controller_.game();
  // Nothing to sound at ply 0 or with sound switched off.
  if (game.ply() == 0 || !sounds_->enabled()) return;
  const GameMove& move = game.moves()[static_cast<size_t>(game.ply() - 1)];
  if (move.kind == MoveKind::Pass) return;
  hop_timer_->stop();
  hops_left_ = 0;
  // Free moves and steps get a single step sound and no timer.
  if (move.kind == MoveKind::Free || is_step(move)) {
    sounds_->play_step();
    return;
  }
  // A tick as the piece lands on each hole: with the animation, one hop's
  // time apart from its first landing; without it, close together at once.
  hops_left_ = static_cast<int>(move.path.size());
  const bool animated = animation_on_ && animation_on_();
  if (animated) {
    hop_timer_->start(MoveAnimation::FRAME_MS * MoveAnimation::FRAMES_PER_HOP);
  } else {
    hop_timer_->start(QUICK_HOP_MS);
    next_hop();
  }
}

void Feedback::next_hop() {
  if (hops_left_ > 0) {
    sounds_->play_hop();
    --hops_left_;
    // Stays running while ticks are due; after the last, or when none were due, the timer stops
    // and a waiting chime plays.
    if (hops_left_ > 0) return;
  }
  hop_timer_->stop();
  if (chime_waits_) {
    chime_waits_ = false;
    sounds_->play_game_end();
  }
}

void Feedback::result_changed(Result result) {
  // Visible for any result, hidden when the result goes back to none.
  play_again_->setVisible(result != Result::None);
  if (result == Result::None) return;
  place_play_again();
  play_again_->raise();
  // A game ended by a move, not one opened or shown with its result.
  if (last_change_ != GameChange::Moved) return;
  // With ticks still due, the chime waits for next_hop.
  if (hops_left_ > 0)
    chime_waits_ = true;  // after the last tick
  else
    sounds_->play_game_end();
  if (counted_) return;
  counted_ = true;
  const Game& game = controller_.game();
  // Any free move in the whole record keeps the game out of the statistics.
  for (const GameMove& m : game.moves())
    if (m.kind == MoveKind::Free) return;  // a position set up by hand is no game
  const std::optional<TallyPlace> place = tally_place(controller_.seating());
  const std::optional<Outcome> outcome = outcome_for(result, place ? place->person : 0);
  // Nothing is saved when no person, no computer or no outcome applies, or when record declines.
  if (!place || !outcome || !statistics_.record(place->mode, place->level, *outcome)) return;
  std::string error;
  // Creates the configuration folder before the first save.
  QDir().mkpath(config_folder_);
  if (!statistics_.save(statistics_path().toStdString(), error))
    qWarning("qingshi: statistics not saved: %s", error.c_str());
}

// Centred near the board's lower edge, below the result over the board.
void Feedback::place_play_again() {
  play_again_->adjustSize();
  const QSize size = play_again_->sizeHint();
  // Centred across the board: a 100-pixel button on a 499-pixel board sits at x = 199, its bottom
  // 12 pixels above the board's lower edge.
  play_again_->setGeometry((board_->width() - size.width()) / 2,
                           board_->height() - size.height() - PLAY_AGAIN_MARGIN, size.width(), size.height());
}

bool Feedback::eventFilter(QObject* watched, QEvent* event) {
  if (watched == board_) {
    // Re-placed on every resize to keep its spot, and retranslated on a language change; the event
    // then goes on as usual.
    if (event->type() == QEvent::Resize) place_play_again();
    if (event->type() == QEvent::LanguageChange)
      play_again_->setText(QCoreApplication::translate("qingshi::ui::Feedback", "再来一局"));
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qingshi::ui
