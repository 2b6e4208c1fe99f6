# Writes the menu entry of the installed program into the prefix; a staged install (DESTDIR, as
# CPack makes one for the Debian package) also places it where the desktop's menu looks.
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
foreach(map "${CMAKE_INSTALL_PREFIX}/share/applications" "/usr/share/applications")
  if(map STREQUAL "/usr/share/applications" AND "$ENV{DESTDIR}" STREQUAL "")
    continue()
  endif()
  set(bestand "$ENV{DESTDIR}${map}/kvq-backup.desktop")
  message(STATUS "Installing: ${bestand}")
  file(WRITE "${bestand}" "${inhoud}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bestand}")
endforeach()
