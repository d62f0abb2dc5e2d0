# Address splitting: UrlHost, UrlPort and UrlPath on any bytes.
add_executable(fuzz_url "${CMAKE_CURRENT_SOURCE_DIR}/url/url_fuzzer.cpp")
target_link_libraries(fuzz_url PRIVATE web)
target_link_options(fuzz_url PRIVATE -fsanitize=fuzzer)
