# What cmake --install lays out: libqel with its headers in their folders below include/qel, the stand-in native SDK
# library beside libqel (which loads it from there), the programs, the starter of qel-content new below share/qel,
# and the CMake package QelEngine, whose target Qel::qel gameplay code links against.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QelEngine)

install(TARGETS qel EXPORT QelEngineTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qel)
install(DIRECTORY src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qel FILES_MATCHING PATTERN "*.h")
install(TARGETS zarncore LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS qel-launcher qel-content RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${QEL_STARTER} DESTINATION ${CMAKE_INSTALL_DATADIR}/qel)

install(EXPORT QelEngineTargets NAMESPACE Qel:: DESTINATION ${QEL_PACKAGE_DIR})
configure_package_config_file(cmake/QelEngineConfig.cmake.in ${PROJECT_BINARY_DIR}/QelEngineConfig.cmake
    INSTALL_DESTINATION ${QEL_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QelEngineConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QelEngineConfig.cmake ${PROJECT_BINARY_DIR}/QelEngineConfigVersion.cmake
    DESTINATION ${QEL_PACKAGE_DIR})
