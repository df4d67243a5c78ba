# quincunx_layer(<target> FOLDER <folder> [HEADERS <header>...]
#                [SOURCES <file>... | EXCLUDE <file>...] [LINKS <target>...])
#
# One layer of the program as a static library of src/<folder>: the named
# SOURCES, or every .cpp of the folder but the EXCLUDEd ones. Its interface
# HEADERS are linked into a directory of its own under the build tree, which
# is the only include directory it publishes, so a layer sees the headers of
# the layers it LINKS (and theirs, in turn) and no others. Headers private to
# a folder are included by their bare name from the folder's own sources.
function(quincunx_layer target)
  cmake_parse_arguments(L "" "FOLDER" "HEADERS;SOURCES;EXCLUDE;LINKS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${L_FOLDER})
  if(L_SOURCES)
    list(TRANSFORM L_SOURCES PREPEND ${dir}/)
  else()
    file(GLOB L_SOURCES CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(x ${L_EXCLUDE})
      list(REMOVE_ITEM L_SOURCES ${dir}/${x})
    endforeach()
  endif()
  set(include ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${include}/${L_FOLDER})
  foreach(h ${L_HEADERS})
    file(CREATE_LINK ${dir}/${h} ${include}/${L_FOLDER}/${h} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${L_SOURCES})
  target_include_directories(${target} PUBLIC ${include})
  target_link_libraries(${target} PUBLIC ${L_LINKS})
endfunction()
