# Picture decoding: JPEG speed against djpeg and the memory an animated GIF
# costs while it plays (bench/picture/run-bench runs it); the time and peak
# memory of every crafted bad file of the picture tests, from the same table;
# and bitmap decoding against Qt's reader.
find_package(GIF REQUIRED)
add_executable(picture_bench "${CMAKE_CURRENT_SOURCE_DIR}/picture/picture_bench.cpp")
target_link_libraries(picture_bench PRIVATE picture photo_jpeg GIF::GIF show_viewer_warnings)

add_executable(crafted_picture_bench
  "${CMAKE_CURRENT_SOURCE_DIR}/picture/crafted_picture_bench.cpp"
  "${PROJECT_SOURCE_DIR}/tests/picture/crafted_files.cpp"
  "${PROJECT_SOURCE_DIR}/tests/picture/picture_test_support.cpp"
  "${PROJECT_SOURCE_DIR}/tests/picture/bitmap_builder.cpp")
find_package(PNG REQUIRED)
target_link_libraries(crafted_picture_bench PRIVATE picture GIF::GIF PNG::PNG show_viewer_warnings)
target_compile_definitions(crafted_picture_bench PRIVATE
  PICTURE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/picture/fixtures")

# Bitmap decoding against Qt's BMP reader on the same bytes (the benchmark links
# Qt; the picture core does not).
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(bitmap_bench
  "${CMAKE_CURRENT_SOURCE_DIR}/picture/bitmap_bench.cpp"
  "${PROJECT_SOURCE_DIR}/tests/picture/bitmap_builder.cpp")
target_link_libraries(bitmap_bench PRIVATE picture PNG::PNG Qt6::Gui show_viewer_warnings)
