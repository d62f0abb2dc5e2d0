# The Windows build's own copies of libjpeg-turbo, giflib and libpng.
#
# Why: Debian ships no mingw-w64 builds of them, and the program must import
# only DLLs that Windows ships; so each is built here, statically, for the
# target, from Debian's own source package.
#
# What it gives: the targets JPEG::JPEG, GIF::GIF and PNG::PNG, the names that
# find_package(JPEG), find_package(GIF) and find_package(PNG) give on Linux.
# picture/ links those names on both platforms and calls find_package only when
# no such target exists.
#
# How, step by step:
#   1. debian-sources.cmake pins each package's version and the SHA-256 of its
#      .dsc and tarballs; scripts/fetch-sources downloads exactly those files
#      into the source cache (SHOW_VIEWER_SOURCE_CACHE below).
#   2. When the project is configured, show_viewer_unpack_debian_source checks
#      each file against its pin and unpacks the package with dpkg-source,
#      Debian's patches applied, into <build>/third-party/<package>/source; a
#      later configure with the same pins leaves it as it is.
#   3. giflib and libpng: their library sources compile as ordinary targets of
#      this project (the sections below). libpng links the static zlib of
#      Debian's libz-mingw-w64-dev, whose import library would bind
#      zlib1.dll, which Windows does not ship.
#   4. libjpeg-turbo: its own CMake project, built through ExternalProject when
#      the project is built (configuring stays quick, and the compile, SIMD
#      with nasm, runs with the rest of the build). Its output folder, include
#      folder included, is made at configure time, since CMake stops at an
#      imported target whose include folder does not exist; the build fills
#      it before anything that links JPEG::JPEG compiles.
include_guard(GLOBAL)
include(ExternalProject)
include("${CMAKE_CURRENT_LIST_DIR}/debian-sources.cmake")

