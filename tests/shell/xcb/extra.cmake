# The tests here need an X display of their own with a window manager (Xvfb and
# openbox): where they cannot start them, their cases skip and the program ends
# with 77, which ctest reports as skipped (and scripts/test names). They read
# the server's view of the windows and type keys through libxcb and its XTEST
# extension.
if(TARGET test_shell_xcb)
  set_tests_properties(test_shell_xcb PROPERTIES SKIP_RETURN_CODE 77)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XCB_TEST REQUIRED IMPORTED_TARGET xcb xcb-xtest)
  target_link_libraries(test_shell_xcb PRIVATE PkgConfig::XCB_TEST)
endif()
# A case kills the X server under the built program itself.
if(TARGET test_shell_xcb AND TARGET trovalin)
  target_compile_definitions(test_shell_xcb PRIVATE TROVALIN_PROGRAM_PATH="$<TARGET_FILE:trovalin>")
  add_dependencies(test_shell_xcb trovalin)
endif()
