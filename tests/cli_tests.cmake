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
qingshi_cli_error_test(dests_bad_character "character 3 is '5'" dests 005${TAIL} 61)
qingshi_cli_error_test(dests_cell_range "cell must be a number from 1 to 121" dests start 122)
qingshi_cli_error_test(dests_cell_not_number "cell must be a number" dests start x1)
qingshi_cli_error_test(dests_empty_cell "cell 61 is empty" dests start 61)
qingshi_cli_error_test(dests_missing_args "needs POSITION and CELL" dests start)
qingshi_cli_error_test(unknown_command "unknown command" frobnicate)

# ---- Engine: search and bench ----------------------------------------------
# The bench node count is the engine's signature; a change that alters it says
# why in its commit message ("Bench: N").
# The 1v1 part stays pinned: the 2v2 positions added to the bench changed only
# the total.
qingshi_cli_test(bench_signature "1v1 nodes searched: 106163115\nNodes searched: 132579983\n" bench)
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
qingshi_cli_error_test(search_time_missing "--time needs a value" search start 1 --time)
qingshi_cli_error_test(search_missing_args "needs POSITION and SIDE" search start)
qingshi_cli_error_test(bench_bad_depth "depth must be a number from 1 to 64" bench --depth 0)