if(DEFINED ENV{SHOW_VIEWER_SOURCE_CACHE} AND NOT "$ENV{SHOW_VIEWER_SOURCE_CACHE}" STREQUAL "")
  set(_show_viewer_source_cache "$ENV{SHOW_VIEWER_SOURCE_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_show_viewer_source_cache "$ENV{XDG_CACHE_HOME}/show-viewer/debian-sources")
else()
  set(_show_viewer_source_cache "$ENV{HOME}/.cache/show-viewer/debian-sources")
endif()
set(SHOW_VIEWER_SOURCE_CACHE "${_show_viewer_source_cache}" CACHE PATH
    "Folder holding Debian's source packages of the bundled libraries (see scripts/fetch-sources)")

# Where each unpacked package and its build live.
set(SHOW_VIEWER_THIRD_PARTY_DIR "${PROJECT_BINARY_DIR}/third-party")

# Unpacks a source package with Debian's patches applied (dpkg-dev, which
# build-essential brings).
find_program(SHOW_VIEWER_DPKG_SOURCE dpkg-source)
if(NOT SHOW_VIEWER_DPKG_SOURCE)
  message(FATAL_ERROR "The Windows build needs 'dpkg-source' (Debian package dpkg-dev)")
endif()

# Stops the configure unless `file` from the source cache is there with the
# SHA-256 `sum`.
function(show_viewer_check_debian_file file sum)
  set(path "${SHOW_VIEWER_SOURCE_CACHE}/${file}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR
      "${file} is not in the source cache ${SHOW_VIEWER_SOURCE_CACHE}.\n"
      "Run `SHOW_VIEWER_SOURCE_CACHE=${SHOW_VIEWER_SOURCE_CACHE} scripts/fetch-sources` (as root) "
      "to fetch Debian's source packages that the Windows build needs, then configure again.")
  endif()
  file(SHA256 "${path}" actual)
  if(NOT actual STREQUAL sum)
    message(FATAL_ERROR
      "${path} has the SHA-256 ${actual}, but cmake/debian-sources.cmake pins ${sum}.\n"
      "Run `SHOW_VIEWER_SOURCE_CACHE=${SHOW_VIEWER_SOURCE_CACHE} scripts/fetch-sources` (as root): "
      "it fetches the pinned file again.")
  endif()
  # Replacing a tarball configures the project again, and so checks it again.
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
endfunction()

# Checks and unpacks the Debian source package `package` into
# <third-party>/<package>/source, with Debian's patches applied, and sets
# `out_dir` to that folder. The folder is made afresh (and everything built
# from it beside it is removed) only when the pinned tarballs differ from the
# ones last unpacked there.
function(show_viewer_unpack_debian_source package out_dir)
  string(TOUPPER "${package}" prefix)
  string(MAKE_C_IDENTIFIER "DEBIAN_${prefix}" prefix)
  foreach(kind DSC ORIG DEBIAN)
    if(NOT ${prefix}_${kind} OR NOT ${prefix}_${kind}_SHA256)
      message(FATAL_ERROR "cmake/debian-sources.cmake pins no ${prefix}_${kind} for ${package}")
    endif()
    show_viewer_check_debian_file("${${prefix}_${kind}}" "${${prefix}_${kind}_SHA256}")
  endforeach()

  set(top "${SHOW_VIEWER_THIRD_PARTY_DIR}/${package}")
  set(source "${top}/source")
  set(stamp "${top}/unpacked.stamp")
  set(wanted "${${prefix}_VERSION} ${${prefix}_DSC_SHA256} ${${prefix}_ORIG_SHA256}")
  string(APPEND wanted " ${${prefix}_DEBIAN_SHA256}")
  if(EXISTS "${stamp}" AND IS_DIRECTORY "${source}")
    file(READ "${stamp}" unpacked)
    if(unpacked STREQUAL wanted)
      set(${out_dir} "${source}" PARENT_SCOPE)
      return()
    endif()
  endif()

  message(STATUS "Unpacking Debian's ${package} ${${prefix}_VERSION} with its patches")
  file(REMOVE_RECURSE "${top}")
  file(MAKE_DIRECTORY "${top}")
  # The files' hashes were checked above against the pins (the .dsc lists the
  # other two with theirs); the signature is apt's to check when it fetches.
  execute_process(
    COMMAND "${SHOW_VIEWER_DPKG_SOURCE}" --no-check -x
            "${SHOW_VIEWER_SOURCE_CACHE}/${${prefix}_DSC}" "${source}"
    WORKING_DIRECTORY "${top}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-source could not unpack ${${prefix}_DSC}:\n${output}")
  endif()
  file(WRITE "${stamp}" "${wanted}")
  set(${out_dir} "${source}" PARENT_SCOPE)
endfunction()

# --- giflib: the library's own sources (the utilities are left out) ---------
show_viewer_unpack_debian_source(giflib _show_viewer_giflib_source)
# The library as Debian's patched Makefile builds it: Debian moves quantize.c
# into the library.
add_library(show_viewer_giflib STATIC
  "${_show_viewer_giflib_source}/dgif_lib.c"
  "${_show_viewer_giflib_source}/egif_lib.c"
  "${_show_viewer_giflib_source}/gifalloc.c"
  "${_show_viewer_giflib_source}/gif_err.c"
  "${_show_viewer_giflib_source}/gif_font.c"
  "${_show_viewer_giflib_source}/gif_hash.c"
  "${_show_viewer_giflib_source}/openbsd-reallocarray.c"
  "${_show_viewer_giflib_source}/quantize.c")
set_target_properties(show_viewer_giflib PROPERTIES
  OUTPUT_NAME gif C_STANDARD 99 C_EXTENSIONS ON)
# Users see the public header only, from a folder of its own.
set(_show_viewer_giflib_include "${SHOW_VIEWER_THIRD_PARTY_DIR}/giflib/include")
configure_file("${_show_viewer_giflib_source}/gif_lib.h" "${_show_viewer_giflib_include}/gif_lib.h"
               COPYONLY)
target_include_directories(show_viewer_giflib
  PUBLIC "${_show_viewer_giflib_include}"
  PRIVATE "${_show_viewer_giflib_source}")
add_library(GIF::GIF ALIAS show_viewer_giflib)

# --- libpng: the library's own sources, reading and writing, over zlib -------
find_library(SHOW_VIEWER_MINGW_ZLIB NAMES libz.a)
find_path(SHOW_VIEWER_MINGW_ZLIB_INCLUDE zlib.h)
if(NOT SHOW_VIEWER_MINGW_ZLIB OR NOT SHOW_VIEWER_MINGW_ZLIB_INCLUDE)
  message(FATAL_ERROR
    "The Windows build needs zlib for the target (Debian package libz-mingw-w64-dev)")
endif()
add_library(show_viewer_zlib STATIC IMPORTED GLOBAL)
set_target_properties(show_viewer_zlib PROPERTIES
  IMPORTED_LOCATION "${SHOW_VIEWER_MINGW_ZLIB}"
  INTERFACE_INCLUDE_DIRECTORIES "${SHOW_VIEWER_MINGW_ZLIB_INCLUDE}")

show_viewer_unpack_debian_source(libpng1.6 _show_viewer_png_source)
# The configuration header as libpng ships it ready-made (every feature of the
# standard build), and the SSE2 filters that libpng's own CMake build turns on
# for x86.
set(_show_viewer_png_include "${SHOW_VIEWER_THIRD_PARTY_DIR}/libpng1.6/include")
configure_file("${_show_viewer_png_source}/scripts/pnglibconf.h.prebuilt"
               "${_show_viewer_png_include}/pnglibconf.h" COPYONLY)
foreach(header png.h pngconf.h)
  configure_file("${_show_viewer_png_source}/${header}" "${_show_viewer_png_include}/${header}"
                 COPYONLY)
endforeach()
set(_show_viewer_png_files png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil
    pngset pngtrans pngwio pngwrite pngwtran pngwutil intel/intel_init intel/filter_sse2_intrinsics)
list(TRANSFORM _show_viewer_png_files PREPEND "${_show_viewer_png_source}/")
list(TRANSFORM _show_viewer_png_files APPEND ".c")
add_library(show_viewer_libpng STATIC ${_show_viewer_png_files})
set_target_properties(show_viewer_libpng PROPERTIES OUTPUT_NAME png16 C_STANDARD 99)
target_compile_definitions(show_viewer_libpng PRIVATE PNG_INTEL_SSE_OPT=1)
target_include_directories(show_viewer_libpng
  PUBLIC "${_show_viewer_png_include}"
  PRIVATE "${_show_viewer_png_source}")
target_link_libraries(show_viewer_libpng PUBLIC show_viewer_zlib)
add_library(PNG::PNG ALIAS show_viewer_libpng)

# --- libjpeg-turbo: its own CMake project, static, with SIMD ----------------
show_viewer_unpack_debian_source(libjpeg-turbo _show_viewer_jpeg_source)
find_program(SHOW_VIEWER_NASM nasm)
if(NOT SHOW_VIEWER_NASM)
  message(FATAL_ERROR
    "The Windows build needs nasm (Debian package nasm) for libjpeg-turbo's SIMD code")
endif()
set(_show_viewer_jpeg_top "${SHOW_VIEWER_THIRD_PARTY_DIR}/libjpeg-turbo")
set(_show_viewer_jpeg_output "${_show_viewer_jpeg_top}/output")
set(_show_viewer_jpeg_library "${_show_viewer_jpeg_output}/lib/libjpeg.a")
file(MAKE_DIRECTORY "${_show_viewer_jpeg_output}/include" "${_show_viewer_jpeg_output}/lib")
cmake_host_system_information(RESULT _show_viewer_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(_show_viewer_jpeg_toolchain)
if(CMAKE_TOOLCHAIN_FILE)
  set(_show_viewer_jpeg_toolchain "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}")
endif()
# libjpeg-turbo 2.1.5 asks for CMake 2.8.12, and CMake 4 refuses any minimum
# below 3.5; its project builds as it is under the policies of 3.5.
if(CMAKE_VERSION VERSION_GREATER_EQUAL 4.0)
  list(APPEND _show_viewer_jpeg_toolchain -DCMAKE_POLICY_VERSION_MINIMUM=3.5)
endif()

# Only the static library is built (not the tools, not the TurboJPEG API); it
# and the four public headers are copied to the output folder.
ExternalProject_Add(show_viewer_libjpeg_turbo
  PREFIX "${_show_viewer_jpeg_top}"
  SOURCE_DIR "${_show_viewer_jpeg_source}"
  BINARY_DIR "${_show_viewer_jpeg_top}/build"
  CMAKE_ARGS
    ${_show_viewer_jpeg_toolchain}
    "-DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}"
    "-DCMAKE_ASM_NASM_COMPILER=${SHOW_VIEWER_NASM}"
    -DCMAKE_BUILD_TYPE=Release
    # Nothing is installed, but its Windows default (a c:/ path) stops its configure.
    "-DCMAKE_INSTALL_PREFIX=${_show_viewer_jpeg_output}"
    -DENABLE_SHARED=OFF
    -DENABLE_STATIC=ON
    -DWITH_TURBOJPEG=OFF
    -DWITH_SIMD=ON
    -DREQUIRE_SIMD=ON
  BUILD_COMMAND
    "${CMAKE_COMMAND}" --build <BINARY_DIR> --target jpeg-static --parallel ${_show_viewer_cores}
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different <BINARY_DIR>/libjpeg.a
            "${_show_viewer_jpeg_library}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different <BINARY_DIR>/jconfig.h
            <SOURCE_DIR>/jpeglib.h <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h
            "${_show_viewer_jpeg_output}/include"
  BUILD_BYPRODUCTS "${_show_viewer_jpeg_library}"
  INSTALL_COMMAND ""
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_OUTPUT_ON_FAILURE ON)

add_library(JPEG::JPEG STATIC IMPORTED GLOBAL)
set_target_properties(JPEG::JPEG PROPERTIES
  IMPORTED_LOCATION "${_show_viewer_jpeg_library}"
  IMPORTED_LINK_INTERFACE_LANGUAGES C
  INTERFACE_INCLUDE_DIRECTORIES "${_show_viewer_jpeg_output}/include")
add_dependencies(JPEG::JPEG show_viewer_libjpeg_turbo)
mark_as_advanced(SHOW_VIEWER_DPKG_SOURCE SHOW_VIEWER_NASM SHOW_VIEWER_MINGW_ZLIB
                 SHOW_VIEWER_MINGW_ZLIB_INCLUDE)
