# SPDX-License-Identifier: BSD-2-Clause
# What the build and its tools know of each program of CONSOLE_PROGRAMS: its
# folder, and there the facts of program.json (see "Adding a game" in
# README.md).

# Reads one fact of a program: program_fact(<out> <program> <key>...
# [DEFAULT <value>]); without a default, a missing fact is an error.
function(program_fact out program)
  cmake_parse_arguments(PARSE_ARGV 2 fact "" "DEFAULT" "")
  file(READ ${PROJECT_SOURCE_DIR}/${program}/program.json facts)
  string(JSON value ERROR_VARIABLE missing GET "${facts}" ${fact_UNPARSED_ARGUMENTS})
  if(missing AND DEFINED fact_DEFAULT)
    set(value "${fact_DEFAULT}")
  elseif(missing)
    message(FATAL_ERROR "${program}/program.json: ${missing}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The line about a program: the NAME line of its manual page,
# <program>/<program>.6, after its "\-", as the web start page shows it too.
function(program_summary out program)
  set(page ${PROJECT_SOURCE_DIR}/${program}/${program}.6)
  file(STRINGS ${page} lines)
  list(FIND lines ".SH NAME" at)
  math(EXPR at "${at} + 1")
  set(name "")
  if(at GREATER 0)
    list(GET lines ${at} name)
  endif()
  string(FIND "${name}" "\\-" dash)
  if(dash EQUAL -1)
    message(FATAL_ERROR "${page}: no \"<name> \\- <line>\" after .SH NAME")
  endif()
  math(EXPR dash "${dash} + 2")
  string(SUBSTRING "${name}" ${dash} -1 summary)
  string(STRIP "${summary}" summary)
  set(${out} "${summary}" PARENT_SCOPE)
endfunction()

# A text as a C++ string literal.
function(cxx_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The table of every program for the tests that run them in-process: its
# name, its main block (<program>::Play, by the suite's convention) and its
# campaign.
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
    string(JSON last LENGTH "${rounds}")
    math(EXPR last "${last} - 1")
    string(APPEND campaign "{")
    foreach(i RANGE ${last})
      string(JSON round GET "${rounds}" ${i})
      cxx_literal(round "${round}")
      string(APPEND campaign "${round}, ")
    endforeach()
    program_fact(count ${program} campaign count)
    program_fact(clock ${program} campaign clock DEFAULT "12:34:56.78")
    string(APPEND campaign "}, ${count}, \"${clock}\"")
    string(APPEND entries "      {\"${program}\", ${program}::Play, {${campaign}}},\n")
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
