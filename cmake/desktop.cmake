# SPDX-License-Identifier: BSD-2-Clause
# The games in a desktop's menu and software centre: a desktop entry for
# each, made from its record and started in a terminal; the suite's icon,
# web/site/icon.svg, as it is and as the PNG sizes menus look for, rendered
# by rsvg-convert; and one AppStream file for the suite, naming every
# entry and game.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(APP_ID org.example.${PROJECT_NAME})
set(icon ${PROJECT_SOURCE_DIR}/web/site/icon.svg)
set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# A JSON array of texts as a CMake list.
function(json_list out array)
  set(list "")
  string(JSON count LENGTH "${array}")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON text GET "${array}" ${i})
      list(APPEND list "${text}")
    endforeach()
  endif()
  set(${out} "${list}" PARENT_SCOPE)
endfunction()

# A text for XML's character data.
function(xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The record's summary begins the entry's comment with a capital, as a
# menu's tooltip does. The entry starts the game by its path, whatever the
# search path holds; the install fills it in, as the prefix is known only
# then (cmake/desktop/install_entries.cmake).
set(GAMES_PATH @GAMES_PATH@)
set(entries "")
set(games "")
set(launchables "")
set(binaries "")
foreach(name IN LISTS CONSOLE_PROGRAMS)
  program_fact(summary ${name} summary)
  string(SUBSTRING "${summary}" 0 1 first)
  string(SUBSTRING "${summary}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(comment "${first}${rest}")
  foreach(list IN ITEMS categories keywords)
    program_fact(${list} ${name} ${list})
    json_list(${list} "${${list}}")
    list(JOIN ${list} ";" ${list})
    string(APPEND ${list} ";")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/desktop/game.desktop.in
                 ${PROJECT_BINARY_DIR}/desktop/${APP_ID}.${name}.desktop.in @ONLY)
  list(APPEND entries ${APP_ID}.${name}.desktop)
  xml_text(summary "${summary}")
  string(APPEND games "      <li>${name}: ${summary}</li>\n")
  string(APPEND launchables "  <launchable type=\"desktop-id\">${APP_ID}.${name}.desktop</launchable>\n")
  string(APPEND binaries "    <binary>${name}</binary>\n")
endforeach()

install(CODE "set(entries_dir [[${PROJECT_BINARY_DIR}/desktop]])
set(entries [[${entries}]])
set(games_dir [[${INSTALL_GAMESDIR}]])
set(applications_dir [[${CMAKE_INSTALL_DATADIR}/applications]])")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/desktop/install_entries.cmake)

# The release's date from its entry in NEWS, "<name> <version> (<date>)".
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS release LIMIT_COUNT 1)
if(NOT release MATCHES "^${PROJECT_NAME} ${PROJECT_VERSION} \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
  message(FATAL_ERROR "NEWS: the first line is not \"${PROJECT_NAME} ${PROJECT_VERSION} (<date>)\": ${release}")
endif()
set(RELEASE_DATE ${CMAKE_MATCH_1})
set(metainfo ${PROJECT_BINARY_DIR}/desktop/${APP_ID}.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
configure_file(${PROJECT_SOURCE_DIR}/cmake/desktop/consolegames.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${icon} DESTINATION ${icon_dir}/scalable/apps RENAME ${PROJECT_NAME}.svg)
set(pngs "")
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${PROJECT_NAME}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon}
    DEPENDS ${icon}
    COMMENT "Rendering the icon at ${size}x${size}"
    VERBATIM)
  list(APPEND pngs ${png})
  install(FILES ${png} DESTINATION ${icon_dir}/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${pngs})
