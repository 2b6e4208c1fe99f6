# Build step of Handleiding.pdf (handleiding/CMakeLists.txt): fresh pictures of the windows from
# this build; when they cannot be taken, the committed ones, with a warning. The marker file tells
# the manual's test which of the two the PDF holds.
file(REMOVE_RECURSE ${AFBEELDINGEN})
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${SCHERMAFDRUKKEN} ${AFBEELDINGEN}
  RESULT_VARIABLE gelukt)
if(gelukt EQUAL 0)
  file(WRITE ${AFBEELDINGEN}/herkomst.txt "dit build\n")
else()
  message(WARNING "De schermafdrukken konden niet worden gemaakt (${gelukt}); de handleiding gebruikt "
    "de afbeeldingen uit de repository.")
  file(REMOVE_RECURSE ${AFBEELDINGEN})
  file(COPY ${VASTE_AFBEELDINGEN}/ DESTINATION ${AFBEELDINGEN})
  file(WRITE ${AFBEELDINGEN}/herkomst.txt "repository\n")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${MAAKPDF} ${BRON} ${AFBEELDINGEN} ${UIT} ${VERSIE}
  RESULT_VARIABLE gelukt)
if(NOT gelukt EQUAL 0)
  message(FATAL_ERROR "Handleiding.pdf kon niet worden gemaakt.")
endif()
