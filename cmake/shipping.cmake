# SPDX-License-Identifier: BSD-2-Clause
#
# A build a distribution can ship: the same bytes from any directory, and
# hardened the way Debian hardens its programs.

# A flag the build was given already, in both CFLAGS and CXXFLAGS or in
# CPPFLAGS (dpkg-buildflags gives some of those below), is not given
# again: compile_flag_given(<out> <flag>) and link_flag_given(<out> <flag>)
# tell.
separate_arguments(given_c_flags UNIX_COMMAND "${CMAKE_C_FLAGS}")
separate_arguments(given_cxx_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
separate_arguments(given_link_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
function(compile_flag_given out flag)
  if(flag IN_LIST given_c_flags AND flag IN_LIST given_cxx_flags)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
function(link_flag_given out flag)
  string(REGEX REPLACE "^LINKER:" "-Wl," flag "${flag}")
  if(flag IN_LIST given_link_flags)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# CMake takes CFLAGS, CXXFLAGS and LDFLAGS from the environment when it
# first configures a build, but not CPPFLAGS, which dpkg-buildflags gives
# the fortified calls in; debhelper hands them in CFLAGS and CXXFLAGS too.
separate_arguments(ENVIRONMENT_CPPFLAGS UNIX_COMMAND "$ENV{CPPFLAGS}")
foreach(flag IN LISTS ENVIRONMENT_CPPFLAGS)
  compile_flag_given(given ${flag})
  if(NOT given)
    add_compile_options(${flag})
    list(APPEND given_c_flags ${flag})
    list(APPEND given_cxx_flags ${flag})
  endif()
endforeach()

# No absolute path of the trees in the objects: source file names and the
# debugging information's directories read relative to the tree. The build
# directory comes last, so that it wins when it lies inside the source
# directory.
foreach(map IN ITEMS ${PROJECT_SOURCE_DIR}=. ${PROJECT_BINARY_DIR}=.)
  compile_flag_given(given -ffile-prefix-map=${map})
  if(NOT given)
    add_compile_options(-ffile-prefix-map=${map})
  endif()
endforeach()

# A flag is given only to a toolchain that takes it, and the configuration
# names every one left out, so that a build on another system or with
# another toolchain says what hardening it lacks instead of failing or
# keeping quiet. add_taken_compile_options(<why> <flag>...) and
# add_taken_link_options(<why> <flag>...) add them to the whole build;
# taken_link_options(<out> <why> <flag>...) gives those a linker takes.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
function(add_taken_compile_options why)
  foreach(flag IN LISTS ARGN)
    compile_flag_given(given ${flag})
    if(given)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "HAVE${flag}" taken)
    check_cxx_compiler_flag(${flag} ${taken})
    if(${taken})
      add_compile_options(${flag})
    else()
      message(STATUS "Left out ${why}: the compiler does not take ${flag}")
    endif()
  endforeach()
endfunction()
function(taken_link_options out why)
  set(flags)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "HAVE_LINK${flag}" taken)
    check_linker_flag(CXX ${flag} ${taken})
    if(${taken})
      list(APPEND flags ${flag})
    else()
      message(STATUS "Left out ${why}: the linker does not take ${flag}")
    endif()
  endforeach()
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
function(add_taken_link_options why)
  set(wanted)
  foreach(flag IN LISTS ARGN)
    link_flag_given(given ${flag})
    if(NOT given)
      list(APPEND wanted ${flag})
    endif()
  endforeach()
  taken_link_options(flags "${why}" ${wanted})
  add_link_options(${flags})
endfunction()

# The hardening of dpkg-buildflags' hardening=+all, also where no flags are
# given: stack protector, fortified calls, position-independent programs,
# read-only relocations bound at start, and stack clash and control-flow
# protection where the target has them. The sanitized builds keep to their
# own checks, which fortified calls would take over.
option(HARDENING "Build with stack protector, fortified calls, PIE and full RELRO" ON)
if(HARDENING AND NOT (SANITIZE OR FUZZING))
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_taken_compile_options("hardening" -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  # Fortification works only in optimized code, and a level given by the
  # distribution stays as it is.
  if(NOT "$ENV{CPPFLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_taken_link_options("hardening" LINKER:-z,relro LINKER:-z,now)
endif()

# The C++ runtime linked in statically starts the programs faster (see
# bench/run); a distribution that links it as a shared library, as Debian
# does, turns this off.
option(STATIC_CXX_RUNTIME "Link the C++ runtime into the programs" ON)

# PROGRAM_LINK_OPTIONS, how the programs are linked where the linker takes
# it: what they do not call left out; shared libraries, the math library
# above all, loaded only into the programs that call them, as each costs
# start-up time in the loader; and the C++ runtime linked in.
taken_link_options(PROGRAM_LINK_OPTIONS "from the programs' link" LINKER:--gc-sections LINKER:--as-needed)
if(STATIC_CXX_RUNTIME)
  taken_link_options(runtime "the C++ runtime linked in" -static-libstdc++ -static-libgcc)
  list(APPEND PROGRAM_LINK_OPTIONS ${runtime})
endif()

# build/cflags.txt: how this build compiles and links a C program, one flag
# a line after "compile " or "link ", for the C programs that bench/run and
# the budget test measure the games against; and its objcopy, with which they
# measure copies without debugging information. The programs' own link
# options are those of the first program.
function(write_c_flags file)
  list(GET CONSOLE_PROGRAMS 0 program)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(c_flags UNIX_COMMAND "${CMAKE_C_FLAGS} ${CMAKE_C_FLAGS_${config}}")
  separate_arguments(link_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${config}}")
  get_directory_property(compile_options COMPILE_OPTIONS)
  if(CMAKE_POSITION_INDEPENDENT_CODE)
    list(APPEND compile_options ${CMAKE_C_COMPILE_OPTIONS_PIE})
    list(APPEND link_flags ${CMAKE_C_LINK_OPTIONS_PIE})
  endif()
  list(JOIN c_flags "\ncompile " c_flags)
  list(JOIN compile_options "\ncompile " compile_options)
  list(JOIN link_flags "\nlink " link_flags)
  file(GENERATE OUTPUT ${file} CONTENT "cc ${CMAKE_C_COMPILER}
objcopy ${CMAKE_OBJCOPY}
compile ${c_flags}
compile ${compile_options}
link ${link_flags}
link $<JOIN:$<TARGET_PROPERTY:${program},LINK_OPTIONS>,\nlink >
")
endfunction()
