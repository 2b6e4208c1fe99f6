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

# kvq-backup in PATH: the Debian package links it from /usr/bin; the installation into the
# standard program folder links it from /usr/local/bin where that may be written (as root). Other
# prefixes (a trial, a test) leave the system's folders alone.
set(opdrachtregel "${CMAKE_INSTALL_PREFIX}/kvq-backup")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  set(link "$ENV{DESTDIR}/usr/bin/kvq-backup")
elseif(IS_DIRECTORY /usr/local/bin AND "${CMAKE_INSTALL_PREFIX}" STREQUAL "/opt/kvq-backup")
  set(link "/usr/local/bin/kvq-backup")
  execute_process(COMMAND test -w /usr/local/bin RESULT_VARIABLE schrijfbaar)
  if(NOT schrijfbaar EQUAL 0)
    message(STATUS "Not linked into PATH (/usr/local/bin is not writable): ${opdrachtregel}")
    unset(link)
  endif()
endif()
if(DEFINED link)
  get_filename_component(linkmap "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${linkmap}")
  file(REMOVE "${link}")
  message(STATUS "Installing: ${link} -> ${opdrachtregel}")
  file(CREATE_LINK "${opdrachtregel}" "${link}" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
endif()
