# The build tree's data folder (TALVEK_BUILD_DATA_DIR, read by a library
# that runs from its build tree): links to the committed files of the source
# tree's data/, and to the map files that tools/make_mapdata.py generates
# from the installed GSHHG packages (shorelines and rivers of the
# intermediate, high and full resolutions). A resolution whose package is
# not installed is left out; its keys then give warning 36 with the path.
set(_src "${PROJECT_SOURCE_DIR}/data")
set(_dst "${TALVEK_BUILD_DATA_DIR}")
file(MAKE_DIRECTORY "${_dst}/map")
file(GLOB _entries RELATIVE "${_src}" CONFIGURE_DEPENDS "${_src}/*")
foreach(_e IN LISTS _entries)
  if(NOT _e STREQUAL "map")
    file(CREATE_LINK "${_src}/${_e}" "${_dst}/${_e}" SYMBOLIC)
  endif()
endforeach()
file(GLOB _maps RELATIVE "${_src}/map" CONFIGURE_DEPENDS "${_src}/map/*")
foreach(_m IN LISTS _maps)
  file(CREATE_LINK "${_src}/map/${_m}" "${_dst}/map/${_m}" SYMBOLIC)
endforeach()

# The generated files are made once for the build trees of the presets
# (build/<preset>/ of the source tree share build/mapdata/); another build
# tree keeps its own.
get_filename_component(_parent "${PROJECT_BINARY_DIR}" DIRECTORY)
if(_parent STREQUAL "${PROJECT_SOURCE_DIR}/build")
  set(_cache "${_parent}/mapdata")
else()
  set(_cache "${PROJECT_BINARY_DIR}/mapdata")
endif()
set(TALVEK_MAP_CACHE "${_cache}" CACHE PATH "Folder of the map files generated from the GSHHG packages")
file(MAKE_DIRECTORY "${TALVEK_MAP_CACHE}")

# Runs at every build: the generator keeps files newer than their package
# and itself, so a build after the first costs a fraction of a second, and a
# package installed later is taken up by the next build.
if(NOT TALVEK_FUZZ)
  add_custom_target(talvek_data ALL
    COMMAND /usr/bin/python3 "${PROJECT_SOURCE_DIR}/tools/make_mapdata.py" --out "${TALVEK_MAP_CACHE}"
            --link "${_dst}/map" --resolutions i,h,f
    COMMENT "Map data of the installed GSHHG packages"
    VERBATIM)
endif()

install(DIRECTORY "${TALVEK_MAP_CACHE}/" DESTINATION "${TALVEK_DATA_INSTALL_DIR}/map" COMPONENT data
  FILES_MATCHING REGEX "/(gshhs|wdb_rivers)_[ihf]\\.b$")
