# Writes the menu entry of the installed program into the prefix; a staged install (DESTDIR, as
# CPack makes one for the Debian package) places it where the desktop's menu looks instead.
set(programma "${CMAKE_INSTALL_PREFIX}/KVQBackUp")
set(inhoud "[Desktop Entry]
Type=Application
Version=1.0
Name=KVQ Back-up
Comment=Back-ups maken en terugzetten
Exec=\"${programma}\"
Icon=${CMAKE_INSTALL_PREFIX}/KVQBackUp.png
Terminal=false
Categories=Utility;Archiving;
")
if("$ENV{DESTDIR}" STREQUAL "")
  set(bestand "${CMAKE_INSTALL_PREFIX}/share/applications/kvq-backup.desktop")
else()
  set(bestand "$ENV{DESTDIR}/usr/share/applications/kvq-backup.desktop")
endif()
message(STATUS "Installing: ${bestand}")
file(WRITE "${bestand}" "${inhoud}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bestand}")
