# qingshi-cli as other tools see it: exact output lines and exit statuses.

# name, expected stdout (regular expression, whole line), arguments...
function(qingshi_cli_test name expected)
  add_test(NAME cli.${name} COMMAND qingshi-cli ${ARGN})
  set_tests_properties(cli.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
endfunction()

# A test that must fail with exit status 2 and a one-line message on stderr.
function(qingshi_cli_error_test name expected_message)
  add_test(NAME cli.${name}
           COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:qingshi-cli> "-DEXPECT=${expected_message}"
                   "-DARGS=${ARGN}" -P ${CMAKE_CURRENT_SOURCE_DIR}/expect_cli_error.cmake)
endfunction()

# Cells 61 and 63 of an otherwise empty board, and the starting-hole fixture.
set(TWO_APART "0000000000000000000000000000000000000000000000000000000000001010000000000000000000000000000000000000000000000000000000000")
set(STARTING_HOLE "0000000000000000000000000000000000000000000000000002200000011000000000000000000000000000000000000000000000000000000000000")
set(PLAYER3_ON_47 "0000000000000000000000000000000000000000000000300000000000000000000000000000000000000000000000000000000000000000000000000")

qingshi_cli_test(dests_start_116 "^103 105\n$" dests start 116)
qingshi_cli_test(dests_start_112 "^103 104\n$" dests start 112)
qingshi_cli_test(dests_start_119_none "^\n$" dests start 119)
qingshi_cli_test(dests_far "^65 51 52 60 62 70 71\n$" dests ${TWO_APART} 61)
qingshi_cli_test(dests_near "^51 52 60 62 70 71\n$" dests --near ${TWO_APART} 61)
qingshi_cli_test(dests_starting_hole "^63 42 59 51 62 70 71\n$" dests ${STARTING_HOLE} 61)
qingshi_cli_test(dests_player3 "^36 37 48 57\n$" dests ${PLAYER3_ON_47} 47)
qingshi_cli_test(dests_start4_player4 "^74 84\n$" dests start4 85)
qingshi_cli_test(help "dests \\[--near\\] POSITION CELL" --help)

qingshi_cli_error_test(dests_short_position "121 characters" dests 0123 5)
string(SUBSTRING "${TWO_APART}" 3 118 TAIL)
qingshi_cli_error_test(dests_bad_character "character 3 is '7'" dests 007${TAIL} 61)
qingshi_cli_error_test(dests_cell_range "cell must be a number from 1 to 121" dests start 122)
qingshi_cli_error_test(dests_cell_not_number "cell must be a number" dests start x1)
qingshi_cli_error_test(dests_empty_cell "cell 61 is empty" dests start 61)
qingshi_cli_error_test(dests_missing_args "needs POSITION and CELL" dests start)
qingshi_cli_error_test(unknown_command "unknown command" frobnicate)

# ---- Engine: search and bench ----------------------------------------------
# The bench node count is the engine's signature; a change that alters it says
# why in its commit message ("Bench: N").
# The 1v1 part stays pinned: the 2v2 positions added to the bench changed only
# the total. The 3p and 6p positions have a line of their own.
qingshi_cli_test(bench_signature "1v1 nodes searched: 106163115\nNodes searched: 132579983\n3p and 6p nodes searched: 2703709\n" bench)
set_tests_properties(cli.bench_signature PROPERTIES TIMEOUT 1200)
qingshi_cli_test(search_start_depth9 "^bestmove 8 17 score 85 depth 9 nodes 212259 time [0-9]+\n$"
                 search start 1 --depth 9 --time 600000)
qingshi_cli_test(search_start4_depth5 "^bestmove 13 15 score 43 depth 5 nodes 1374 time [0-9]+\n$"
                 search start4 3 --depth 5 --time 600000)
# Player 4 has finished; player 2 finishes with 19 -> 10 and, player 4's turn
# passing, player 1 completes the team's win.
set(TEAM1_TWO_MOVES "2222222220444400002000044400000000044000000000400300000033333333300000000000000000000000000000000000001000000000111111111")
qingshi_cli_test(search_team_win "^bestmove 19 10 score [0-9]+ depth 3 nodes [0-9]+ time [0-9]+\n$"
                 search --depth 3 ${TEAM1_TWO_MOVES} 2)
qingshi_cli_test(search_finished_player "^info string player 4 has finished: its turns pass\nbestmove 0 0 score 0 depth 0 nodes 0 time 0\n$"
                 search ${TEAM1_TWO_MOVES} 4)
qingshi_cli_test(search_no_pieces_of_player2 "^bestmove 0 0 score -10000 depth 1 nodes 0 time [0-9]+\n$"
                 search 1111111111000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000 2)
qingshi_cli_test(search_verbose "info panel 5 118=>105 \\[3\\] 70\ninfo panel 3 118=>107 \\[3\\]"
                 search --verbose --depth 3 start 2)
qingshi_cli_error_test(search_refused "position refused" search ${TWO_APART} 1)
qingshi_cli_error_test(search_side_range "side must be 1 or 2, got '3'" search start 3)
qingshi_cli_error_test(search_depth_range "depth must be a number from 1 to 64, got '65'" search --depth 65 start 1)
qingshi_cli_error_test(search_depth_100 "depth must be a number from 1 to 64, got '100'" search --depth 100 start 1)
qingshi_cli_error_test(search_depth_0 "depth must be a number from 1 to 64, got '0'" search --depth 0 start 1)
qingshi_cli_error_test(search_depth_newline "got 'start\\n'" search --depth "start\n" start 1)
qingshi_cli_error_test(search_unknown_option "unknown option '--fast'" search --fast start 1)
qingshi_cli_error_test(search_bad_nodes "nodes must be a number from 1 up, got 'x'" search --nodes x start 1)
qingshi_cli_error_test(search_skill_range "skill must be a number from 0 to 20, got '21'" search --skill 21 start 1)
# Skill 0 searches each move one ply deep and draws among the better ones.
qingshi_cli_test(search_skill_0 "^bestmove 1[12][0-9] [0-9]+ score -?[0-9]+ depth 1 nodes [0-9]+ time [0-9]+\n$"
                 search --skill 0 --depth 9 start 2)
# The old pondering time is an ordinary think time.
qingshi_cli_test(search_time_268435455 "^bestmove 118 105 score 70 depth 3 nodes [0-9]+ time [0-9]+\n$"
                 search --depth 3 --time 268435455 start 2)
qingshi_cli_test(search_nodes_limit "^bestmove 1[12][0-9] [0-9]+ score -?[0-9]+ depth [0-9]+ nodes 5000 time [0-9]+\n$"
                 search --nodes 5000 --time 600000 start 2)
qingshi_cli_test(search_ponder_stopped "^bestmove 1[12][0-9] [0-9]+ (reply [0-9]+ [0-9]+ )?score -?[0-9]+ depth -?[0-9]+ nodes [0-9]+ time [0-9]+\n$"
                 search --ponder --time 0 start 2)
set(WON_BY_1 "0000000000222200000000022200000000022000000000200000000000000000000000000000000000000000000000000000000000000001111111111")
qingshi_cli_test(search_side_has_won "^info string side 1 has already won\nbestmove 0 0 score 10000 depth 0 nodes 0 time 0\n$"
                 search ${WON_BY_1} 1)
qingshi_cli_test(search_side_has_lost "^info string side 1 has already won\nbestmove 0 0 score -10000 depth 0 nodes 0 time 0\n$"
                 search ${WON_BY_1} 2)
# 3p, 4p and 6p: a legal move of the side to move; a one-move win found by
# each search (yellow in 3p, purple in 6p); a finished game.
set(SIX_START "1111111111333300000666633300000066633000000066300000000600000000050000000045500000004455500000044455550000044442222222222")
set(GREEN_HOME_3P "0000000000000000000666600000000066600000000066000000000600000000000000000030000000003300000000033300000000033332222222222")
set(WIN_3P "0000000000333300000000033300000000033000000000300000000060000000000000000006600000000066600000000066660000000002222222222")
set(WIN_6P "1111111111333366665055533366666655533000000055300000000500000000000000000040000000004400000000044400000000044442222222222")
qingshi_cli_test(search_3p_start "^bestmove 1[01][0-9] [0-9]+ score -?[0-9]+ depth 3 nodes [0-9]+ time [0-9]+\n$"
                 search --mode 3p --depth 3 --time 600000 start 2)
qingshi_cli_test(search_4p_side4 "^bestmove [0-9]+ [0-9]+ score -?[0-9]+ depth 2 nodes [0-9]+ time [0-9]+\n$"
                 search --mode 4p --depth 2 --time 600000 start4 4)
qingshi_cli_test(search_6p_side5 "^bestmove [0-9]+ [0-9]+ score -?[0-9]+ depth 2 nodes [0-9]+ time [0-9]+\n$"
                 search --depth 2 --time 600000 ${SIX_START} 5)
foreach(method brs paranoid maxn)
  qingshi_cli_test(search_3p_win_${method} "^bestmove 57 66 score 9999 depth 1 nodes [0-9]+ time [0-9]+\n$"
                   search --search ${method} --depth 4 --time 600000 ${WIN_3P} 6)
  qingshi_cli_test(search_6p_win_${method} "^bestmove 19 20 score 9999 depth 1 nodes [0-9]+ time [0-9]+\n$"
                   search --search ${method} --depth 3 --time 600000 ${WIN_6P} 5)
endforeach()
qingshi_cli_test(search_3p_has_won "^info string green has already won\nbestmove 0 0 score -10000 depth 0 nodes 0 time 0\n$"
                 search ${GREEN_HOME_3P} 2)
qingshi_cli_error_test(search_3p_side "side must be 2, 3 or 6, got '4'" search --mode 3p start 4)
qingshi_cli_error_test(search_bad_method "search must be brs, paranoid or maxn, got 'mcts'" search --search mcts start 2)
qingshi_cli_error_test(search_3p_refused "position refused: player 1 has 2 pieces, not 0 in the 3p game" search --mode 3p ${TWO_APART} 6)
qingshi_cli_error_test(search_time_missing "--time needs a value" search start 1 --time)
qingshi_cli_error_test(search_missing_args "needs POSITION and SIDE" search start)
qingshi_cli_error_test(bench_bad_depth "depth must be a number from 1 to 64" bench --depth 0)

# ---- Game results -------------------------------------------------------------
# Red home with Blue in the centre; Blue's target full of Red blockers and one
# Blue piece; both home; 2v2 with team 1 home, with one partner home, team 2 home.
set(RED_HOME "0000000000000000000000000000000000000000000000000000000022222222200002000000000000000000000000000000000000000001111111111")
set(BLUE_BLOCKED_ONE_OWN "2111111111000000000000000000000000000000000000000000000022221222200002000000000000000000000000000000000000000000000000000")
set(BOTH_HOME "2222222222000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001111111111")
set(TEAM1_HOME "2222222222333300000000033300000000033000000000300000000000000000000000000040000000004400000000044400000000044441111111111")
set(ONE_PARTNER_HOME "0000000000333300000000033300000000033000000000300000000022222222200002000040000000004400000000044400000000044441111111111")
set(TEAM2_HOME "1111111111444400000000044400000000044000000000400000000000000000000000000030000000003300000000033300000000033332222222222")

qingshi_cli_test(result_start "^result none\n$" result start 2)
qingshi_cli_test(result_red_home "^result red\n$" result ${RED_HOME} 2)
qingshi_cli_test(result_blocked_target "^result blue\n$" result ${BLUE_BLOCKED_ONE_OWN} 1)
qingshi_cli_test(result_both_home_side1 "^result blue\n$" result ${BOTH_HOME} 1)
qingshi_cli_test(result_both_home_side2 "^result red\n$" result ${BOTH_HOME} 2)
qingshi_cli_test(result_start4 "^result none\n$" result start4 3)
qingshi_cli_test(result_team1 "^result team1\n$" result ${TEAM1_HOME} 4)
qingshi_cli_test(result_one_partner "^result none\n$" result ${ONE_PARTNER_HOME} 2)
qingshi_cli_test(result_team2 "^result team2\n$" result ${TEAM2_HOME} 1)
# Three, four and six players: the start; green home in 3p; the 6p first-move
# exploit (player 1 in a hole of its full target, nine pieces at home: no win)
# and the same target once player 1 has left home; orange home in 4p (2v2
# without --mode).
set(EXPLOIT_6P "0111111111333300000666633300000066633000000066300000000600002000050000000045500000004455500000044455550000044441222222222")
set(LATE_BLOCK_6P "0000000000333311111666633311110066633000000066300000000600002000050000000045500000004455500000044455550000044441222222222")
set(ORANGE_HOME_4P "1111111111444433333000044433333000044000000000400000000000000000000000000000000000000000000000000000000000000002222222222")
qingshi_cli_test(result_6p_start "^result none\n$" result ${SIX_START} 2)
qingshi_cli_test(result_3p_start "^result none\n$" result --mode 3p start 6)
qingshi_cli_test(result_3p_green "^result green\n$" result ${GREEN_HOME_3P} 2)
qingshi_cli_test(result_6p_exploit_no_win "^result none\n$" result ${EXPLOIT_6P} 2)
qingshi_cli_test(result_6p_late_block "^result red\n$" result ${LATE_BLOCK_6P} 2)
qingshi_cli_test(result_4p_orange "^result orange\n$" result --mode 4p ${ORANGE_HOME_4P} 2)
qingshi_cli_test(result_2v2_one_player_home "^result none\n$" result ${ORANGE_HOME_4P} 2)
qingshi_cli_error_test(result_side_range_3p "side must be 2, 3 or 6, got '1'" result ${GREEN_HOME_3P} 1)
qingshi_cli_error_test(result_bad_mode "mode must be 1v1, 2v2, 3p, 4p or 6p, got '5p'" result --mode 5p start 2)
qingshi_cli_error_test(result_side_range "side must be 1 or 2, got '3'" result start 3)
qingshi_cli_error_test(result_side_range_2v2 "side must be 1 to 4, got '0'" result start4 0)
qingshi_cli_error_test(result_side_not_number "side must be 1 or 2, got 'x\\n'" result start "x
")
qingshi_cli_error_test(result_bad_position "121 characters" result 0123 1)
qingshi_cli_error_test(result_missing_args "result needs POSITION and SIDE" result start)
qingshi_cli_error_test(result_unknown_option "unknown option '--near'" result --near start 1)

# ---- Game records ---------------------------------------------------------------
set(RECORDS ${CMAKE_CURRENT_SOURCE_DIR}/records)
qingshi_cli_test(game_example
  "^result \\* plies 6 side 2 position 0110011111000010110000000000000000000000000000000000000000000000000000000000000000000000000000000000002022000002222002220\n$"
  game ${RECORDS}/example.qsg)
qingshi_cli_test(game_near_to_the_end
  "^result blue plies 121 side 1 position 2222222222000000000000000000000000000000000000000000000000000000000000000000000000000000000000100000000100000001100111111\n$"
  game ${RECORDS}/near_blue_wins.qsg)
qingshi_cli_test(game_far_draw
  "^result draw plies 66 side 2 position 2222222202000002000000000000000000000000000000000000000000000000000000000000000000000000000000000000000100000001110111111\n$"
  game ${RECORDS}/far_draw.qsg)
qingshi_cli_test(game_2v2
  "^result \\* plies 6 side 1 position 1111111011333300100000033300000000033000000000030000000000000000000000000440000000000400000000044400002200044440222022222\n$"
  game ${RECORDS}/two_vs_two.qsg)
qingshi_cli_test(game_3p
  "^result \\* plies 7 side 6 position 0000000000333300000666633300000066633000000066000000000000000000003000000600000000000000000000000000000000200002222222202\n$"
  game ${RECORDS}/three_players.qsg)
qingshi_cli_test(game_6p
  "^result \\* plies 13 side 4 position 1111111110333300000666633300000166633000000066000000000000000000053000000645500000044455500000044455500500244402222222202\n$"
  game ${RECORDS}/six_players.qsg)
qingshi_cli_test(game_adjudicated "^result red plies 2 side 2 position [0-4]+\n$" game ${RECORDS}/adjudicated.qsg)
qingshi_cli_test(game_far_jump "^result \\* plies 1 side 1 position [0-4]+\n$" game ${RECORDS}/far_jump_no_rule.qsg)
# The Rule tag wins over --near.
qingshi_cli_test(game_rule_tag_wins "^result \\* plies 1 side 1 position [0-4]+\n$"
                 game --near ${RECORDS}/far_jump_rule_far.qsg)
add_test(NAME cli.game_stdin
         COMMAND sh -c "\"$<TARGET_FILE:qingshi-cli>\" game < \"${RECORDS}/example.qsg\"")
set_tests_properties(cli.game_stdin PROPERTIES PASS_REGULAR_EXPRESSION "^result \\* plies 6 side 2 position [0-4]+\n$")
add_test(NAME cli.game_stdin_dash
         COMMAND sh -c "\"$<TARGET_FILE:qingshi-cli>\" game - < \"${RECORDS}/two_vs_two.qsg\"")
set_tests_properties(cli.game_stdin_dash PROPERTIES PASS_REGULAR_EXPRESSION "^result \\* plies 6 side 1 position [0-4]+\n$")

qingshi_cli_error_test(game_near_refuses_far_jump "line 4: move 1 '61-65': not a legal destination"
                       game --near ${RECORDS}/far_jump_no_rule.qsg)
qingshi_cli_error_test(game_bad_hop "line 5: move 3 '121-105': a hop of the path is not a jump"
                       game ${RECORDS}/bad_hop.qsg)
qingshi_cli_error_test(game_broken_number "line 2: broken number '3.', expected '2.'" game ${RECORDS}/broken_number.qsg)
qingshi_cli_error_test(game_bad_result "line 1: Result team1 is no result of a 1v1 game" game ${RECORDS}/bad_result.qsg)
# ---- Game analysis ------------------------------------------------------------
# At depth 5, the depth that chose the moves of the record, with time to spare
# so that the clock decides nothing: only the planted backward jump is marked.
function(qingshi_analyse_test name marked players)
  add_test(NAME cli.analyse_${name}
           COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:qingshi-cli> "-DMARKED=${marked}" "-DPLAYERS=${players}"
                   "-DARGS=${ARGN}" -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/analyse_${name}.qsg
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/analyse_check.cmake)
endfunction()
qingshi_analyse_test(planted_blunder "7\\. 69-114\\?\\? {[0-9]+ best 69-51-10-3}" "blue;red"
                     --depth 5 --movetime 600000 ${RECORDS}/planted_blunder.qsg)
qingshi_analyse_test(two_vs_two "*" "blue;orange;red;green" --depth 3 --movetime 600000 ${RECORDS}/two_vs_two.qsg)
qingshi_analyse_test(three_players "*" "blue;yellow;green" --depth 3 --movetime 600000 ${RECORDS}/three_players.qsg)
qingshi_analyse_test(six_players "*" "blue;orange;yellow;red;green;purple" --depth 1 --movetime 600000 ${RECORDS}/six_players.qsg)
qingshi_analyse_test(empty_game "" "" --movetime 20 ${RECORDS}/empty_game.qsg)
qingshi_analyse_test(timed "*" "blue;red" --movetime 20 --threads 2 ${RECORDS}/example.qsg)
qingshi_cli_test(analyse_summary_numbers
  "\n# blue: moves 9, average loss [1-9][0-9]*\\.[0-9], mistakes 0, blunders 1, accuracy [0-9]+\\.[0-9]%\n# red: moves 9, average loss 0\\.0, mistakes 0, blunders 0, accuracy 100\\.0%\n$"
  analyse --depth 5 --movetime 600000 ${RECORDS}/planted_blunder.qsg)
qingshi_cli_error_test(analyse_bad_hop "line 5: move 3 '121-105': a hop of the path is not a jump"
                       analyse ${RECORDS}/bad_hop.qsg)
qingshi_cli_error_test(analyse_movetime_0 "movetime must be a number of milliseconds from 1 to 3600000, got '0'"
                       analyse --movetime 0 ${RECORDS}/example.qsg)
qingshi_cli_error_test(analyse_unknown_option "unknown option '--time'" analyse --time 5 ${RECORDS}/example.qsg)
qingshi_cli_error_test(game_missing_file "cannot open" game ${RECORDS}/no_such_file.qsg)
qingshi_cli_error_test(game_directory "is not a regular file" game ${RECORDS})
qingshi_cli_error_test(game_two_files "at most one FILE" game ${RECORDS}/example.qsg ${RECORDS}/example.qsg)
qingshi_cli_error_test(game_unknown_option "unknown option '--far'" game --far ${RECORDS}/example.qsg)
add_test(NAME cli.game_stdin_bad
         COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:qingshi-cli> "-DEXPECT=line 5: move 3 '121-105'"
                 "-DARGS=game" -DINPUT=${RECORDS}/bad_hop.qsg -P ${CMAKE_CURRENT_SOURCE_DIR}/expect_cli_error.cmake)

# ---- Engine protocol and matches ---------------------------------------------
# (sessions with the engine are in engine_session_test.cpp)
qingshi_cli_test(match_help "match --engine KEY=VALUE\\.\\.\\. --engine KEY=VALUE\\.\\.\\. \\[OPTIONS\\]" --help)
qingshi_cli_test(match_engine_beats_greedy "W/D/L \\(engine\\): 2/0/0\n"
                 match "--engine" "cmd='$<TARGET_FILE:qingshi-cli>' engine" name=engine --engine builtin=greedy
                 --depth 3 --games 2 --quiet)
# The beginner level (Skill Level 0) can be beaten: greedy wins at least a
# third of 12 games against it (random openings, colours swapped). Skill 0
# searches one ply whatever the limit, and its draw follows the engine's
# fixed seed, so the run is the same every time; at full strength the engine
# wins them all.
qingshi_cli_test(match_greedy_beats_skill_0
                 "W/D/L \\(greedy\\): ([4-9]|1[0-2])/[0-9]+/[0-9]+\n.*Endings: result [0-9]+ repetition [0-9]+ cap [0-9]+ illegal 0 crash 0 timeout 0"
                 match --engine builtin=greedy "--engine" "cmd='$<TARGET_FILE:qingshi-cli>' engine" name=beginner
                 "option.Skill Level=0" nodes=2000 --games 12 --random-plies 8 --seed 1 --quiet)
qingshi_cli_test(match_greedy_beats_random "W/D/L \\(greedy\\): 4/0/0\n.*Endings: result 4 repetition 0 cap 0 illegal 0"
                 match --engine builtin=greedy --engine builtin=random --games 4 --random-plies 4 --seed 3)
# 3p: the engine (told the mode and its search by setoption) against two
# builtins, seats rotated; wins per player with a 95% interval.
qingshi_cli_test(match_3p_engine_and_builtins
  "Match 3p: brs, greedy, random: 6 games, seats rotated\nbrs: [0-9] wins in 6 games = [0-9.]+% \\[[0-9.]+%, [0-9.]+%\\] \\(95%, Wilson\\), [0-9] draws\ngreedy: [0-9] wins in 6 games.*Endings: result [0-9] .* illegal 0 crash 0 timeout 0\n"
  match --mode 3p "--engine" "cmd='$<TARGET_FILE:qingshi-cli>' engine" name=brs option.Search=brs
  --engine builtin=greedy --engine builtin=random --depth 1 --random-plies 3 --max-plies 150 --games 6)
qingshi_cli_test(match_6p_two_players "Match 6p: greedy, random: 4 games, seats rotated\ngreedy: [34] wins in 4 games"
                 match --mode 6p --engine builtin=greedy --engine builtin=random --games 4 --max-plies 300)
qingshi_cli_error_test(match_3p_one_player "a 3p match needs two to six players" match --mode 3p --engine builtin=greedy)
qingshi_cli_error_test(match_3p_sprt "--sprt and --time-to-depth are for 1v1 and 2v2 matches"
                       match --mode 3p --engine builtin=greedy --engine builtin=random --sprt elo0=0 elo1=5)
qingshi_cli_error_test(match_one_player "match needs two players" match --engine builtin=greedy)
qingshi_cli_error_test(match_no_limit "engine 'x' needs a limit" match --engine cmd=x --engine builtin=greedy)
qingshi_cli_error_test(match_odd_games "--games must be even" match --engine builtin=greedy --engine builtin=random --games 3)
qingshi_cli_error_test(match_bad_mode "--mode must be 1v1, 2v2, 3p, 4p or 6p, got '3v3'"
                       match --engine builtin=greedy --engine builtin=random --mode 3v3)
qingshi_cli_error_test(match_bad_sprt "--sprt needs elo1 greater than elo0"
                       match --engine builtin=greedy --engine builtin=random --sprt elo0=5 elo1=0)
qingshi_cli_error_test(match_two_opening_sources "give --openings or --random-plies, not both"
                       match --engine builtin=greedy --engine builtin=random --openings f --random-plies 3)
qingshi_cli_error_test(match_bad_key "unknown --engine key 'colour'" match --engine builtin=greedy colour=red --engine builtin=random)
qingshi_cli_error_test(match_missing_engine "cannot start '/nonexistent/engine'"
                       match --engine cmd=/nonexistent/engine --engine builtin=random --depth 1)
qingshi_cli_error_test(engine_arguments "engine takes no arguments, got 'x'" engine x)

# FIFOs, interrupted matches with a hanging engine that escaped with setsid,
# and a hostile engine's record.
add_test(NAME cli.match_cleanup
         COMMAND /bin/sh ${CMAKE_CURRENT_SOURCE_DIR}/match_cleanup_test.sh $<TARGET_FILE:qingshi-cli>
                 ${CMAKE_CURRENT_SOURCE_DIR}/fake_engine/fake_engine.sh)
set_tests_properties(cli.match_cleanup PROPERTIES PASS_REGULAR_EXPRESSION "(^|\n)ok\n$" TIMEOUT 300)
