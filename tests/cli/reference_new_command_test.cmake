# A command the reference page has no part for yet, as after a new row in
# the command table: "check" refuses the page, and "write" adds the part,
# after the part of the command before it, exactly as the page gives it.
# Variables: TOOL (talvane-cli-reference), PAGE, DICTIONARY, SEEDS (the
# sources'), WORK (a scratch folder), EMULATOR (optional).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${DICTIONARY}" "${SEEDS}" DESTINATION "${WORK}")
get_filename_component(dictionary_name "${DICTIONARY}" NAME)
get_filename_component(seeds_name "${SEEDS}" NAME)
set(files "${WORK}/command-line.md" "${WORK}/${dictionary_name}" "${WORK}/${seeds_name}")

file(READ "${PAGE}" page)
set(begin_mark "<!-- made from the command table: command sample -->")
set(end_mark "<!-- end of what the command table makes -->\n\n")
string(FIND "${page}" "${begin_mark}" begin)
if(begin EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no part \"command sample\"")
endif()
string(SUBSTRING "${page}" ${begin} -1 rest)
string(FIND "${rest}" "${end_mark}" length)
string(LENGTH "${end_mark}" end_length)
math(EXPR after "${begin} + ${length} + ${end_length}")
string(SUBSTRING "${page}" 0 ${begin} head)
string(SUBSTRING "${page}" ${after} -1 tail)
file(WRITE "${WORK}/command-line.md" "${head}${tail}")

execute_process(COMMAND ${EMULATOR} ${TOOL} check ${files} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "has no part \"command sample\"")
  message(FATAL_ERROR "check passed a page without the part of \"sample\" (${status}): ${error}")
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} write ${files} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "write failed (${status}): ${error}")
endif()
file(READ "${WORK}/command-line.md" made)
if(NOT made STREQUAL page)
  message(FATAL_ERROR "write did not give back the page as it is in the sources")
endif()
