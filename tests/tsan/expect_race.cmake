# Runs `CANARY HOW` and passes only when ThreadSanitizer reports the canary's
# race: exit code 66 and a data-race report naming both the Qt call that read
# the buffer (QT_FRAME) and our writer. Any other outcome fails: a clean run
# means a suppression hides our races; another failure is not the canary.
execute_process(COMMAND ${CANARY} ${HOW} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(problems "")
if(NOT status EQUAL 66)
  string(APPEND problems "exit status ${status}, not ThreadSanitizer's 66; ")
endif()
foreach(text "WARNING: ThreadSanitizer: data race" "canary_writer" "${QT_FRAME}")
  string(FIND "${err}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND problems "no '${text}' in the report; ")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "the race on our buffer through ${QT_FRAME} was not reported as expected: "
                      "${problems}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
message(STATUS "reported as expected: our buffer written by canary_writer, read through ${QT_FRAME}")
