# The installation: one program folder (the prefix, /opt/kvq-backup by default) holding the
# program, its icon, the manual and the sounds, with a menu entry. The same rules make the update
# package's "PBestand" and, through CPack, the Debian package.
include(GNUInstallDirs)

install(TARGETS KVQBackUp kvq-backup RUNTIME DESTINATION . COMPONENT programma)
install(FILES ${PROJECT_SOURCE_DIR}/resources/pictogram/KVQBackUp.png DESTINATION . COMPONENT programma)
# Made by another step beside the program; an installation without it only lacks the manual.
install(FILES $<TARGET_FILE_DIR:KVQBackUp>/Handleiding.pdf DESTINATION . COMPONENT programma OPTIONAL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/geluiden/ DESTINATION geluiden COMPONENT programma
        FILES_MATCHING PATTERN "*.wav")
# The menu entry names the installed program, so it is written at install time and is no part of
# the update package (whose files are installed elsewhere first); so is the command line's link
# into PATH.
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstalleerMenu.cmake COMPONENT menu)

# The update package: the updater beside "PBestand", which holds the program files as the
# install step lays them out.
set(KVQ_UPDATEPAKKET ${CMAKE_BINARY_DIR}/KVQUpdate)
add_custom_target(updatepakket
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KVQ_UPDATEPAKKET}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${KVQ_UPDATEPAKKET}/PBestand
          --component programma
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:KVQBackUpUpdate> ${KVQ_UPDATEPAKKET}/
  DEPENDS KVQBackUp kvq-backup KVQBackUpUpdate
  COMMENT "Updatepakket in ${KVQ_UPDATEPAKKET}"
  VERBATIM)

# cpack -G DEB: the same installation under /opt/kvq-backup, with the menu entry linked into the
# system's menu and the libraries it needs declared by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME kvq-backup)
set(CPACK_PACKAGE_VENDOR "KVQ Halvik B.V.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KVQ Back-up, back-upprogramma met Nederlandse bediening")
# Always /opt/kvq-backup, whatever prefix this build was configured with.
set(CPACK_INSTALL_PREFIX /opt/kvq-backup)
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/kvq-backup)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL programma menu)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KVQ Halvik B.V. <info@kvqhalvik.nl>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Planned backups need the cron service; shortcuts go to the folder xdg-user-dir names.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cron, xdg-user-dirs")
include(CPack)
