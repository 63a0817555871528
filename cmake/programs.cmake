# SPDX-License-Identifier: BSD-2-Clause
# What the build and its tools know of each program of CONSOLE_PROGRAMS: its
# folder, and there its record, program.json. The record's "module" (the
# number of the program's stop locations, 1 to 65535 and no other
# program's), "summary" (the line about the game: its manual page's NAME
# line, the start page's and the package description's) and "help" (the
# sentence --help writes) are the program's own; its other facts are those
# the tests play it by.

# Reads one fact of a program: program_fact(<out> <program> <key>...
# [DEFAULT <value>]); without a default, a missing fact is an error. A
# changed record configures the build anew.
function(program_fact out program)
  cmake_parse_arguments(PARSE_ARGV 2 fact "" "DEFAULT" "")
  set(record ${PROJECT_SOURCE_DIR}/${program}/program.json)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${record})
  file(READ ${record} facts)
  string(JSON value ERROR_VARIABLE missing GET "${facts}" ${fact_UNPARSED_ARGUMENTS})
  if(missing AND DEFINED fact_DEFAULT)
    set(value "${fact_DEFAULT}")
  elseif(missing)
    message(FATAL_ERROR "${program}/program.json: ${missing}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Two programs with one module number would give stop locations that name
# either; the build stops at the second.
function(check_program_modules)
  foreach(program IN LISTS CONSOLE_PROGRAMS)
    program_fact(module ${program} module)
    if(NOT module MATCHES "^[1-9][0-9]*$" OR module GREATER 65535)
      message(FATAL_ERROR "${program}/program.json: the module is ${module}, not a whole number from 1 to 65535")
    endif()
    if(DEFINED owner_${module})
      message(FATAL_ERROR "${owner_${module}}/program.json and ${program}/program.json both give module ${module}")
    endif()
    set(owner_${module} ${program})
  endforeach()
endfunction()
check_program_modules()

# A module number as the stop location writes it: four hexadecimal digits.
function(module_digits out module)
  math(EXPR digits "${module}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "000" digits "${digits}")
  string(TOUPPER "${digits}" digits)
  string(LENGTH "${digits}" length)
  math(EXPR from "${length} - 4")
  string(SUBSTRING "${digits}" ${from} 4 digits)
  set(${out} ${digits} PARENT_SCOPE)
endfunction()

# A text as it stands in a manual page's running text.
function(roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The SEE ALSO list of a manual page: the suite's page and every game's,
# in alphabetical order, but for the page's own.
function(see_also out page)
  set(pages consolegames ${CONSOLE_PROGRAMS})
  list(REMOVE_ITEM pages ${page})
  list(SORT pages)
  list(TRANSFORM pages REPLACE "(.+)" ".BR \\1 (6)")
  list(JOIN pages ",\n" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A text as a C++ string literal.
function(cxx_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# A JSON array of texts as a C++ braced list of string literals.
function(cxx_literal_list out array)
  string(JSON count LENGTH "${array}")
  set(list "{")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON text GET "${array}" ${i})
      cxx_literal(text "${text}")
      string(APPEND list "${text}, ")
    endforeach()
  endif()
  set(${out} "${list}}" PARENT_SCOPE)
endfunction()

# A fact that is a text or null, as a C++ std::optional<std::string_view>.
function(program_optional_text out program key)
  file(READ ${PROJECT_SOURCE_DIR}/${program}/program.json facts)
  string(JSON type ERROR_VARIABLE missing TYPE "${facts}" ${key})
  if(type STREQUAL "NULL")
    set(${out} "std::nullopt" PARENT_SCOPE)
  else()
    program_fact(value ${program} ${key})
    cxx_literal(value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
  endif()
endfunction()

# The table of every program for the tests that run them in-process: its
# name, its main block (<program>::Play, by the suite's convention), its
# campaign and the answers the end-to-end tests play it by.
function(write_program_table file)
  set(declarations "")
  set(entries "")
  foreach(program IN LISTS CONSOLE_PROGRAMS)
    string(APPEND declarations "namespace ${program} { void Play(console::Console&, console::Chance&); }\n")
    set(campaign "")
    foreach(key start between end marker)
      program_fact(value ${program} campaign ${key})
      cxx_literal(value "${value}")
      string(APPEND campaign "${value}, ")
    endforeach()
    program_fact(rounds ${program} campaign rounds)
    cxx_literal_list(rounds "${rounds}")
    program_fact(count ${program} campaign count)
    program_fact(clock ${program} campaign clock DEFAULT "12:34:56.78")
    string(APPEND campaign "${rounds}, ${count}, \"${clock}\"")
    program_optional_text(answers ${program} to_a_number)
    foreach(key again chatty)
      program_fact(value ${program} ${key})
      cxx_literal(value "${value}")
      string(APPEND answers ", ${value}")
    endforeach()
    string(APPEND entries "      {\"${program}\", ${program}::Play, {${campaign}}, {${answers}}},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT [[
// Made by the build from CONSOLE_PROGRAMS and each <program>/program.json.
#include "tests/support/programs.h"

@declarations@
namespace programs {

const std::vector<Entry>& All() {
  static const std::vector<Entry> all = {
@entries@  };
  return all;
}

}  // namespace programs
]])
endfunction()

# build/programs.txt: a line for each program, its name, its executable and
# its folder, separated by tabs; ./play and bench/run read it.
function(write_program_manifest)
  set(lines "")
  foreach(program IN LISTS CONSOLE_PROGRAMS)
    string(APPEND lines "${program}\t$<TARGET_FILE:${program}>\t${PROJECT_SOURCE_DIR}/${program}\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/programs.txt CONTENT "${lines}")
endfunction()
