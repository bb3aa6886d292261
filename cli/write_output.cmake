# Runs PROGRAM with ARGS (separated by spaces), through EMULATOR if one is
# given, and keeps its standard output in OUTPUT: the files made from the
# command table at build time.
separate_arguments(arguments UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${arguments} OUTPUT_FILE "${OUTPUT}.new" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.new")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} failed: ${status}")
endif()
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
