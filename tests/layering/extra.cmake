# The includes of src/ follow the layers; the check is tested on cases of its own.
# It is a test like any other: without python3 (scripts/install-deps installs it)
# the configuration stops rather than leave the check out.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "python3 is needed for the layer check of the tests (tests/layering); "
                      "scripts/install-deps installs it, or configure with -DTROVALIN_BUILD_TESTS=OFF")
endif()
add_test(NAME check_layers COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_layers.py ${SRC})
add_test(NAME check_layers_cases COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_layers_test.py)
