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
expect_run(2 "^$" "unexpected argument 'extra'" --version extra)
expect_run(2 "^$" "unexpected argument '2'" clubs 1 2)
expect_run(0 "^Usage: talvane-cli team " "^$" team --help)
expect_run(0 "^Usage: talvane-cli revert " "^$" help revert)
expect_run(2 "^$" "did you mean \"Arsenal\"\\?" team "${save}" arsenal)
expect_run(1 "^$" "does not exist" manager "${WORK}/missing.001")
expect_run(0 "^Backed up the saved game to \"[^\n]*GAME\\.001\\.bak\"\n$" "^$" backup "${save}")
expect_run(0 "^Backed up the saved game to \"[^\n]*GAME\\.001\\.bak\\.1\"\n$" "^$" backup "${save}")
expect_run(1 "^$" "does not exist" backup "${WORK}/missing.001")
foreach(copy GAME.001.bak GAME.001.bak.1)
  file(SHA256 "${save}" saved)
  file(SHA256 "${WORK}/${copy}" copied)
  if(NOT saved STREQUAL copied)
    message(FATAL_ERROR "backup: ${copy} is not the saved game as it was")
  endif()
endforeach()
file(WRITE "${WORK}/short.001" "too short")
expect_run(6 "^EndOfFile\n" "^$" manager "${WORK}/short.001")

# Standard output that cannot be written, and answers that never end: the
# system's own devices, so not under Wine (a user-mode emulator of this
# system, such as qemu-i386-static, hands them on).
if((EMULATOR STREQUAL "" OR NOT CLI MATCHES "\\.exe$") AND EXISTS /dev/full)
  function(run_with)
    cmake_parse_arguments(RUN "" "INPUT;OUTPUT" "" ${ARGN})
    execute_process(COMMAND ${EMULATOR} "${CLI}" ${RUN_UNPARSED_ARGUMENTS}
                    RESULT_VARIABLE status ERROR_VARIABLE err INPUT_FILE "${RUN_INPUT}" OUTPUT_FILE "${RUN_OUTPUT}"
                    TIMEOUT 20)
    set(status "${status}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
  endfunction()
  function(expect what)
    if(NOT (${ARGN}))
      message(FATAL_ERROR "${what}: exit ${status}\n${err}")
    endif()
  endfunction()

  # Output that is the command's result, lost: status 1 and a message.
  file(REMOVE "${save}")
  expect_run(0 "^Wrote a sample" "^$" sample "${save}")
  foreach(args "team;--dry-run;${save};Arsenal" "clubs" "--version" "inspect;${save}" "team;--help")
    run_with(${args} INPUT /dev/null OUTPUT /dev/full)
    expect("${args} >/dev/full" status EQUAL 1 AND err MATCHES "cannot write to standard output: No space left")
  endforeach()
  # A listing that cannot be written stops the edit before its first write.
  file(SHA256 "${save}" before)
  run_with(manager --list "${save}" INPUT /dev/null OUTPUT /dev/full)
  file(SHA256 "${save}" after)
  expect("manager --list >/dev/full" status EQUAL 1 AND err MATCHES "cannot write the listing to standard output"
         AND err MATCHES "so nothing was edited" AND before STREQUAL after)
  # Without a listing, a real edit's status tells what happened to the file.
  run_with(manager "${save}" INPUT /dev/null OUTPUT /dev/full)
  file(SHA256 "${save}" after)
  expect("manager >/dev/full" status EQUAL 0 AND err MATCHES "cannot write to standard output"
         AND NOT before STREQUAL after)

  # A reader that has gone away does not turn a patched edit into SIGPIPE.
  file(REMOVE "${save}")
  expect_run(0 "^Wrote a sample" "^$" sample "${save}")
  execute_process(COMMAND ${EMULATOR} "${CLI}" team "${save}" Arsenal COMMAND true
                  RESULTS_VARIABLE statuses ERROR_VARIABLE err TIMEOUT 20)
  list(GET statuses 0 status)
  expect("team | true" status EQUAL 0)

  # An endless answer to the reminder is a No, promptly.
  run_with(cash "${save}" Arsenal INPUT /dev/zero OUTPUT "${WORK}/out.txt")
  expect("cash < /dev/zero" status EQUAL 5 AND err MATCHES "answer y or n on it, or pass --yes")
endif()
