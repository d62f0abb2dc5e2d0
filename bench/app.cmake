# Picture decoding: JPEG speed against djpeg and the memory an animated GIF
# costs while it plays (bench/picture/run-bench runs it).
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
add_executable(picture_bench "${CMAKE_CURRENT_SOURCE_DIR}/picture/picture_bench.cpp")
target_link_libraries(picture_bench PRIVATE picture JPEG::JPEG GIF::GIF show_viewer_warnings)
