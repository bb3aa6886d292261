# Runs the real talvane-cli: exit statuses, and which stream each text goes to.
# Variables: CLI (the executable), WORK (a scratch folder), VERSION (the
# project's), EMULATOR (optional).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect_run expected_status expected_out expected_err)
  execute_process(COMMAND ${EMULATOR} "${CLI}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  INPUT_FILE "${WORK}/answer.txt")
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "talvane-cli ${ARGN}: exit ${status}, expected ${expected_status}\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "${expected_out}")
    message(FATAL_ERROR "talvane-cli ${ARGN}: standard output\n${out}\ndoes not match ${expected_out}")
  endif()
  if(NOT err MATCHES "${expected_err}")
    message(FATAL_ERROR "talvane-cli ${ARGN}: standard error\n${err}\ndoes not match ${expected_err}")
  endif()
endfunction()

file(WRITE "${WORK}/answer.txt" "no\n")
set(save "${WORK}/GAME.001")
string(REPLACE "." "\\." version_pattern "${VERSION}")
expect_run(0 "^talvane-cli ${version_pattern}\n$" "^$" --version)
expect_run(0 "^Wrote a sample" "^$" sample "${save}")
expect_run(1 "^$" "already exists" sample "${save}")
expect_run(5 "^Declined\nFile edit cancelled\\.\n$" "IMPORTANT REMINDER!!" cash "${save}" Arsenal)
expect_run(0 "^Patched\n" "^$" manager "${save}")
expect_run(0 "^Patched 16\n" "^$" team "${save}" Arsenal)
expect_run(4 "^NotManager\n" "^$" team "${save}" Chelsea)
expect_run(3 "^NotFound\n" "^$" cash --yes "${save}" Chelsea)
expect_run(2 "^$" "No club of this name is known" team "${save}" Arsnal)
expect_run(2 "^$" "Usage:")
expect_run(1 "^$" "does not exist" manager "${WORK}/missing.001")
file(WRITE "${WORK}/short.001" "too short")
expect_run(6 "^EndOfFile\n" "^$" manager "${WORK}/short.001")
