#include "ui/game_controller.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "ui/search_runner.h"
#include "ui/settings_file.h"

namespace qingshi::ui {

namespace {

// The first score that shows a decided game: pondering stops from here on.
constexpr int DECISIVE_SCORE = 5000;
// 初级: the default computer seat.
constexpr uint32_t DEFAULT_SEAT_THINK_TIME = 100;

}  // namespace

int players_of(int mode) {
  return is_mode(mode) ? player_count(mode) : 2;
}

std::vector<int> turn_order(int mode) {
  if (!is_mode(mode)) mode = MODE_1V1;
  std::vector<int> order{2};
  for (int p = player_after(mode, 2); p != 2; p = player_after(mode, p)) order.push_back(p);
  return order;
}

bool Seating::any_computer() const {
  for (int p : turn_order(mode))
    if (computer(p)) return true;
  return false;
}

bool Seating::any_person() const {
  for (int p : turn_order(mode))
    if (!computer(p)) return true;
  return false;
}

int Seating::first_person() const {
  for (int p : turn_order(mode))
    if (!computer(p)) return p;
  return 0;
}

bool Seating::operator==(const Seating& other) const {
  if (mode != other.mode) return false;
  // A person's seat has no think time that matters.
  for (int p : turn_order(mode)) {
    const Seat &a = seats[static_cast<size_t>(p)], &b = other.seats[static_cast<size_t>(p)];
    if (a.computer != b.computer || (a.computer && (a.think_ms != b.think_ms || a.skill != b.skill)))
      return false;
  }
  return true;
}

Seating default_seating(int mode) {
  Seating s;
  s.mode = mode;
  for (Seat& seat : s.seats) seat.think_ms = DEFAULT_SEAT_THINK_TIME;
  // The computer takes every seat but Blue's; in 2v2 the team of Red and
  // Blue plays players 3 and 4, as the 电脑接管红方 shortcut seats them.
  for (int p : turn_order(mode)) s.seats[static_cast<size_t>(p)].computer = p != 2;
  if (mode == MODE_2V2) s.seats[1].computer = false;
  return s;
}

int rotation_for_bottom(int player) {
  if (player < 1 || player > 6) return 0;
  // Zones count counter-clockwise from the top, the bottom is zone 3, and
  // each turn of the board moves a zone one step clockwise.
  return (player_zone[static_cast<size_t>(player)] - 3 + 6) % 6;
}

GameController::GameController(QObject* parent)
    : QObject(parent),
      engine_(std::make_unique<Engine>()),
      search_(std::make_unique<SearchRunner>(*engine_)),
      think_time_(DEFAULT_THINK_TIME) {
  connect(search_.get(), &SearchRunner::panelText, this, [this](int panel, const QString& text) {
    // While the engine ponders, the turn panel keeps saying whose turn it is.
    if (panel == TURN_PANEL && search_->pondering()) return;
    emit searchInfo(panel, text);
  });
  connect(search_.get(), &SearchRunner::hintChanged, this, [this](Move hint) {
    set_hint({hint.from, hint.to});
  });
  connect(search_.get(), &SearchRunner::finished, this, &GameController::search_finished);
  set_up_evaluation();
}

GameController::~GameController() {
  search_.reset();
}

// --- State ------------------------------------------------------------------------

bool GameController::computer_plays(int player) const {
  return seating_.plays(player) && seating_.computer(player);
}

bool GameController::computer_to_move() const {
  return !edit_mode_ && !game_.over() && (!game_.can_redo() || play_on_) &&
         computer_plays(game_.side_to_move());
}

bool GameController::human_to_move() const {
  if (edit_mode_ || game_.over() || !seating_.any_computer()) return false;
  return !computer_plays(game_.side_to_move());
}

bool GameController::hint_searching() const {
  return search_->running() && search_->searches_started() == hint_search_;
}

PonderState GameController::ponder_state_after(int score) {
  return std::abs(score) < DECISIVE_SCORE ? PonderState::Allowed : PonderState::Stopped;
}

int GameController::undo_target() const {
  if (!game_.can_undo()) return -1;
  const int ply = game_.ply();
  if (!seating_.any_computer() || !seating_.any_person()) return ply - 1;
  for (int k = ply - 1; k >= 0; --k)
    if (!computer_plays(game_.side_at(k))) return k;
  return -1;  // only computer moves to take back: it would play them again
}

int GameController::redo_target() const {
  if (!game_.can_redo()) return -1;
  const int ply = game_.ply(), end = static_cast<int>(game_.moves().size());
  if (!seating_.any_computer() || !seating_.any_person()) return ply + 1;
  for (int k = ply + 1; k < end; ++k)
    if (!computer_plays(game_.side_at(k)) || game_.result_at(k) != Result::None) return k;
  return end;
}

// Undo also takes back a move the computer is thinking about, unless the
// computer holds every seat.
bool GameController::may_undo() const {
  return undo_target() >= 0 && may_choose_ply();
}

bool GameController::may_redo() const {
  return !thinking_ && redo_target() >= 0;
}

bool GameController::may_hint() const {
  return !thinking_ && !hint_searching() && !game_.over() && !computer_to_move();
}

bool GameController::may_move_now() const {
  return thinking_ || hint_searching() ||
         (!edit_mode_ && !game_.over() && game_.can_redo() && computer_plays(game_.side_to_move()));
}

bool GameController::may_pass() const {
  return !thinking_ && !game_.over() && !computer_plays(game_.side_to_move()) && game_.legal_moves().empty();
}

bool GameController::in_progress() const {
  const auto end = static_cast<int>(game_.moves().size());
  return end > 0 && game_.result_at(end) == Result::None;
}

bool GameController::may_select(int cell) const {
  if (thinking_ || (game_.over() && !edit_mode_) || cell < 1 || cell > NUM_CELLS) return false;
  const int v = game_.board()[cell];
  if (edit_mode_) return v != 0;
  // A computer's pieces are its own, also at an earlier position.
  return v == game_.side_to_move() && !computer_plays(v);
}

// --- Turns ------------------------------------------------------------------------

void GameController::start_next_turn() {
  drop_hint();
  if (game_.over()) {
    // Nothing is searched once the game has a result.
    stop_search();
    result_shown_ = true;
    emit resultChanged(game_.result());
    emit commandsChanged();
    return;
  }
  if (result_shown_) {  // undo or edit mode reopened the game
    result_shown_ = false;
    emit resultChanged(Result::None);
  }
  if (computer_to_move()) {
    if (search_->pondering()) stop_search();
    if (!search_->running()) start_computer_search();  // never a second search
  } else {
    if (thinking_) stop_search();  // a seat change handed the move to a person
    if (may_ponder()) {
      if (!search_->running()) start_pondering();
    } else if (search_->pondering()) {
      stop_search();
    }
  }
  emit turnStarted(game_.side_to_move());
  emit commandsChanged();
}

void GameController::after_game_change(GameChange change) {
  play_on_ = false;
  if (search_->pondering()) stop_search();
  emit gameChanged(change);
  start_next_turn();
}

bool GameController::may_ponder() const {
  return human_to_move() && !game_.can_redo() && pondering_enabled_ && ponder_state_ == PonderState::Allowed;
}

bool GameController::load_engine_position() {
  EngineGame g{game_.mode(), game_.near_jump(), game_.board(), game_.side_to_move(), {}};
  // The positions of the game so far, the current one included, so that the
  // engine avoids repeating them when it is not behind.
  g.history.reserve(static_cast<size_t>(game_.ply()) + 1);
  for (int k = 0; k <= game_.ply(); ++k)
    g.history.push_back(Engine::position_key(game_.board_at(k), game_.side_at(k), game_.mode()));
  // A board the engine cannot hold (set up in edit mode) gets no search.
  return engine_->set_game(g);
}

void GameController::start_computer_search() {
  if (!load_engine_position()) return;
  set_thinking(true);
  set_hint({});
  const int side = game_.side_to_move();
  const Seat& seat = seating_.seats[static_cast<size_t>(side)];
  search_->start(side, seat.think_ms, false, seat.skill);
}

void GameController::start_pondering() {
  if (!load_engine_position()) return;
  set_hint({});
  search_->start(game_.side_to_move(), 0, true);
}

void GameController::stop_search() {
  const std::optional<SearchOutcome> outcome = search_->stop_and_wait();
  if (!outcome) return;
  if (outcome->pondering && std::abs(outcome->score) >= DECISIVE_SCORE) ponder_state_ = PonderState::Stopped;
  if (thinking_) set_thinking(false);
  set_hint({});
}

void GameController::search_finished(const SearchOutcome& outcome) {
  if (hint_finished(outcome)) return;
  set_hint({});  // the engine holds no hint outside a search
  if (outcome.pondering) {
    // A pondering search that ended by itself starts again at the next
    // change of the game.
    if (std::abs(outcome.score) >= DECISIVE_SCORE) ponder_state_ = PonderState::Stopped;
    return;
  }
  set_thinking(false);
  // The move must still fit the board as it is now; a move that does not,
  // or no move at all, passes the turn.
  const Move best = outcome.best;
  if (best.from == 0 || game_.play(best.from, best.to) != Refusal::None) game_.pass();
  ponder_state_ = ponder_state_after(outcome.score);
  after_game_change(GameChange::Moved);
}

bool GameController::hint_finished(const SearchOutcome& outcome) {
  if (outcome.pondering || search_->searches_started() != hint_search_) return false;
  hint_search_ = -1;
  const Move best = outcome.best;
  const bool playable = best.from != 0 && game_.check(best.from, best.to) == Refusal::None;
  set_hint(playable ? HintMove{best.from, best.to} : HintMove{});
  emit turnStarted(game_.side_to_move());
  if (!playable) emit hintFailed();
  emit commandsChanged();
  return true;
}

void GameController::drop_hint() {
  if (hint_searching()) {
    stop_search();  // its result is dropped and its line taken off the board
    return;
  }
  // A hint drawn when no search runs is the result of the last hint search.
  if (!search_->running()) set_hint({});
}

void GameController::set_thinking(bool on) {
  thinking_ = on;
  emit thinkingChanged(on);
  emit commandsChanged();
}

void GameController::set_hint(HintMove hint) {
  if (hint.from == hint_.from && hint.to == hint_.to) return;
  hint_ = hint;
  emit hintChanged(hint);
}

void GameController::set_up_evaluation() {
  // No search may run while the engine's tables change.
  stop_search();
  engine_->new_game(game_.mode(), game_.near_jump());
}

// --- Commands ---------------------------------------------------------------------

void GameController::new_game(const Seating& seating) {
  stop_search();
  game_.new_game(seating.mode);
  seating_ = seating;
  ponder_state_ = PonderState::NotYet;
  set_up_evaluation();
  set_hint({});
  result_shown_ = false;
  emit seatingChanged();
  emit gameChanged(GameChange::Reset);
  start_next_turn();
}

void GameController::start_game_from(Game game, const Seating* seating) {
  stop_search();
  const int old_mode = game_.mode();
  game_ = std::move(game);
  if (seating)
    seating_ = *seating;
  else if (game_.mode() != old_mode)
    seating_ = default_seating(game_.mode());
  ponder_state_ = PonderState::NotYet;
  set_up_evaluation();
  set_hint({});
  result_shown_ = false;
  emit seatingChanged();
  after_game_change(GameChange::Reset);
}

void GameController::set_seating(const Seating& seating) {
  Seating s = seating;
  s.mode = game_.mode();  // seats change; the game's mode stays
  seating_ = s;
  if (!thinking_) play_on_ = false;
  emit seatingChanged();
  start_next_turn();
}

bool GameController::move(int from, int to) {
  if (thinking_ || (game_.over() && !edit_mode_) || from < 1 || from > NUM_CELLS) return false;
  // In edit mode a move the rules allow is played as one, so the record
  // stays clean; anything else becomes a free move.
  const Refusal r =
      edit_mode_ && game_.check(from, to) != Refusal::None ? game_.free_move(from, to) : game_.play(from, to);
  if (r != Refusal::None) return false;
  after_game_change(GameChange::Moved);
  return true;
}

void GameController::pass() {
  if (thinking_ || game_.pass() != Refusal::None) return;
  after_game_change(GameChange::Passed);
}

void GameController::undo() {
  if (!may_undo()) return;
  const int target = undo_target();
  stop_search();  // the computer's move in the making is dropped
  game_.go_to_ply(target);
  after_game_change(GameChange::Undone);
}

void GameController::redo() {
  if (!may_redo()) return;
  game_.go_to_ply(redo_target());
  after_game_change(GameChange::Moved);
}

void GameController::go_to_ply(int ply) {
  if (ply < 0 || ply > static_cast<int>(game_.moves().size()) || ply == game_.ply()) return;
  if (!may_choose_ply()) return;
  stop_search();  // as Undo: the computer's move in the making is dropped
  game_.go_to_ply(ply);
  after_game_change(GameChange::Jumped);
}

void GameController::move_now() {
  if (thinking_ || hint_searching()) {
    search_->stop();  // the best move found so far is played (or hinted)
    return;
  }
  // At an earlier position the computer plays on from there.
  if (may_move_now()) {
    play_on_ = true;
    start_next_turn();
  }
}

void GameController::stop_computers() {
  Seating people = seating_;
  for (Seat& seat : people.seats) seat.computer = false;
  stop_search();
  set_seating(people);
}

void GameController::set_edit_mode(bool on) {
  edit_mode_ = on;
  if (on) stop_search();  // the computer's move in the making is dropped
  start_next_turn();
}

void GameController::set_side_to_move(int player) {
  if (thinking_ || player < 1 || player > MAX_PLAYERS || !seating_.plays(player)) return;
  stop_search();
  // Each pass hands the turn on; a full round at most.
  bool passed = false;
  for (int k = 0; k < MAX_PLAYERS && game_.side_to_move() != player; ++k) {
    if (game_.pass() != Refusal::None) break;
    passed = true;
  }
  if (passed)
    after_game_change(GameChange::Passed);
  else
    start_next_turn();
}

void GameController::show_hint() {
  if (!may_hint()) return;
  if (search_->running()) stop_search();  // only pondering can run here
  if (!load_engine_position()) {
    emit hintFailed();
    return;
  }
  set_hint({});
  search_->start(game_.side_to_move(), think_time_, false);
  hint_search_ = search_->searches_started();
  emit commandsChanged();
}

void GameController::set_pondering_enabled(bool on) {
  pondering_enabled_ = on;
  start_next_turn();
}

void GameController::set_near_jump(bool on) {
  if (thinking_) return;
  stop_search();
  game_.set_near_jump(on);
  set_up_evaluation();
  emit gameChanged(GameChange::Rule);
  start_next_turn();
}

void GameController::set_think_time(uint32_t ms, int skill) {
  think_time_ = ms;
  skill_ = skill;
  for (Seat& seat : seating_.seats) {
    seat.think_ms = ms;
    seat.skill = skill;
  }
  emit seatingChanged();
}

void GameController::shut_down() {
  stop_search();
}

}  // namespace qingshi::ui
