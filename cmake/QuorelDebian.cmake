# Debian packages of what `cmake --install` puts in place, one for each install component
# (cmake/QuorelInstall.cmake):
#
#   libquorel<soversion>   runtime    the shared platform and its JPEG package
#   quorel-packages        packages   the component packages Quorel5, QuorelD3, Quorel3B
#   quorel                 tools      the command-line tool and the designer
#   libquorel-dev          dev        headers, static libraries, CMake package, pkg-config files
#
# `scripts/package` makes them into build/packages/. dpkg-shlibdeps names the system
# libraries each binary needs by their Debian packages; the packages of this project are
# named here, at the exact version, since 0.x releases change their interface. The first
# line of each description is its synopsis.
if(NOT COMMAND _quorel_visit OR NOT TARGET quorel_platform)
  return()
endif()

set(QUOREL_DEB_RUNTIME "libquorel${QUOREL_SOVERSION}")
set(_quorel_deb_same "(= ${PROJECT_VERSION}-1)")

# The Debian development packages of the outside libraries the static libraries link;
# a new dependency needs a row here too.
set(_quorel_deb_PNG::PNG libpng-dev)
set(_quorel_deb_JPEG::JPEG "libjpeg-dev | libjpeg62-turbo-dev")
set(_quorel_deb_Freetype::Freetype libfreetype-dev)
set(_quorel_deb_Threads::Threads "")
set(_quorel_deb_PkgConfig::PIXMAN libpixman-1-dev)
set(_quorel_deb_PkgConfig::FONTCONFIG libfontconfig-dev)
set(_quorel_deb_PkgConfig::SDL2 libsdl2-dev)
set(_quorel_deb_PkgConfig::X11 libx11-dev)
set(_quorel_dev_depends "${QUOREL_DEB_RUNTIME} ${_quorel_deb_same}" pkg-config)
foreach(ext IN LISTS _quorel_externals)
  if(NOT DEFINED _quorel_deb_${ext})
    message(FATAL_ERROR "QuorelDebian: no Debian package is known for ${ext}; "
                        "add one at the top of cmake/QuorelDebian.cmake")
  endif()
  if(_quorel_deb_${ext})
    list(APPEND _quorel_dev_depends ${_quorel_deb_${ext}})
  endif()
endforeach()
list(REMOVE_DUPLICATES _quorel_dev_depends)
string(REPLACE ";" ", " _quorel_dev_depends "${_quorel_dev_depends}")

# Whether a target reaches the shared platform through what it links.
function(_quorel_links_platform target out)
  set(seen "")
  set(queue ${target})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "quorel_platform")
      set(found TRUE)
      break()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    if(links)
      foreach(l IN LISTS links)
        _quorel_strip_link_only("${l}" l)
        list(APPEND queue ${l})
      endforeach()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
set(_quorel_tools_depends "")
foreach(tool quorel quorel_design)
  if(TARGET ${tool})
    _quorel_links_platform(${tool} shared)
    if(shared)
      set(_quorel_tools_depends "${QUOREL_DEB_RUNTIME} ${_quorel_deb_same}")
    endif()
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorel)
set(CPACK_PACKAGE_VENDOR "The Quorel developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime packages tools dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quorel developers <developers@quorel.invalid>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The binaries need the shared platform from the private folder, which dpkg-shlibdeps
# only finds when it is told where this build keeps it.
get_target_property(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS quorel_platform
  LIBRARY_OUTPUT_DIRECTORY)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "${QUOREL_DEB_RUNTIME}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Quorel layer controls - shared platform
The platform the layer controls run on, as shared libraries: objects, streams, form
files, drawing, the window system with its headless and SDL2 backends, the standard
controls, dialogs and the design interface, and the platform package with the JPEG
picture class. Programs load the layer controls from quorel-packages.")

set(CPACK_DEBIAN_PACKAGES_PACKAGE_NAME quorel-packages)
set(CPACK_DEBIAN_PACKAGES_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGES_PACKAGE_DEPENDS "${QUOREL_DEB_RUNTIME} ${_quorel_deb_same}")
set(CPACK_DEBIAN_PACKAGES_DESCRIPTION "Quorel layer controls - component packages
The layer controls TLayer, TImageLayer and TButtonLayer with their channels and the
Channel Editor, as three component packages loaded by name: Quorel5 and QuorelD3 for
the designer, and Quorel3B, which programs load at run time too.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quorel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${_quorel_tools_depends}")
# The designer starts with Quorel5 unless told otherwise.
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS quorel-packages)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Quorel layer controls - command-line tool and designer
quorel shows, renders and inspects form files and makes and edits channel bitmaps;
quorel-design is the form designer.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquorel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${_quorel_dev_depends}")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS quorel-packages)
set(CPACK_DEBIAN_DEV_DESCRIPTION "Quorel layer controls - development files
Headers, the static libraries, the CMake package (find_package(Quorel)) and the
pkg-config files quorel (the shared platform) and quorel-static.")

include(CPack)
