# The client library's own parsing: header text, object paths, redirect
# locations, hosts and proxy lists (bodies and response headers are read by libcurl).
add_executable(fuzz_inet_text
  "${CMAKE_CURRENT_SOURCE_DIR}/inet/inet_text_fuzzer.cpp"
  "${PROJECT_SOURCE_DIR}/inet/request_text.cpp"
  "${PROJECT_SOURCE_DIR}/inet/redirect.cpp"
  "${PROJECT_SOURCE_DIR}/inet/host_port.cpp"
  "${PROJECT_SOURCE_DIR}/inet/proxy_list.cpp")
target_include_directories(fuzz_inet_text PRIVATE "${PROJECT_SOURCE_DIR}/inet")
target_link_options(fuzz_inet_text PRIVATE -fsanitize=fuzzer)
