# The start-up tests run the built program itself as a user would.
if(TARGET test_shell AND TARGET trovalin)
  target_compile_definitions(test_shell PRIVATE TROVALIN_PROGRAM_PATH="$<TARGET_FILE:trovalin>")
  add_dependencies(test_shell trovalin)
endif()
