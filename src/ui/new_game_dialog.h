// The 新游戏 dialog ("newGameDialog"): the game mode ("modeBox": 1v1, 2v2,
// 3p, 4p, 6p) and, for each player of the mode in turn order, who sits at
// the seat ("seatBox1".."seatBox6" by player, labelled "seatLabel1".. with
// the player's name after a dot of its colour): a person, or the computer at
// one of the 难度 levels. Enter starts the game.
// The last choice is kept in view.ini ([NewGame]).
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "ui/game_controller.h"

class QComboBox;
class QFormLayout;
class QLabel;

namespace qingshi::ui {

// The seating last chosen, from view.ini in `config_folder`; the default
// seating when none was kept or the file holds something else.
Seating load_new_game_choice(const QString& config_folder);
void store_new_game_choice(const QString& config_folder, const Seating& seating);

class NewGameDialog : public QDialog {
  Q_OBJECT

 public:
  explicit NewGameDialog(const Seating& start, QWidget* parent = nullptr);

  // The seating chosen.
  Seating seating() const;
  // Chooses the mode: as many seat rows as it has players show.
  void set_mode(int mode);

 private:
  void show_rows();

  QComboBox* mode_box_;
  QFormLayout* form_;
  std::array<QLabel*, MAX_PLAYERS + 1> labels_{};
  std::array<QComboBox*, MAX_PLAYERS + 1> seat_boxes_{};
};

}  // namespace qingshi::ui
