# quorel_test_folder(<prefix> LIBS <targets...> [RESOURCES <TYPE NAME FILE>...])
# Every *Test.cpp in the calling folder becomes an executable <prefix>_<stem>, so a
# test file that does not build yet never holds back the others.
function(quorel_test_folder prefix)
  cmake_parse_arguments(F "" "" "LIBS;RESOURCES" ${ARGN})
  foreach(lib ${F_LIBS})
    if(NOT TARGET ${lib})
      return() # the library has no sources yet
    endif()
  endforeach()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    quorel_add_test(${prefix}_${stem} SOURCES ${src} LIBS ${F_LIBS})
    if(F_RESOURCES)
      quorel_embed_resources(${prefix}_${stem} ${F_RESOURCES})
    endif()
  endforeach()
endfunction()
