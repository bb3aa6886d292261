# The window's program answers --help and --version without opening its
# window (and without a display). Variables: PROGRAM, EMULATOR (optional).
function(expect_run expected_status expected_out expected_err)
  execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT status EQUAL expected_status OR NOT out MATCHES "${expected_out}" OR NOT err MATCHES "${expected_err}")
    message(FATAL_ERROR "talvane ${ARGN}: exit ${status}, expected ${expected_status}\n${out}\n${err}")
  endif()
endfunction()

set(ENV{QT_QPA_PLATFORM} "nothing-such")  # the window could not open
unset(ENV{WAYLAND_DISPLAY})
# Under Wine every program of a prefix shares one desktop, started by the
# first program that needs it: one started here without a display would leave
# the native window tests running beside it without a screen to draw on. The
# native program keeps the display; a window it opened would block until the
# timeout below and fail the test all the same.
if(NOT PROGRAM MATCHES "[.]exe$")
  unset(ENV{DISPLAY})
endif()
expect_run(0 "^Usage: talvane \\[--help \\| --version\\]\n" "^$" --help)
expect_run(0 "^Usage: talvane " "^$" -h)
expect_run(0 "^talvane 1\\.0\\.0\n$" "^$" --version)
expect_run(2 "^$" "unexpected argument 'extra'" --version extra)

# Without a display the window's program says so in one line, names the
# command line, and ends with status 1: when nothing names a display, and
# when the display named cannot be opened.
if(NOT PROGRAM MATCHES "[.]exe$")
  set(no_display "^talvane: the window needs a display, and none was found; talvane-cli, the command line, works without one \\(talvane-cli --help\\)\n$")
  unset(ENV{QT_QPA_PLATFORM})
  expect_run(1 "^$" "${no_display}")
  set(ENV{DISPLAY} ":7305")  # no X server answers there
  expect_run(1 "^$" "${no_display}")
  unset(ENV{DISPLAY})
  set(ENV{QT_QPA_PLATFORM} "nothing-such")
  expect_run(1 "^$" "${no_display}")
endif()
