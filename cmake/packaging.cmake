# SPDX-License-Identifier: BSD-2-Clause
# `cpack -G DEB` in the build directory makes a Debian package of the suite:
# the games in /usr/games, their pages in /usr/share/man/man6.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Console Games Developers <consolegames@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small text games for the console")
# The description names every game with the line about it from its record,
# in lines of at most 72 characters.
set(games "")
foreach(program IN LISTS CONSOLE_PROGRAMS)
  program_fact(summary ${program} summary)
  list(APPEND games "${program} (${summary})")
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
# Folders made by an install or the package take 0755, not what the umask
# leaves (0775 under the common 002).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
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

# Manual pages and changelogs are kept compressed.
find_program(GZIP gzip REQUIRED)
configure_file(cmake/cpack_debian_docs.cmake.in cpack_debian_docs.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/cpack_debian_docs.cmake)

# The release tarball, `cmake --build build --target dist`: the tracked files
# of HEAD under consolegames-<version>/, debian/ included (debian/README.source
# says why). It is the one recipe of the release: tests/debian/check and
# debian/README.source take their tarball from this target too. Its entries
# are 0644 and 0755, owned by root, and dated at the commit, whatever the
# umask of whoever makes it, and gzip stores no name or time. The files
# are the commit's blobs as they are, whatever core.autocrlf, core.eol and
# the user's or the system's attributes files say (the tree's .gitattributes
# turns every conversion off): the same commit gives the same bytes. Only
# a clone's own .git/info/attributes, which outranks the tree's, could
# still convert them. CPack's own source package
# would take in whatever lies in the tree, build directories too, so its
# configuration goes where no package_source target finds it.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceConfig.unused)

include(CPack)

# The Windows edition's release, `cmake --build build-windows --target dist`:
# consolegames-<version>-windows-x86_64.zip, the six .exe, the licence, a
# README for Windows players and the manual pages as HTML
# (cmake/windows/zip.cmake).
if(WIN32)
  set(games_list "")
  foreach(program IN LISTS CONSOLE_PROGRAMS)
    program_fact(summary ${program} summary)
    string(APPEND games_list "    ${program}: ${summary}\n")
  endforeach()
  string(STRIP "${games_list}" GAMES_LIST)
  set(GAMES_LIST "    ${GAMES_LIST}")
  configure_file(cmake/windows/README.txt.in README.txt @ONLY)
  find_program(ZIP zip REQUIRED)
  set(top ${PROJECT_NAME}-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DTOP=${top} -DZIP=${PROJECT_BINARY_DIR}/${top}.zip
            -DREADME=${PROJECT_BINARY_DIR}/README.txt -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            -DSOURCE=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/windows/zip.cmake
    COMMENT "Writing ${top}.zip"
    VERBATIM)
  list(TRANSFORM CONSOLE_PROGRAMS APPEND _manpage OUTPUT_VARIABLE pages)
  add_dependencies(dist ${CONSOLE_PROGRAMS} ${pages} consolegames_manpage)
  return()
endif()

find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  set(tarball ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz)
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E env GIT_ATTR_NOSYSTEM=1
            ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} -c tar.umask=0022 -c "tar.tar.gz.command=${GZIP} -cn9"
            -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null
            archive --format=tar.gz --prefix=${PROJECT_NAME}-${PROJECT_VERSION}/
            -o ${PROJECT_BINARY_DIR}/${tarball} HEAD
    COMMENT "Writing ${tarball} from the tracked files of HEAD"
    VERBATIM)
endif()
