# SPDX-License-Identifier: BSD-2-Clause
# write_transcript_cases(<file>): the made-up transcripts of
# tests/transcript_cases.json and how they read, as the C++ table
# FormatCases() (tests/transcript_cases.h) for the test of the C++ reader.
function(write_transcript_cases file)
  set(json ${PROJECT_SOURCE_DIR}/tests/transcript_cases.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json})
  file(READ ${json} cases)
  string(JSON last LENGTH "${cases}" cases)
  math(EXPR last "${last} - 1")
  set(entries "")
  foreach(i RANGE ${last})
    string(JSON one GET "${cases}" cases ${i})
    set(entry "")
    foreach(key name transcript)
      string(JSON value GET "${one}" ${key})
      cxx_literal(value "${value}")
      string(APPEND entry "${value}, ")
    endforeach()
    string(JSON error ERROR_VARIABLE no_error_key GET "${one}" error)
    if(no_error_key)
      foreach(key comments wanted readings)
        string(JSON list GET "${one}" ${key})
        cxx_literal_list(list "${list}")
        string(APPEND entry "${list}, ")
      endforeach()
      string(JSON code GET "${one}" exit)
      string(APPEND entry "${code}, ")
      foreach(key input output)
        string(JSON value GET "${one}" ${key})
        cxx_literal(value "${value}")
        string(APPEND entry "${value}, ")
      endforeach()
      string(APPEND entries "      {${entry}false},\n")
    else()
      string(APPEND entries "      {${entry}{}, {}, {}, 0, \"\", \"\", true},\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT [[
// Made by the build from tests/transcript_cases.json.
#include "tests/transcript_cases.h"

const std::vector<FormatCase>& FormatCases() {
  static const std::vector<FormatCase> cases = {
@entries@  };
  return cases;
}
]])
endfunction()
