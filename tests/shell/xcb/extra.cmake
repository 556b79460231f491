# The help test needs an X display of its own with a window manager (Xvfb and
# openbox): where it cannot start them, its case skips and the program ends
# with 77, which ctest reports as skipped (and scripts/test names).
if(TARGET test_shell_xcb)
  set_tests_properties(test_shell_xcb PROPERTIES SKIP_RETURN_CODE 77)
endif()
