# The installed library as a package of its ecosystem: talvek.pc for
# pkg-config and talvekConfig.cmake (with its version file and the imported
# targets) for find_package. Both are relocatable: they find the prefix from
# their own place, so an installation under another prefix (cmake --install
# --prefix, a staging folder) works as well.
include(CMakePackageConfigHelpers)

set(TALVEK_CMAKE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/talvek" CACHE STRING
    "Install folder of the CMake package, relative to the install prefix")
set(TALVEK_PKGCONFIG_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig" CACHE STRING
    "Install folder of talvek.pc, relative to the install prefix")

# talvek.pc: the prefix relative to the file's folder (${pcfiledir}).
if(IS_ABSOLUTE "${TALVEK_PKGCONFIG_INSTALL_DIR}")
  set(TALVEK_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _up "/root/${TALVEK_PKGCONFIG_INSTALL_DIR}" "/root")
  string(REGEX REPLACE "/$" "" _up "${_up}")
  set(TALVEK_PC_PREFIX "\${pcfiledir}/${_up}")
endif()
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(TALVEK_PC_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(TALVEK_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
# What a static link needs besides the packages of Requires.private: the
# C++ runtime (the library is C++ inside), threads and dlopen.
set(TALVEK_PC_LIBS_PRIVATE "-pthread")
foreach(_lib ${TALVEK_CXX_RUNTIME} ${CMAKE_DL_LIBS})
  string(APPEND TALVEK_PC_LIBS_PRIVATE " -l${_lib}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/talvek.pc.in ${PROJECT_BINARY_DIR}/talvek.pc @ONLY)
# talvek-static.pc names the archive itself: "-ltalvek" of talvek.pc takes
# the shared library wherever both are installed, even with --static.
configure_file(${CMAKE_CURRENT_LIST_DIR}/talvek-static.pc.in ${PROJECT_BINARY_DIR}/talvek-static.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/talvek.pc ${PROJECT_BINARY_DIR}/talvek-static.pc
  DESTINATION ${TALVEK_PKGCONFIG_INSTALL_DIR})

# The CMake package: the targets talvek::talvek_shared and
# talvek::talvek_static, and talvek::talvek for the one of them chosen.
install(EXPORT talvekTargets NAMESPACE talvek:: DESTINATION ${TALVEK_CMAKE_INSTALL_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/talvekConfig.cmake.in
  ${PROJECT_BINARY_DIR}/talvekConfig.cmake
  INSTALL_DESTINATION ${TALVEK_CMAKE_INSTALL_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/talvekConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/talvekConfig.cmake ${PROJECT_BINARY_DIR}/talvekConfigVersion.cmake
  DESTINATION ${TALVEK_CMAKE_INSTALL_DIR})
