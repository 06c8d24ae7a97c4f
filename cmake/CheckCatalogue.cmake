# Extracts the program's texts from the sources the way the zemo_pot target
# does and checks a catalogue against them with msgcmp:
#   MODE=template    every source text is in the template (data/locale/zemovt.pot)
#   MODE=translated  every source text has a translation, none of them fuzzy
# Run as: cmake -DMODE=... -DXGETTEXT=... -DMSGCMP=... -DSOURCES=<list file>
#               -DROOT=<source dir> -DCATALOGUE=<.po/.pot> -DOUT=<scratch .pot>
#               -DKEYWORDS=<;-list of xgettext options> -P CheckCatalogue.cmake
foreach(var MODE XGETTEXT MSGCMP SOURCES ROOT CATALOGUE OUT KEYWORDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckCatalogue.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(
  COMMAND ${XGETTEXT} ${KEYWORDS} -o "${OUT}" -f "${SOURCES}"
  WORKING_DIRECTORY "${ROOT}"
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "xgettext failed:\n${errors}")
endif()

if(MODE STREQUAL "template")
  set(options --use-untranslated --use-fuzzy)
elseif(MODE STREQUAL "translated")
  set(options)
else()
  message(FATAL_ERROR "MODE is template or translated, not ${MODE}")
endif()
execute_process(
  COMMAND ${MSGCMP} ${options} "${CATALOGUE}" "${OUT}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  if(MODE STREQUAL "template")
    message(FATAL_ERROR "Texts of the sources are missing from ${CATALOGUE}; "
                        "refresh it with: cmake --build <build dir> --target zemo_pot\n${output}${errors}")
  else()
    message(FATAL_ERROR "Texts of the sources have no (or only a fuzzy) translation in ${CATALOGUE}:\n${output}${errors}")
  endif()
endif()
