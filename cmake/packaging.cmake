# `cpack -G DEB` in the build directory makes a Debian package of the suite:
# the games in /usr/games, their pages in /usr/share/man/man6.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Console Games Developers <consolegames@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small text games for the console")
# The description names every game with its line from program.json, in
# lines of at most 72 characters.
set(games "")
foreach(program IN LISTS CONSOLE_PROGRAMS)
  program_fact(about ${program} about)
  list(APPEND games "${program} (${about})")
endforeach()
list(POP_BACK games last)
list(JOIN games ", " games)
string(REPLACE " " ";" words "Games of chance and skill and a number drill, played by typing answers \
to questions at a text terminal, line by line: ${games} and ${last}.")
set(CPACK_PACKAGE_DESCRIPTION "")
set(line "")
foreach(word IN LISTS words)
  string(LENGTH "${line} ${word}" length)
  if(line STREQUAL "")
    set(line "${word}")
  elseif(length GREATER 72)
    string(APPEND CPACK_PACKAGE_DESCRIPTION "${line}\n")
    set(line "${word}")
  else()
    string(APPEND line " ${word}")
  endif()
endforeach()
string(APPEND CPACK_PACKAGE_DESCRIPTION "${line}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C++ runtime is linked in statically, so the C library is all that the
# games need; dpkg-shlibdeps finds the version they were linked against.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
endif()

include(CPack)
