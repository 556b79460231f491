# The program installed as a desktop program, into prefixes of the test's own;
# the start-up tests then run once more with it installed.
if(TARGET trovalin AND TARGET test_shell)
  add_test(NAME test_install
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh
      ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${FIXTURES_DIR}/flm/v8_all_fields.flm $<TARGET_FILE:test_shell>)
  set_tests_properties(test_install PROPERTIES TIMEOUT 1200)
endif()
