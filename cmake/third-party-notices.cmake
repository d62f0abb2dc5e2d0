# Writes THIRD-PARTY-NOTICES.txt for the Windows release: the notices that the
# libraries linked statically into show-viewer.exe ask every binary copy to
# carry, taken from the licence files of the exact sources that the build used.
#
# Run by the build after show-viewer.exe is linked (cmake/packaging.cmake):
#   cmake -D OUTPUT=<notices file> -D LINK_MAP=<show-viewer's link map>
#         -D BINARY_DIR=<build folder> -D JPEG_SOURCE=<unpacked libjpeg-turbo>
#         -D GIF_SOURCE=<unpacked giflib> -D PNG_SOURCE=<unpacked libpng>
#         -D JPEG_VERSION=... -D GIF_VERSION=... -D PNG_VERSION=...
#         -D PROGRAM_VERSION=... [-D DOC_DIR=/usr/share/doc] -P third-party-notices.cmake
#
# What goes in is decided by the link map, not by a list kept by hand: every
# object file and archive member that the linker took is assigned to one of the
# components below, and each component that supplied anything gets its notice.
# The build stops, naming the file, when
#   - the program links a file that no component claims;
#   - a component's licence file is missing;
#   - a licence file no longer holds the text that marks it as the licence
#     expected (a moved or rewritten file would otherwise ship an incomplete
#     notice).
# The file has Windows line ends.
cmake_minimum_required(VERSION 3.25)

foreach(var OUTPUT LINK_MAP BINARY_DIR JPEG_SOURCE GIF_SOURCE PNG_SOURCE JPEG_VERSION GIF_VERSION
            PNG_VERSION PROGRAM_VERSION)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "third-party-notices.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED DOC_DIR)
  set(DOC_DIR "/usr/share/doc")
endif()

# The version of an installed Debian package, as dpkg knows it.
function(debian_package_version package out)
  execute_process(COMMAND dpkg-query -W -f=\${Version} "${package}"
                  OUTPUT_VARIABLE version RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0 OR version STREQUAL "")
    message(FATAL_ERROR "third-party-notices.cmake: the Debian package ${package} is not installed")
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# --- The components -----------------------------------------------------------
# For each: a title, where its source came from, the files that the linker
# may take from it (a regular expression over the normalised path), and its
# licence files, each with the phrases it must still contain ("|" between
# them; white space in the file is collapsed before the comparison).
set(components jpeg gif png zlib mingw gcc own)

set(jpeg_title "libjpeg-turbo")
set(jpeg_origin "Debian's source package libjpeg-turbo ${JPEG_VERSION}")
set(jpeg_links "/third-party/libjpeg-turbo/output/lib/libjpeg\\.a$")
set(jpeg_files "${JPEG_SOURCE}/LICENSE.md" "${JPEG_SOURCE}/README.ijg")
set(jpeg_phrases_0 "libjpeg-turbo Licenses|The Modified (3-clause) BSD License|zlib License")
set(jpeg_phrases_1
  "this software is based in part on the work of the Independent JPEG Group|Thomas G. Lane")

set(gif_title "GIFLIB")
set(gif_origin "Debian's source package giflib ${GIF_VERSION}")
set(gif_links "/libgif\\.a$")
set(gif_files "${GIF_SOURCE}/COPYING")
set(gif_phrases_0 "Copyright (c) 1997 Eric S. Raymond|Permission is hereby granted, free of charge")

set(png_title "libpng")
set(png_origin "Debian's source package libpng1.6 ${PNG_VERSION}")
set(png_links "/libpng16\\.a$")
set(png_files "${PNG_SOURCE}/LICENSE")
set(png_phrases_0 "PNG Reference Library License version 2|Copyright (c) 1995-")

debian_package_version(libz-mingw-w64-dev zlib_version)
set(zlib_title "zlib")
set(zlib_origin "Debian's package libz-mingw-w64-dev ${zlib_version}")
set(zlib_links "^/usr/x86_64-w64-mingw32/lib/libz\\.a$")
set(zlib_files "${DOC_DIR}/libz-mingw-w64-dev/copyright")
set(zlib_phrases_0 "Jean-loup Gailly and Mark Adler|License: Zlib|This software is provided 'as-is'")

debian_package_version(mingw-w64-x86-64-dev mingw_version)
set(mingw_title "The mingw-w64 runtime and winpthreads")
set(mingw_origin "Debian's package mingw-w64-x86-64-dev ${mingw_version}")
set(mingw_links "^/usr/x86_64-w64-mingw32/lib/")
set(mingw_files "${DOC_DIR}/mingw-w64-x86-64-dev/copyright")
set(mingw_phrases_0
  "Upstream-Name: mingw-w64|License: ZPL-2.1|Files: mingw-w64-libraries/winpthreads/*")

