# zemo_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [CORE_APP])
# One GoogleTest executable per layer; each case becomes its own CTest test.
# CORE_APP gives the tests a QCoreApplication (timers, queued calls, ports).
function(zemo_add_test)
  cmake_parse_arguments(T "GUI;CORE_APP" "NAME" "SOURCES;LIBS" ${ARGN})
  if(T_CORE_APP)
    add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/CoreMain.cpp)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest Qt6::Core)
  else()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  # Shared test helpers: QtPrinters.h (readable Qt values in failures), waits, prompts.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${T_NAME} PRIVATE
    ZEMO_TEST_DATA_DIR="${ZEMO_TEST_DATA_DIR}"
    ZEMO_SOURCE_DATA_DIR="${ZEMO_SOURCE_DATA_DIR}"
    ZEMO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(env "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()

# How every target reads its sources, warnings or not. MSVC: /utf-8 because
# the sources and the program's texts are UTF-8 whatever the system code page;
# /permissive- for standard C++ as GCC and Clang see it; /Zc:__cplusplus so
# headers that test the standard see the real one.
if(MSVC)
  add_compile_options(/utf-8 /permissive- /Zc:__cplusplus)
endif()

# Warnings that catch real faults, without drowning the build in noise.
# Unused parameters stay quiet: overrides and slots often ignore some.
function(zemo_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /wd4100)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  endif()
endfunction()

# Sets <var> in the caller when the compiler can build and link a libFuzzer
# target with ASan/UBSan (a clang without compiler-rt cannot).
set(ZEMO_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
function(zemo_have_libfuzzer var)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,address,undefined")
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *, std::size_t) { return 0; }
  ]] ZEMO_HAVE_LIBFUZZER)
  set(${var} ${ZEMO_HAVE_LIBFUZZER} PARENT_SCOPE)
endfunction()

# zemo_add_fuzz_target(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                      [DEFINITIONS <defs...>] CORPUS <folder>)
# A harness (LLVMFuzzerTestOneInput) and the code it reads with, compiled
# into one program. Where the compiler has libFuzzer (clang with its runtime)
# the program is the fuzzer, with the address and undefined-behaviour
# sanitizers over that code; elsewhere it is a replayer that runs the harness
# once on every file it is given. Either way CTest runs the committed corpus
# through it, so an input that once crashed stays in every build's tests.
function(zemo_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  zemo_have_libfuzzer(have_libfuzzer)
  add_executable(${F_NAME} ${F_SOURCES})
  if(have_libfuzzer)
    target_compile_options(${F_NAME} PRIVATE ${ZEMO_FUZZ_FLAGS})
    target_link_options(${F_NAME} PRIVATE ${ZEMO_FUZZ_FLAGS})
  else()
    target_sources(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
  endif()
  target_include_directories(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_definitions(${F_NAME} PRIVATE ${F_DEFINITIONS})
  zemo_warnings(${F_NAME})
  file(GLOB corpus_files CONFIGURE_DEPENDS "${F_CORPUS}/*")
  if(NOT corpus_files)
    message(FATAL_ERROR "${F_NAME}: the corpus ${F_CORPUS} is empty")
  endif()
  add_test(NAME FuzzCorpus.${F_NAME} COMMAND ${F_NAME} ${corpus_files})
endfunction()
