# The flume reader reads whatever file the user opens, so its tests also run
# under AddressSanitizer, and it has a fuzz target whose saved corpus
# (tests/fixtures/flm-corpus) runs as an ordinary test in every build.

set(FLM_DIR ${CMAKE_CURRENT_LIST_DIR})
if(TROVALIN_SANITIZE)
  # The whole build is instrumented already: the reader's tests run so in test_model.
  add_library(trovalin_core_asan INTERFACE)
  target_link_libraries(trovalin_core_asan INTERFACE trovalin_core)
else()
  # The core folders the reader draws on (model, hydraulics, platform), instrumented. As a library only what
  # the tests use is linked; anything else comes from the plain core behind it.
  set(FLM_ASAN_SOURCES)
  foreach(f ${CORE_SOURCES})
    if(f MATCHES "/src/(model|hydraulics|platform)/[^/]+\\.cpp$")
      list(APPEND FLM_ASAN_SOURCES ${f})
    endif()
  endforeach()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=address,undefined)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address,undefined)
  check_cxx_source_compiles("int main() { return 0; }" TROVALIN_HAVE_ASAN)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)

  add_library(trovalin_core_asan STATIC ${FLM_ASAN_SOURCES})
  target_include_directories(trovalin_core_asan PUBLIC ${SRC})
  if(TROVALIN_HAVE_ASAN)
    target_compile_options(trovalin_core_asan PUBLIC
      -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    # GCC's overlap analysis misreads the instrumented string copies (a false alarm).
    target_compile_options(trovalin_core_asan PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
    target_link_options(trovalin_core_asan PUBLIC -fsanitize=address,undefined)
  else()
    message(STATUS "No AddressSanitizer here: the flume reader tests run without it")
  endif()

  add_executable(test_model_flumefile_asan
    ${FLM_DIR}/FlumeFile_test.cpp ${FLM_DIR}/FlumeFileVersions_test.cpp ${FLM_DIR}/FlumeFileIO_test.cpp
    ${FLM_DIR}/ChangeDetection_test.cpp)
  target_include_directories(test_model_flumefile_asan PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_model_flumefile_asan PRIVATE trovalin_core_asan trovalin_test_support trovalin_core_test_main)
  add_test(NAME test_model_flumefile_asan COMMAND test_model_flumefile_asan)
  set_tests_properties(test_model_flumefile_asan PROPERTIES TIMEOUT 600)
endif()

set(FLM_CORPUS ${FIXTURES_DIR}/flm-corpus)
add_executable(test_flm_corpus ${FLM_DIR}/fuzz/FlumeReaderFuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/FuzzCorpusMain.cpp)
target_link_libraries(test_flm_corpus PRIVATE trovalin_core_asan trovalin_core)
add_test(NAME test_flm_corpus COMMAND test_flm_corpus ${FLM_CORPUS} ${FIXTURES_DIR}/flm)
set_tests_properties(test_flm_corpus PROPERTIES TIMEOUT 600)

find_program(TROVALIN_FLM_CLANGXX NAMES clang++ clang++-14 clang++-15 clang++-16)
if(TROVALIN_FLM_CLANGXX AND NOT DEFINED TROVALIN_FLM_LIBFUZZER)
  # clang alone is not enough: libFuzzer's runtime comes in a package of its own.
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/flm-fuzz-probe)
  file(WRITE ${probe}.cpp
    "#include <cstdint>\n#include <cstddef>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${TROVALIN_FLM_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(TROVALIN_FLM_LIBFUZZER ON CACHE INTERNAL "clang can build libFuzzer targets")
  else()
    set(TROVALIN_FLM_LIBFUZZER OFF CACHE INTERNAL "clang can build libFuzzer targets")
  endif()
endif()
if(TROVALIN_FLM_CLANGXX AND TROVALIN_FLM_LIBFUZZER)
  # Run it by hand to look for new faults, e.g.
  #   build/tests/flm-fuzz/fuzz_flm_reader -max_total_time=60 tests/fixtures/flm-corpus
  include(ExternalProject)
  set(FLM_FUZZ_BUILD ${CMAKE_CURRENT_BINARY_DIR}/flm-fuzz)
  string(JOIN " " FLM_FUZZ_WARNINGS ${TROVALIN_WARNINGS})
  ExternalProject_Add(fuzz_flm_reader
    SOURCE_DIR ${FLM_DIR}/fuzz
    BINARY_DIR ${FLM_FUZZ_BUILD}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${TROVALIN_FLM_CLANGXX} -DTROVALIN_SRC=${SRC} -DCMAKE_BUILD_TYPE=RelWithDebInfo
      "-DCMAKE_CXX_FLAGS=${FLM_FUZZ_WARNINGS}"
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${FLM_FUZZ_BUILD}/fuzz_flm_reader)
  # The saved corpus through the libFuzzer binary too (no new inputs are made).
  add_test(NAME fuzz_flm_corpus COMMAND ${FLM_FUZZ_BUILD}/fuzz_flm_reader -runs=0 ${FLM_CORPUS})
  set_tests_properties(fuzz_flm_corpus PROPERTIES TIMEOUT 600)
endif()
