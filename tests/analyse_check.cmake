# Runs `qingshi-cli analyse ARGS` and checks what other tools read from it:
# exit status 0; the moves marked are exactly those of MARKED (regular
# expressions of "MOVE?" or "MOVE??" with the comment, one per marked move;
# "*": any);
# a summary line "# NAME: moves N, ..." (N at least 1: each player has a
# move analysed) for each name of PLAYERS, and no
# others; and the output read back by `qingshi-cli game` gives the same
# line as the record analysed.
execute_process(COMMAND ${CLI} analyse ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "analyse: exit status ${status}: ${err}")
endif()
if(NOT err MATCHES "analysing move" AND NOT PLAYERS STREQUAL "")
  message(FATAL_ERROR "no progress line on stderr: ${err}")
endif()

# The move text: the lines after the tags that are no summary lines.
string(REGEX REPLACE "\\[[A-Za-z0-9_]+ \"[^\"\n]*\"\\]\n" "" moves "${out}")
string(REGEX REPLACE "\n#[^\n]*" "" moves "${moves}")
string(REGEX MATCHALL "[0-9-]+[0-9](\\?\\??) {[^}]*}" marked "${moves}")
list(LENGTH marked marked_count)
list(LENGTH MARKED expected_count)
if(MARKED STREQUAL "*")
  set(MARKED "")
elseif(NOT marked_count EQUAL expected_count)
  message(FATAL_ERROR "marked moves: '${marked}', expected ${expected_count} like '${MARKED}'\n${out}")
endif()
foreach(expected ${MARKED})
  if(NOT moves MATCHES "${expected}")
    message(FATAL_ERROR "no move marked as '${expected}'\n${out}")
  endif()
endforeach()
# Every move that is analysed has its comment {S} or {S best PATH}.
string(REGEX MATCHALL "[0-9?] {[^};]*}" comments "${moves}")
foreach(c ${comments})
  if(NOT c MATCHES "^. {-?[0-9]+( best [0-9]+(-[0-9]+)+)?}$")
    message(FATAL_ERROR "comment '${c}' is not {S} or {S best PATH}\n${out}")
  endif()
endforeach()

string(REGEX MATCHALL "\n# [^\n]*" summaries "\n${out}")
list(LENGTH summaries summary_count)
list(LENGTH PLAYERS player_count)
if(NOT summary_count EQUAL player_count)
  message(FATAL_ERROR "summary lines: '${summaries}', expected one for each of '${PLAYERS}'\n${out}")
endif()
foreach(name ${PLAYERS})
  if(NOT out MATCHES "\n# ${name}: moves [1-9][0-9]*, average loss [0-9]+\\.[0-9], mistakes [0-9]+, blunders [0-9]+, accuracy [0-9]+\\.[0-9]%\n")
    message(FATAL_ERROR "no summary line for ${name}\n${out}")
  endif()
endforeach()

# Read back: the same game as the record analysed.
list(GET ARGS -1 record)
execute_process(COMMAND ${CLI} game ${record} RESULT_VARIABLE status OUTPUT_VARIABLE before ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "game ${record}: ${err}")
endif()
file(WRITE ${OUTPUT} "${out}")
execute_process(COMMAND ${CLI} game ${OUTPUT} RESULT_VARIABLE status OUTPUT_VARIABLE after ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT after STREQUAL before)
  message(FATAL_ERROR "the analysed record reads back as '${after}' (${err}), the record as '${before}'\n${out}")
endif()
