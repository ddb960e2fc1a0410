// What the window gives back when a game moves and ends, apart from the
// board: the sounds (a click for a step, a tick per hop of a jump, a chime at
// the end), the statistics of games against the computer, and 再来一局 (play
// again) over the board once a game has a result. It follows the game
// controller's signals; the window adds its actions to its menus.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "game/game.h"
#include "ui/game_controller.h"
#include "ui/statistics.h"

class QAction;
class QPushButton;
class QTimer;
class QWidget;

namespace qingshi::ui {

class SoundPlayer;
class StatisticsDialog;

// The outcome of a finished game for `player`: nothing for no result.
std::optional<Outcome> outcome_for(Result result, int player);

// The mode and level a finished game is counted under, from the side of the
// first person in turn order (Seating::first_person) against the first
// computer seat (players 1, 2, ...) at that seat's think time and skill:
// nothing when the game had no person or no computer.
struct TallyPlace {
  std::string mode;
  std::string level;
  int person = 0;
};
std::optional<TallyPlace> tally_place(const Seating& seating);

class Feedback : public QObject {
  Q_OBJECT

 public:
  // `board` holds the play-again button; the sounds come from the data
  // folder of the program in `program_folder`; the sound switch (view.ini)
  // and the statistics file live in `config_folder`. `animation_on` says
  // whether moves are shown hop by hop, so that the ticks keep their pace.
  Feedback(GameController& controller, QWidget* board, const QString& program_folder,
           const QString& config_folder, std::function<bool()> animation_on, QWidget* parent);
  ~Feedback() override;

  // 声音 ("soundAction"): checkable, kept in view.ini, on by default.
  QAction* sound_action() const { return sound_action_; }
  // 战绩 ("statisticsAction"): opens the statistics dialog.
  QAction* statistics_action() const { return statistics_action_; }
  // 再来一局 ("playAgainButton"): shown while the game has a result.
  QPushButton* play_again_button() const { return play_again_; }

  SoundPlayer& sounds() const { return *sounds_; }
  const Statistics& statistics() const { return statistics_; }
  QString statistics_path() const;

  // Opens the statistics dialog (modal).
  void show_statistics();
  // A new game with the seats of this one.
  void play_again();

 private:
  void game_changed(GameChange change);
  void result_changed(Result result);
  void play_move_sounds();
  void next_hop();
  void place_play_again();
  bool eventFilter(QObject* watched, QEvent* event) override;

  GameController& controller_;
  QWidget* board_;
  QString config_folder_;
  std::function<bool()> animation_on_;
  SoundPlayer* sounds_;
  QAction* sound_action_;
  QAction* statistics_action_;
  QPushButton* play_again_;
  QTimer* hop_timer_;
  int hops_left_ = 0;
  bool chime_waits_ = false;
  Statistics statistics_;
  GameChange last_change_ = GameChange::Reset;
  bool counted_ = false;  // the game in play has been counted
};

}  // namespace qingshi::ui
