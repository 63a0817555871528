# SPDX-License-Identifier: BSD-2-Clause
# Run by `cmake --install` (and cpack): each desktop entry of `entries`,
# made in `entries_dir`, installed with its game's path under this
# install's prefix, which is known only now.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE prefix)
cmake_path(ABSOLUTE_PATH games_dir BASE_DIRECTORY "${prefix}" NORMALIZE OUTPUT_VARIABLE GAMES_PATH)
foreach(entry IN LISTS entries)
  configure_file("${entries_dir}/${entry}.in" "${entries_dir}/installed/${entry}" @ONLY)
  file(INSTALL DESTINATION "${prefix}/${applications_dir}" TYPE FILE FILES "${entries_dir}/installed/${entry}")
endforeach()
