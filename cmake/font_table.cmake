# What the graphs layer builds with: the 8 x 8 font table, made at build time
# from a Debian console font by a small host tool.
# Included from the top CMakeLists.txt after quincunx_graphs is defined.

set(QUINCUNX_FONT "/usr/share/consolefonts/Lat15-VGA8.psf.gz" CACHE FILEPATH
    "PSF console font of 8 x 8 glyphs (with a Unicode table) for the graphs' text")
if(NOT EXISTS "${QUINCUNX_FONT}")
  message(FATAL_ERROR
    "The graphs' console font ${QUINCUNX_FONT} was not found. Install the Debian package "
    "console-setup-linux (scripts/setup.sh does), or set QUINCUNX_FONT to a PSF font of "
    "8 x 8 glyphs that has a Unicode table.")
endif()

find_package(ZLIB REQUIRED)

add_executable(quincunx_font_tool ${CMAKE_SOURCE_DIR}/tools/font_table.cpp
                                  ${CMAKE_SOURCE_DIR}/src/platform/cp865.cpp)
target_include_directories(quincunx_font_tool PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(quincunx_font_tool PRIVATE ZLIB::ZLIB)

set(QUINCUNX_FONT_TABLE ${CMAKE_BINARY_DIR}/generated/graph_font.cpp)
add_custom_command(
  OUTPUT ${QUINCUNX_FONT_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND quincunx_font_tool ${QUINCUNX_FONT} ${QUINCUNX_FONT_TABLE}
  DEPENDS quincunx_font_tool ${QUINCUNX_FONT}
  COMMENT "Converting the console font ${QUINCUNX_FONT} into the graphs' font table"
  VERBATIM)

target_sources(quincunx_graphs PRIVATE ${QUINCUNX_FONT_TABLE})
