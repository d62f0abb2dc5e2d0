# Picture decoders: one target per decoder and one through DecodePicture.
foreach(name pcx jpeg bitmap gif picture)
  add_executable(fuzz_${name} "${CMAKE_CURRENT_SOURCE_DIR}/picture/${name}_fuzzer.cpp")
  target_link_libraries(fuzz_${name} PRIVATE picture)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endforeach()
