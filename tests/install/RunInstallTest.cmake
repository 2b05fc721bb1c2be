# cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DLIBDIR=... -DGENERATOR=...
#       -DCXX=... -DBUILD_TYPE=... -DPKG_CONFIG=... -P RunInstallTest.cmake
#
# Installs BUILD_DIR into WORK_DIR/staged, moves the tree to WORK_DIR/prefix (an
# installed tree must not remember where it was put), then builds and runs the consumer
# against it: with CMake and find_package, then with the compiler and quorel-static.pc only.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${what} failed (${code}):\n${cmd}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_ok what exe)
  run("${what}" ${exe} "${WORK_DIR}/scratch.bmp")
  if(NOT run_output STREQUAL "ok\n")
    message(FATAL_ERROR "${what} printed \"${run_output}\" instead of \"ok\"")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

run("cmake --install" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/staged")
file(RENAME "${WORK_DIR}/staged" "${prefix}")

# find_package, with nothing but the prefix to go on.
set(build "${WORK_DIR}/cmake-build")
run("configuring the consumer" ${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${build}"
  -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_PREFIX_PATH=${prefix} -DEXPECTED_PREFIX=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("building the consumer" ${CMAKE_COMMAND} --build "${build}")
expect_ok("the consumer built with find_package" "${build}/consumer")

# pkg-config, the way a Makefile would use it.
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "no pkg-config to test quorel.pc with")
endif()
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
run("pkg-config --cflags" ${PKG_CONFIG} --cflags quorel-static)
string(STRIP "${run_output}" cflags)
run("pkg-config --libs" ${PKG_CONFIG} --libs quorel-static)
string(STRIP "${run_output}" libs)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(libs UNIX_COMMAND "${libs}")
if(NOT cflags MATCHES "${prefix}/")
  message(FATAL_ERROR "quorel-static.pc points elsewhere than its own prefix: ${cflags}")
endif()
set(defines "")
if(EXISTS "${prefix}/${LIBDIR}/quorel/libquorel_lib.a")
  set(defines -DCONSUMER_HAS_LAYERS)
endif()
run("compiling the consumer with pkg-config" ${CXX} -std=c++20 ${defines} ${cflags}
  "${CONSUMER_DIR}/main.cpp" -o "${WORK_DIR}/consumer-pc" ${libs})
expect_ok("the consumer built with pkg-config" "${WORK_DIR}/consumer-pc")

file(REMOVE_RECURSE "${WORK_DIR}")