# libstdc++, libgcc and their start-up files come under the GCC Runtime
# Library Exception, which asks for no notice; the file says so instead of
# quoting them, after checking that the compiler's copyright file still grants
# that exception.
debian_package_version(gcc-mingw-w64-x86-64-posix-runtime gcc_version)
set(gcc_title "The GCC runtime (libstdc++, libgcc)")
set(gcc_origin "Debian's package gcc-mingw-w64-x86-64-posix-runtime ${gcc_version}")
set(gcc_links "^/usr/lib/gcc/x86_64-w64-mingw32/[^/]+/")
set(gcc_files "${DOC_DIR}/gcc-mingw-w64-x86-64-posix-runtime/copyright")
set(gcc_phrases_0 "GCC RUNTIME LIBRARY EXCEPTION|Version 3.1")
set(gcc_quote OFF)
set(gcc_note
  "These libraries are under the GNU General Public License version 3 with the\n"
  "GCC Runtime Library Exception, version 3.1, which lets a program compiled with\n"
  "GCC include them under terms of its own choosing. They need no notice.")

# The program's own code (MIT, LICENSE.txt beside this file): whatever else
# lies in the build folder.
set(own_links "")
set(own_files)
set(own_quote OFF)
set(own_silent ON)

# --- The files that the linker took -------------------------------------------
if(NOT EXISTS "${LINK_MAP}")
  message(FATAL_ERROR "third-party-notices.cmake: the link map ${LINK_MAP} is missing")
endif()
# Only lines that start at the left edge matter below.
file(STRINGS "${LINK_MAP}" map_lines REGEX "^[^ \t]")
set(linked)
set(in_members OFF)
foreach(line IN LISTS map_lines)
  # The first part of the map lists each member taken from an archive, as
  # "archive(member)" at the start of a line (the reason follows, indented,
  # on the same line or the next). Elsewhere, "LOAD file" names each input;
  # inputs other than archives (object and resource files) are taken whole.
  if(line MATCHES "^Archive member included")
    set(in_members ON)
  elseif(line MATCHES "^(Discarded input sections|Allocating common symbols|Memory Configuration|Linker script and memory map)")
    set(in_members OFF)
  endif()
  if(in_members AND line MATCHES "^([^ \t(][^(]*\\.a)\\(")
    list(APPEND linked "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^LOAD (.*)$" AND NOT CMAKE_MATCH_1 MATCHES "\\.a$")
    list(APPEND linked "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES linked)
if(NOT linked)
  message(FATAL_ERROR "third-party-notices.cmake: ${LINK_MAP} names no linked file")
endif()

foreach(component IN LISTS components)
  set(${component}_used OFF)
endforeach()
foreach(path IN LISTS linked)
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${BINARY_DIR}" NORMALIZE)
  set(claimed OFF)
  # Third-party archives built inside the build folder come before the
  # program's own code, which claims the rest of that folder.
  foreach(component IN LISTS components)
    if(NOT ${component}_links STREQUAL "" AND path MATCHES "${${component}_links}")
      set(${component}_used ON)
      set(claimed ON)
      break()
    endif()
  endforeach()
  string(FIND "${path}" "${BINARY_DIR}/" at)
  if(NOT claimed AND at EQUAL 0)
    set(own_used ON)
    set(claimed ON)
  endif()
  if(NOT claimed)
    message(FATAL_ERROR
      "third-party-notices.cmake: show-viewer.exe links ${path}, which no notice covers; "
      "add its licence to cmake/third-party-notices.cmake")
  endif()
endforeach()

# --- The text --------------------------------------------------------------------
set(rule "================================================================================")
string(CONCAT text
  "Show Viewer ${PROGRAM_VERSION} for Windows: third-party notices\n"
  "${rule}\n\n"
  "Show Viewer's own code is under the MIT licence (LICENSE.txt). show-viewer.exe\n"
  "also contains code of the projects below, linked into it. Their licences ask\n"
  "that their notices go with every copy of the program; here they are, copied\n"
  "when this copy was built from the licence files of the exact sources it was\n"
  "built from.\n\n"
  "This software is based in part on the work of the Independent JPEG Group.\n")

foreach(component IN LISTS components)
  if(NOT ${component}_used OR ${component}_silent)
    continue()
  endif()
  string(APPEND text "\n\n${rule}\n${${component}_title}\n"
                     "From ${${component}_origin}\n${rule}\n")
  if(DEFINED ${component}_note)
    string(JOIN "" note ${${component}_note})
    string(APPEND text "\n${note}\n")
  endif()
  set(index 0)
  foreach(file IN LISTS ${component}_files)
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR
        "third-party-notices.cmake: the licence file ${file} of ${${component}_title} is missing")
    endif()
    file(READ "${file}" content)
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${content}")
    string(REPLACE "|" ";" phrases "${${component}_phrases_${index}}")
    foreach(phrase IN LISTS phrases)
      string(FIND "${flat}" "${phrase}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR
          "third-party-notices.cmake: the licence file ${file} of ${${component}_title} "
          "no longer contains \"${phrase}\"")
      endif()
    endforeach()
    if(NOT DEFINED ${component}_quote OR ${component}_quote)
      cmake_path(GET file FILENAME name)
      string(REGEX REPLACE "\r\n" "\n" content "${content}")
      string(REGEX REPLACE "\n+$" "" content "${content}")
      string(APPEND text "\n--- ${name} ---\n\n${content}\n")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
endforeach()

string(REPLACE "\n" "\r\n" text "${text}")
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
# Written under another name first, so that a failed run leaves no file that
# the next build would take for finished.
file(WRITE "${OUTPUT}.part" "${text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
