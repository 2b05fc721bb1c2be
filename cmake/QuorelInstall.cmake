# Installation and the exported package: `cmake --install` puts in place
#
#   <prefix>/lib/quorel/libquorel_platform.so.*   the shared platform (SONAME .so.<major>.<minor>)
#   <prefix>/lib/quorel/libquorel_jpeg.so.*       the platform package with the JPEG picture class
#   <prefix>/lib/quorel/packages/*.so             the component packages, loaded by name
#   <prefix>/lib/quorel/lib*.a                    the static libraries, for programs linked whole
#   <prefix>/include/quorel/<folder>/*.h          their headers, under the paths the sources use
#   <prefix>/bin/quorel, quorel-design            the command-line tool and the designer
#   <prefix>/lib/cmake/Quorel/                    find_package(Quorel CONFIG): Quorel::<name>
#   <prefix>/lib/pkgconfig/quorel.pc              the shared platform
#   <prefix>/lib/pkgconfig/quorel-static.pc       the static libraries
#
# With <prefix>/include/quorel on the include path, `#include "channels/Channels.h"` and
# `#include "platform/classes/Types.h"` read as they do inside this tree. The libraries
# sit in a folder of their own because their names (libchannels.a, libplatform_*.a) are
# too plain for a shared lib/, and the package loader looks for packages beside the
# shared platform. Imported targets take the library's target name, except quorel_lib,
# which is Quorel::quorel, the shared platform, Quorel::platform, its JPEG package,
# Quorel::jpeg, and the tool, Quorel::cli.
#
# A program either links the shared platform and loads the layer controls as a package
# (Quorel3B) at run time, or links everything statically; never both, which would make
# two copies of the class registry and the window system. The static libraries' private
# dependencies (pixman, FreeType, fontconfig, libjpeg, libpng, SDL2) are part of what a
# program links; the package config finds them again and quorel-static.pc requires them.
#
# Every file belongs to one install component, which is one Debian package
# (cmake/QuorelDebian.cmake): runtime (the shared libraries), packages (the component
# packages), tools (the tool and the designer) and dev (everything else).

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUOREL_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}/quorel")
set(QUOREL_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/quorel")
set(QUOREL_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Quorel")

# The folders whose libraries are delivered, bottom layer first.
set(_quorel_lib_dirs
  platform/classes platform/graphics/codecs platform/graphics/text platform/graphics
  platform/windows platform/backends/headless platform/backends/sdl platform/controls
  platform/dialogs
  channels quorel quorelreg)

# How the package config finds each outside library that a delivered one links.
# A new dependency gets a row here; configuring stops until it has one.
set(_quorel_dep_PNG::PNG "find_dependency(PNG)")
set(_quorel_dep_JPEG::JPEG "find_dependency(JPEG)")
set(_quorel_dep_Freetype::Freetype "find_dependency(Freetype)")
set(_quorel_dep_Threads::Threads "find_dependency(Threads)")
set(_quorel_pc_PkgConfig::PIXMAN pixman-1)
set(_quorel_pc_PkgConfig::FONTCONFIG fontconfig)
set(_quorel_pc_PkgConfig::SDL2 sdl2)
set(_quorel_pc_PkgConfig::X11 x11)
# pkg-config names of the same libraries, for quorel.pc.
set(_quorel_pcname_PNG::PNG libpng)
set(_quorel_pcname_JPEG::JPEG libjpeg)
set(_quorel_pcname_Freetype::Freetype freetype2)

function(_quorel_strip_link_only item out)
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  set(${out} "${item}" PARENT_SCOPE)
endfunction()

# Depth-first over LINK_LIBRARIES: each library after everything it links, so the
# reversed list is a link order for static archives.
function(_quorel_visit target)
  get_property(done GLOBAL PROPERTY _quorel_visited)
  if(target IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _quorel_visited ${target})
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  foreach(link IN LISTS links)
    _quorel_strip_link_only("${link}" link)
    # Outside libraries come as namespaced imported targets, most of them created in
    # the folder that uses them and so not visible here: the name tells them apart.
    if(link MATCHES "::")
      set_property(GLOBAL APPEND PROPERTY _quorel_externals ${link})
    elseif(TARGET ${link})
      _quorel_visit(${link})
    elseif(NOT link MATCHES "^-")
      set_property(GLOBAL APPEND PROPERTY _quorel_plain_libs ${link})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY _quorel_order ${target})
endfunction()

set(_quorel_roots "")
foreach(dir IN LISTS _quorel_lib_dirs)
  if(EXISTS "${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    get_property(targets DIRECTORY "${PROJECT_SOURCE_DIR}/${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC|SHARED)_LIBRARY$")
        list(APPEND _quorel_roots ${t})
      endif()
    endforeach()
  endif()
endforeach()
foreach(t IN LISTS _quorel_roots)
  _quorel_visit(${t})
endforeach()
get_property(_quorel_libs GLOBAL PROPERTY _quorel_order)
get_property(_quorel_externals GLOBAL PROPERTY _quorel_externals)
get_property(_quorel_plain_libs GLOBAL PROPERTY _quorel_plain_libs)
list(REMOVE_DUPLICATES _quorel_externals)
if(_quorel_plain_libs)
  list(REMOVE_DUPLICATES _quorel_plain_libs)
endif()

set(_quorel_objects "")
if(_quorel_libs)
  foreach(t IN LISTS _quorel_libs)
    get_target_property(srcdir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${srcdir}")
    if(rel MATCHES "^\\.\\." OR NOT rel)
      message(FATAL_ERROR "QuorelInstall: ${t} links ${srcdir}, which is outside the delivered folders")
    endif()
    # Embedded resources reach every program that links a library as the objects of an
    # object library (cmake/QuorelResources.cmake). Those objects are installed too, and
    # the installed interface names the imported object library.
    get_target_property(srcs ${t} INTERFACE_SOURCES)
    if(srcs)
      set(new_srcs "")
      foreach(src IN LISTS srcs)
        if(src MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
          list(APPEND _quorel_objects ${CMAKE_MATCH_1})
          list(APPEND new_srcs "$<BUILD_INTERFACE:${src}>"
                               "$<INSTALL_INTERFACE:$<TARGET_OBJECTS:Quorel::${CMAKE_MATCH_1}>>")
        elseif(src MATCHES "^\\$<(BUILD|INSTALL)_INTERFACE:")
          list(APPEND new_srcs "${src}")
        else()
          message(FATAL_ERROR "QuorelInstall: ${t} has the interface source ${src}, "
                              "which an installed package cannot carry")
        endif()
      endforeach()
      set_property(TARGET ${t} PROPERTY INTERFACE_SOURCES "${new_srcs}")
    endif()
    # Headers stay where the sources find them, below the one installed include folder.
    file(GLOB headers CONFIGURE_DEPENDS "${srcdir}/*.h")
    install(FILES ${headers} DESTINATION "${QUOREL_INSTALL_INCLUDEDIR}/${rel}" COMPONENT dev)
    set_property(TARGET ${t} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)
    if(QUOREL_SANITIZE)
      # Instrumented archives need the runtimes in whatever links them.
      set_property(TARGET ${t} APPEND PROPERTY INTERFACE_LINK_OPTIONS
        "$<INSTALL_INTERFACE:-fsanitize=address,undefined>")
    endif()
  endforeach()

  # The include folder is given as the source root; that path means nothing once
  # installed, so the interface names it for the build tree only.
  get_target_property(_quorel_incs platform_classes INTERFACE_INCLUDE_DIRECTORIES)
  set(_quorel_new_incs "")
  foreach(inc IN LISTS _quorel_incs)
    if(inc STREQUAL PROJECT_SOURCE_DIR)
      list(APPEND _quorel_new_incs "$<BUILD_INTERFACE:${inc}>")
    else()
      list(APPEND _quorel_new_incs "${inc}")
    endif()
  endforeach()
  list(APPEND _quorel_new_incs "$<INSTALL_INTERFACE:${QUOREL_INSTALL_INCLUDEDIR}>")
  set_property(TARGET platform_classes PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${_quorel_new_incs}")

  if(TARGET quorel_lib)
    set_property(TARGET quorel_lib PROPERTY EXPORT_NAME quorel)
  endif()
  install(TARGETS ${_quorel_libs} ${_quorel_objects} EXPORT QuorelTargets
    ARCHIVE DESTINATION "${QUOREL_INSTALL_LIBDIR}" COMPONENT dev
    LIBRARY DESTINATION "${QUOREL_INSTALL_LIBDIR}" COMPONENT dev
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT dev
    OBJECTS DESTINATION "${QUOREL_INSTALL_LIBDIR}/objects" COMPONENT dev)

  # The shared platform: its headers are the static libraries' own.
  if(TARGET quorel_platform)
    set_property(TARGET quorel_platform PROPERTY EXPORT_NAME platform)
    set_property(TARGET quorel_platform APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
      "$<INSTALL_INTERFACE:${QUOREL_INSTALL_INCLUDEDIR}>")
    set_property(TARGET quorel_jpeg PROPERTY EXPORT_NAME jpeg)
    if(QUOREL_SANITIZE)
      set_property(TARGET quorel_platform APPEND PROPERTY INTERFACE_LINK_OPTIONS
        "$<INSTALL_INTERFACE:-fsanitize=address,undefined>")
    endif()
    install(TARGETS quorel_platform quorel_jpeg EXPORT QuorelTargets
      LIBRARY DESTINATION "${QUOREL_INSTALL_LIBDIR}" COMPONENT runtime NAMELINK_COMPONENT dev)
    # Modules, not linked against: no namelink and no place in the export.
    install(TARGETS Quorel5 QuorelD3 Quorel3B
      LIBRARY DESTINATION "${QUOREL_INSTALL_LIBDIR}/packages" COMPONENT packages)
  endif()

  # The tools find the shared platform, should they link it, in the private folder.
  # Their own export file comes with them, so that a development tree without the tools
  # still has a package config that loads.
  foreach(tool quorel quorel_design quorel_shared)
    if(TARGET ${tool})
      set_property(TARGET ${tool} PROPERTY INSTALL_RPATH "$ORIGIN/../${QUOREL_INSTALL_LIBDIR}")
      install(TARGETS ${tool} EXPORT QuorelToolTargets
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tools)
    endif()
  endforeach()
  if(TARGET quorel)
    set_property(TARGET quorel PROPERTY EXPORT_NAME cli)
  endif()
  if(TARGET quorel_design)
    set_property(TARGET quorel_design PROPERTY EXPORT_NAME designer)
  endif()
  install(EXPORT QuorelToolTargets NAMESPACE Quorel:: DESTINATION "${QUOREL_INSTALL_CMAKEDIR}"
    COMPONENT tools)

  # The package config's dependency lines and quorel.pc's requirements.
  set(QUOREL_CONFIG_DEPENDENCIES "")
  set(_quorel_pc_requires "")
  foreach(ext IN LISTS _quorel_externals)
    if(DEFINED _quorel_dep_${ext})
      string(APPEND QUOREL_CONFIG_DEPENDENCIES "${_quorel_dep_${ext}}\n")
      if(DEFINED _quorel_pcname_${ext})
        list(APPEND _quorel_pc_requires ${_quorel_pcname_${ext}})
      endif()
    elseif(DEFINED _quorel_pc_${ext})
      string(REGEX REPLACE "^PkgConfig::" "" prefix "${ext}")
      set(module ${_quorel_pc_${ext}})
      string(APPEND QUOREL_CONFIG_DEPENDENCIES
        "quorel_find_module(${prefix} ${module})\n")
      list(APPEND _quorel_pc_requires ${module})
    else()
      message(FATAL_ERROR "QuorelInstall: no rule for the dependency ${ext}; "
                          "add one at the top of cmake/QuorelInstall.cmake")
    endif()
  endforeach()

  configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/QuorelConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/QuorelConfig.cmake"
    INSTALL_DESTINATION "${QUOREL_INSTALL_CMAKEDIR}"
    PATH_VARS QUOREL_INSTALL_LIBDIR)
  # 0.x releases change their interface between minor versions.
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/QuorelConfigVersion.cmake"
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(EXPORT QuorelTargets NAMESPACE Quorel:: DESTINATION "${QUOREL_INSTALL_CMAKEDIR}"
    COMPONENT dev)
  install(FILES "${PROJECT_BINARY_DIR}/QuorelConfig.cmake"
    "${PROJECT_BINARY_DIR}/QuorelConfigVersion.cmake"
    DESTINATION "${QUOREL_INSTALL_CMAKEDIR}" COMPONENT dev)

  # quorel-static.pc: the options that keep units nothing names, every archive in link
  # order, then the outside libraries. quorel.pc: the shared platform alone. The prefix
  # is found from the file's own place, so an installed tree can be moved.
  set(QUOREL_PC_LIBS "")
  foreach(t IN LISTS _quorel_libs)
    get_target_property(opts ${t} INTERFACE_LINK_OPTIONS)
    foreach(opt IN LISTS opts)
      if(opt MATCHES "^LINKER:(.*)$")
        string(APPEND QUOREL_PC_LIBS " -Wl,${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  set(_quorel_reversed ${_quorel_libs})
  list(REVERSE _quorel_reversed)
  foreach(t IN LISTS _quorel_reversed)
    string(APPEND QUOREL_PC_LIBS " -l$<TARGET_FILE_BASE_NAME:${t}>")
  endforeach()
  foreach(lib IN LISTS _quorel_plain_libs)
    string(APPEND QUOREL_PC_LIBS " -l${lib}")
  endforeach()
  set(QUOREL_PC_SANITIZE "")
  if(QUOREL_SANITIZE)
    set(QUOREL_PC_SANITIZE " -fsanitize=address,undefined")
    string(APPEND QUOREL_PC_LIBS "${QUOREL_PC_SANITIZE}")
  endif()
  if(_quorel_objects)
    # Resource objects go first, named at install time, when their files exist.
    set(QUOREL_PC_LIBS " %QUOREL_OBJECTS%${QUOREL_PC_LIBS}")
  endif()
  string(REPLACE ";" " " QUOREL_PC_REQUIRES "${_quorel_pc_requires}")
  set(_quorel_pcdir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  if(IS_ABSOLUTE "${_quorel_pcdir}" OR IS_ABSOLUTE "${QUOREL_INSTALL_LIBDIR}"
     OR IS_ABSOLUTE "${QUOREL_INSTALL_INCLUDEDIR}")
    set(QUOREL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(QUOREL_PC_LIBDIR "${QUOREL_INSTALL_LIBDIR}")
    set(QUOREL_PC_INCLUDEDIR "${QUOREL_INSTALL_INCLUDEDIR}")
  else()
    file(RELATIVE_PATH up "/prefix/${_quorel_pcdir}" "/prefix")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(QUOREL_PC_PREFIX "\${pcfiledir}/${up}")
    set(QUOREL_PC_LIBDIR "\${prefix}/${QUOREL_INSTALL_LIBDIR}")
    set(QUOREL_PC_INCLUDEDIR "\${prefix}/${QUOREL_INSTALL_INCLUDEDIR}")
  endif()
  if(TARGET quorel_platform)
    configure_file("${CMAKE_CURRENT_LIST_DIR}/quorel.pc.in" "${PROJECT_BINARY_DIR}/quorel.pc" @ONLY)
    install(FILES "${PROJECT_BINARY_DIR}/quorel.pc" DESTINATION "${_quorel_pcdir}" COMPONENT dev)
  endif()
  configure_file("${CMAKE_CURRENT_LIST_DIR}/quorel-static.pc.in"
    "${PROJECT_BINARY_DIR}/quorel-static.pc.in" @ONLY)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/quorel-static.pc"
    INPUT "${PROJECT_BINARY_DIR}/quorel-static.pc.in")
  if(_quorel_objects)
    install(CODE "set(_quorel_pc_built \"${PROJECT_BINARY_DIR}/quorel-static.pc\")
set(_quorel_objdir \"${QUOREL_INSTALL_LIBDIR}/objects\")
set(_quorel_pcdir \"${_quorel_pcdir}\")" COMPONENT dev)
    install(CODE [[
      set(_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
      file(GLOB_RECURSE _objs RELATIVE "${_root}/${_quorel_objdir}" "${_root}/${_quorel_objdir}/*.o")
      list(SORT _objs)
      set(_names "")
      foreach(_o IN LISTS _objs)
        string(APPEND _names " \${libdir}/objects/${_o}")
      endforeach()
      file(READ "${_quorel_pc_built}" _pc)
      string(REPLACE " %QUOREL_OBJECTS%" "${_names}" _pc "${_pc}")
      message(STATUS "Installing: ${_root}/${_quorel_pcdir}/quorel-static.pc")
      file(WRITE "${_root}/${_quorel_pcdir}/quorel-static.pc" "${_pc}")
    ]] COMPONENT dev)
  else()
    install(FILES "${PROJECT_BINARY_DIR}/quorel-static.pc" DESTINATION "${_quorel_pcdir}"
      COMPONENT dev)
  endif()
endif()
