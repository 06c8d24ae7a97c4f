# Fails when a source file defines a helper that translates the text handed
# to it (QString Name(const char *text) { ... QCoreApplication::translate ... })
# under a name that the text extraction does not know: its texts would never
# reach the catalogue, and the catalogue's "complete" would not be true.
# Run as: cmake -DSOURCES=<list file> -DROOT=<source dir>
#               -DKEYWORDS=<;-list of xgettext options> -P CheckTextKeywords.cmake
cmake_policy(SET CMP0057 NEW)
foreach(var SOURCES ROOT KEYWORDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckTextKeywords.cmake needs -D${var}=...")
  endif()
endforeach()

set(known)
foreach(option IN LISTS KEYWORDS)
  if(option MATCHES "^--keyword=([A-Za-z_0-9]+)")
    list(APPEND known "${CMAKE_MATCH_1}")
  endif()
endforeach()

file(STRINGS "${SOURCES}" files)
set(missing)
foreach(file IN LISTS files)
  if(file STREQUAL "")
    continue()
  endif()
  file(READ "${ROOT}/${file}" text)
  string(REGEX MATCHALL "QString [A-Za-z_0-9]+\\(const char \\*[A-Za-z_0-9]*\\)[^;{]*{[^}]*QCoreApplication::translate\\("
         helpers "${text}")
  foreach(helper IN LISTS helpers)
    string(REGEX REPLACE "^QString ([A-Za-z_0-9]+)\\(.*" "\\1" name "${helper}")
    if(NOT name IN_LIST known)
      list(APPEND missing "${file}: ${name}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " lines)
  message(FATAL_ERROR "These helpers translate texts that the extraction never sees; add them as "
                      "--keyword in ZEMO_XGETTEXT_OPTIONS (src/app/CMakeLists.txt):\n  ${lines}")
endif()
