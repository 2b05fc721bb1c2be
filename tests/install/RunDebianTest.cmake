# cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DCPACK=... -DVERSION=...
#       -DSOVERSION=... -DGENERATOR=... -DCXX=... -DBUILD_TYPE=... -DPKG_CONFIG=...
#       -P RunDebianTest.cmake
#
# Makes the Debian packages from BUILD_DIR as it stands (nothing is rebuilt), checks what
# each holds and that its Depends names the package of every library its binaries need,
# extracts them with dpkg -x and builds programs outside the tree against them: one on
# the shared platform, which loads Quorel3B at run time (once with find_package, once
# with pkg-config), and one linked statically with find_package. The pkg-config build
# runs on a root that holds the run-time packages alone, as a user's system would.

cmake_minimum_required(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${what} failed (${code}):\n${cmd}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(failures "")
macro(fail what)
  string(APPEND failures "\n  ${what}")
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(debs "${WORK_DIR}/debs")
run("cpack" ${CPACK} --config "${BUILD_DIR}/CPackConfig.cmake" -B "${debs}")

run("dpkg --print-architecture" dpkg --print-architecture)
string(STRIP "${run_output}" arch)
set(runtime "libquorel${SOVERSION}")
set(names ${runtime} quorel-packages quorel libquorel-dev)
file(GLOB made RELATIVE "${debs}" "${debs}/*.deb")
list(SORT made)
set(wanted "")
foreach(n IN LISTS names)
  list(APPEND wanted "${n}_${VERSION}-1_${arch}.deb")
endforeach()
list(SORT wanted)
if(NOT made STREQUAL wanted)
  message(FATAL_ERROR "cpack made ${made}, not ${wanted}")
endif()

# What each package must hold; nothing may be in two of them.
set(lib usr/lib/quorel)
set(has_${runtime} ${lib}/libquorel_platform.so.${SOVERSION} ${lib}/libquorel_jpeg.so.${SOVERSION}
  ${lib}/libquorel_platform.so.${VERSION})
set(has_quorel-packages ${lib}/packages/Quorel5.so ${lib}/packages/QuorelD3.so
  ${lib}/packages/Quorel3B.so)
set(has_quorel usr/bin/quorel usr/bin/quorel-design)
set(has_libquorel-dev usr/include/quorel/quorel/Quorel.h
  usr/include/quorel/platform/design/Packages.h usr/include/quorel/channels/Channels.h
  usr/lib/cmake/Quorel/QuorelConfig.cmake usr/lib/cmake/Quorel/QuorelConfigVersion.cmake
  usr/lib/pkgconfig/quorel.pc usr/lib/pkgconfig/quorel-static.pc
  ${lib}/libquorel_platform.so ${lib}/libquorel_jpeg.so ${lib}/libquorel_lib.a)
# Only the development package has headers, static libraries and the plain .so links.
set(dev_only "^usr/include/|\\.a$|\\.so$")
set(root "${WORK_DIR}/root")
set(owner_of "")
foreach(n IN LISTS names)
  set(deb "${debs}/${n}_${VERSION}-1_${arch}.deb")
  run("dpkg-deb -c ${n}" dpkg-deb -c "${deb}")
  string(REGEX MATCHALL "[^\n]+" lines "${run_output}")
  set(files_${n} "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[-l][^ ]* .* \\./([^ ]+)( -> .*)?$")
      list(APPEND files_${n} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  foreach(f IN LISTS has_${n})
    if(NOT f IN_LIST files_${n})
      fail("${n} lacks ${f}")
    endif()
  endforeach()
  foreach(f IN LISTS files_${n})
    if(DEFINED owner_${f})
      fail("${f} is in ${owner_${f}} and in ${n}")
    endif()
    set(owner_${f} ${n})
    if(NOT n STREQUAL "libquorel-dev" AND f MATCHES "${dev_only}"
       AND NOT f MATCHES "^${lib}/packages/")
      fail("${n} holds ${f}, which belongs in the development package")
    endif()
  endforeach()
  run("dpkg-deb -f ${n}" dpkg-deb -f "${deb}" Depends)
  string(STRIP "${run_output}" depends_${n})
  run("dpkg -x ${n}" dpkg -x "${deb}" "${root}")
endforeach()
foreach(n ${runtime} quorel-packages)
  run("dpkg -x ${n}" dpkg -x "${debs}/${n}_${VERSION}-1_${arch}.deb" "${WORK_DIR}/runroot")
endforeach()

# Depends names a package by name first in one of its comma-separated alternatives.
function(depends_on n pkg out)
  set(${out} FALSE PARENT_SCOPE)
  string(REPLACE "," ";" items "${depends_${n}}")
  foreach(item IN LISTS items)
    string(REPLACE "|" ";" alts "${item}")
    foreach(alt IN LISTS alts)
      string(STRIP "${alt}" alt)
      if(alt MATCHES "^([^ ]+)( \\((.*)\\))?$" AND CMAKE_MATCH_1 STREQUAL pkg)
        set(${out} TRUE PARENT_SCOPE)
        set(depends_version "${CMAKE_MATCH_3}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

# Every library a binary needs comes from a package its own names: one of these, at
# exactly this version, or the system package that holds the library here.
foreach(n IN LISTS names)
  foreach(f IN LISTS files_${n})
    if(NOT f MATCHES "^usr/bin/|\\.so(\\.[0-9.]+)?$" OR IS_SYMLINK "${root}/${f}")
      continue()
    endif()
    run("readelf -d ${f}" readelf -d "${root}/${f}")
    string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needs "${run_output}")
    foreach(need IN LISTS needs)
      string(REGEX REPLACE "^Shared library: \\[(.*)\\]$" "\\1" soname "${need}")
      if(DEFINED owner_${lib}/${soname})
        set(from ${owner_${lib}/${soname}})
        if(from STREQUAL n)
          continue()
        endif()
        depends_on(${n} ${from} ok)
        if(NOT ok OR NOT depends_version STREQUAL "= ${VERSION}-1")
          fail("${n} (${f} needs ${soname}) does not depend on ${from} (= ${VERSION}-1): ${depends_${n}}")
        endif()
        continue()
      endif()
      execute_process(COMMAND dpkg -S "*/${soname}" OUTPUT_VARIABLE owners ERROR_QUIET)
      string(REGEX MATCHALL "(^|\n)[^:\n]+" owners "${owners}")
      set(found FALSE)
      foreach(o IN LISTS owners)
        string(STRIP "${o}" o)
        depends_on(${n} ${o} ok)
        if(ok)
          set(found TRUE)
        endif()
      endforeach()
      if(NOT found)
        fail("${n} (${f} needs ${soname}) names none of ${owners} in Depends: ${depends_${n}}")
      endif()
    endforeach()
  endforeach()
endforeach()

# The development package brings what compiling against quorel-static.pc asks for.
depends_on(libquorel-dev ${runtime} ok)
if(NOT ok OR NOT depends_version STREQUAL "= ${VERSION}-1")
  fail("libquorel-dev does not depend on ${runtime} (= ${VERSION}-1): ${depends_libquorel-dev}")
endif()
file(STRINGS "${root}/usr/lib/pkgconfig/quorel-static.pc" requires REGEX "^Requires:")
string(REGEX REPLACE "^Requires: *" "" requires "${requires}")
separate_arguments(requires UNIX_COMMAND "${requires}")
foreach(module IN LISTS requires)
  execute_process(COMMAND dpkg -S "*/pkgconfig/${module}.pc" OUTPUT_VARIABLE owners ERROR_QUIET)
  string(REGEX MATCHALL "(^|\n)[^:\n]+" owners "${owners}")
  set(found FALSE)
  foreach(o IN LISTS owners)
    string(STRIP "${o}" o)
    depends_on(libquorel-dev ${o} ok)
    if(ok)
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    fail("quorel-static.pc requires ${module}, but libquorel-dev names none of ${owners}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "the Debian packages are not as they should be:${failures}")
endif()

# The tool runs from the extracted tree.
run("quorel --version" "${root}/usr/bin/quorel" --version)
if(NOT run_output STREQUAL "quorel ${VERSION}\n")
  message(FATAL_ERROR "the packaged quorel --version printed \"${run_output}\"")
endif()

function(expect_loaded what output from)
  if(NOT output STREQUAL "ok ${from}/usr/lib/quorel/packages/Quorel3B.so\n")
    message(FATAL_ERROR "${what} printed \"${output}\" instead of loading Quorel3B from ${from}")
  endif()
endfunction()

# The shared platform with find_package.
set(build "${WORK_DIR}/runtime-cmake")
run("configuring the runtime consumer" ${CMAKE_COMMAND} -S "${SOURCE_DIR}/runtime" -B "${build}"
  -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_PREFIX_PATH=${root}/usr -DEXPECTED_PREFIX=${root}/usr
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("building the runtime consumer" ${CMAKE_COMMAND} --build "${build}")
run("the runtime consumer built with find_package" "${build}/runtime-consumer" "${WORK_DIR}/cmake.png")
expect_loaded("the runtime consumer built with find_package" "${run_output}" "${root}")

# The shared platform with pkg-config, run on the run-time packages alone.
set(ENV{PKG_CONFIG_PATH} "${root}/usr/lib/pkgconfig")
run("pkg-config --cflags --libs quorel" ${PKG_CONFIG} --cflags --libs quorel)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("compiling the runtime consumer with pkg-config" ${CXX} -std=c++20
  "${SOURCE_DIR}/runtime/main.cpp" -o "${WORK_DIR}/runtime-pc" ${flags})
set(ENV{LD_LIBRARY_PATH} "${WORK_DIR}/runroot/usr/lib/quorel")
run("the runtime consumer built with pkg-config" "${WORK_DIR}/runtime-pc" "${WORK_DIR}/pc.png")
expect_loaded("the runtime consumer built with pkg-config, on the run-time packages"
  "${run_output}" "${WORK_DIR}/runroot")
unset(ENV{LD_LIBRARY_PATH})

# Everything static, with find_package.
set(build "${WORK_DIR}/static-cmake")
run("configuring the static consumer" ${CMAKE_COMMAND} -S "${SOURCE_DIR}/consumer" -B "${build}"
  -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_PREFIX_PATH=${root}/usr -DEXPECTED_PREFIX=${root}/usr
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("building the static consumer" ${CMAKE_COMMAND} --build "${build}")
run("the static consumer" "${build}/consumer" "${WORK_DIR}/scratch.bmp")
if(NOT run_output STREQUAL "ok\n")
  message(FATAL_ERROR "the static consumer printed \"${run_output}\" instead of \"ok\"")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
