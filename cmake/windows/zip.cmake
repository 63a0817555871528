# SPDX-License-Identifier: BSD-2-Clause
# Writes the Windows edition's zip, run as
#   cmake -DBUILD=<build> -DTOP=<folder name> -DZIP=<zip> -DREADME=<README.txt> -DLICENSE=<LICENSE>
#         -DSOURCE=<source tree> -P zip.cmake
# The games stripped, the licence, the README and the manual pages under
# TOP/, each entry 0644 or 0755 and dated at SOURCE_DATE_EPOCH or else at
# the last commit, in the order of their names, with no extra fields: the
# same build gives the same bytes in any folder, under any umask and clock.
set(stage ${BUILD}/zip-stage)
file(REMOVE_RECURSE ${stage})
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct OUTPUT_VARIABLE epoch
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
# strip dates each .exe it writes at SOURCE_DATE_EPOCH, and else now.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                        ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage}/${TOP} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${LICENSE} ${stage}/${TOP}/LICENSE.txt)
file(COPY_FILE ${README} ${stage}/${TOP}/README.txt)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
list(SORT entries)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${stage}/${entry} OR entry MATCHES "\\.exe$")
    file(CHMOD ${stage}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${stage}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  execute_process(COMMAND touch -h -d @${epoch} ${stage}/${entry} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
list(JOIN entries "\n" names)
file(WRITE ${BUILD}/zip-entries.txt "${names}\n")
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -q -9 ${ZIP} -@
                WORKING_DIRECTORY ${stage} INPUT_FILE ${BUILD}/zip-entries.txt COMMAND_ERROR_IS_FATAL ANY)
