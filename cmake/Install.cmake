# Installs the two libraries, the header, a CMake package and a pkg-config file.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ZrISPControl)

install(TARGETS ZrISPControl EXPORT ZrISPControl INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS ZezedEvodizo)
install(FILES include/ZrISPControl.h TYPE INCLUDE)

install(EXPORT ZrISPControl NAMESPACE ZrISPControl:: FILE ZrISPControlConfig.cmake
        DESTINATION ${package_dir})
write_basic_package_version_file(ZrISPControlConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZrISPControlConfigVersion.cmake DESTINATION ${package_dir})

# Relative to the file itself, so that it holds for any prefix given at install time.
file(RELATIVE_PATH pc_to_include ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/ZrISPControl.pc.in ZrISPControl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ZrISPControl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
