# The program installed as a desktop program, into a prefix of the test's own.
if(TARGET trovalin)
  add_test(NAME test_install
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh
      ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${FIXTURES_DIR}/flm/v8_all_fields.flm)
  set_tests_properties(test_install PROPERTIES TIMEOUT 300)
endif()
