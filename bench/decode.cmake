# JPEG decoding time on its own, built for Linux and for Windows from the same
# source (bench/windows/run-bench sets the two against each other), and the
# photograph-like JPEG that the decoding benchmarks share.
if(NOT TARGET JPEG::JPEG)  # the Windows build makes its own
  find_package(JPEG REQUIRED)
endif()
add_library(photo_jpeg STATIC "${CMAKE_CURRENT_SOURCE_DIR}/picture/photo_jpeg.cpp")
target_include_directories(photo_jpeg PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(photo_jpeg PUBLIC JPEG::JPEG PRIVATE show_viewer_warnings)

add_executable(jpeg_decode_timing "${CMAKE_CURRENT_SOURCE_DIR}/picture/jpeg_decode_timing.cpp")
target_link_libraries(jpeg_decode_timing PRIVATE picture photo_jpeg show_viewer_warnings)
