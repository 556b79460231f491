# The dBase reader and the import on top of it read files the user picks, so
# they get a fuzz target. Its saved corpus runs as an ordinary test with
# AddressSanitizer, and the libFuzzer binary itself is built when clang is there.
set(DBASE_FUZZ_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DbaseFuzz.cpp
  ${SRC}/platform/Dbase.cpp
  ${SRC}/model/DatabaseImport.cpp
  ${SRC}/model/FlumeSummary.cpp
  ${SRC}/platform/Cp1252.cpp
  ${SRC}/model/FixedText.cpp
  ${SRC}/model/GlobalTables.cpp
  ${SRC}/model/NumberFormat.cpp
  ${SRC}/model/Units.cpp
  ${SRC}/platform/CheckedMath.cpp
  ${SRC}/model/FlumeRecord.cpp
  ${SRC}/model/Document.cpp
  ${SRC}/platform/UserInterface.cpp)
set(DBASE_CORPUS ${FIXTURES_DIR}/dbf-corpus)

add_executable(test_dbase_corpus ${DBASE_FUZZ_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/../support/FuzzCorpusMain.cpp)
target_include_directories(test_dbase_corpus PRIVATE ${SRC})
target_compile_options(test_dbase_corpus PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
  -fno-sanitize-recover=all)
target_link_options(test_dbase_corpus PRIVATE -fsanitize=address,undefined)
add_test(NAME test_dbase_corpus COMMAND test_dbase_corpus ${DBASE_CORPUS} ${FIXTURES_DIR}/dbf)
set_tests_properties(test_dbase_corpus PROPERTIES TIMEOUT 600)

find_program(TROVALIN_CLANGXX NAMES clang++ clang++-14 clang++-15 clang++-16)
if(TROVALIN_CLANGXX)
  # libFuzzer needs clang; the project may be built with another compiler, so
  # the fuzz binary is compiled by a command of its own. Run it by hand:
  #   build/tests/fuzz_dbase_libfuzzer tests/fixtures/dbf-corpus
  set(fuzz_bin ${CMAKE_CURRENT_BINARY_DIR}/fuzz_dbase_libfuzzer)
  file(GLOB fuzz_headers CONFIGURE_DEPENDS ${SRC}/model/*.h ${SRC}/platform/*.h)
  add_custom_command(OUTPUT ${fuzz_bin}
    COMMAND ${TROVALIN_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
      ${TROVALIN_WARNINGS} -ffp-contract=off -I${SRC} ${DBASE_FUZZ_SOURCES} -o ${fuzz_bin}
    DEPENDS ${DBASE_FUZZ_SOURCES} ${fuzz_headers}
    COMMENT "Building the dBase fuzz target with clang"
    VERBATIM)
  add_custom_target(fuzz_dbase ALL DEPENDS ${fuzz_bin})
  # The saved corpus through the libFuzzer binary as well (no new inputs are made).
  add_test(NAME fuzz_dbase_corpus COMMAND ${fuzz_bin} -runs=0 ${DBASE_CORPUS})
  set_tests_properties(fuzz_dbase_corpus PROPERTIES TIMEOUT 600)
endif()

# The open dialog's summary reads whatever file lies under the selection, so
# its tests also run on the reader instrumented for memory faults.
if(TARGET trovalin_core_asan AND NOT TROVALIN_SANITIZE)
  add_executable(test_flume_summary_asan ${CMAKE_CURRENT_SOURCE_DIR}/model/FlumeSummary_test.cpp)
  target_link_libraries(test_flume_summary_asan PRIVATE trovalin_core_asan trovalin_test_support trovalin_core_test_main)
  add_test(NAME test_flume_summary_asan COMMAND test_flume_summary_asan)
  set_tests_properties(test_flume_summary_asan PROPERTIES TIMEOUT 600)
endif()

# GCC misreads the standard regex's moved states as uninitialized in the
# instrumented build (a false alarm in a system header).
if(TROVALIN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/platform/HelpFile_test.cpp
    TARGET_DIRECTORY test_platform PROPERTIES COMPILE_OPTIONS -Wno-maybe-uninitialized)
endif()

# The hooks through which the tests of saving see and steer a save's system calls.
target_sources(test_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SaveFaults.cpp)
