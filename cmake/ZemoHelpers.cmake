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
