# WebRequest against libcurl, driven by bench/web/bench_web_request.py:
# web_fetch fetches one address with WebRequest, curl_fetch fetches it with
# libcurl's easy interface into memory; each times its own fetch.
add_executable(web_fetch "${CMAKE_CURRENT_SOURCE_DIR}/web/web_fetch.cpp")
target_link_libraries(web_fetch PRIVATE web show_viewer_warnings)
# web_fetch loads the client library at run time; build it next to web_fetch
# where this project builds it (Linux; Windows has the system's own).
if(TARGET wininet)
  add_dependencies(web_fetch wininet)
endif()

find_package(CURL)
if(TARGET CURL::libcurl)
  add_executable(curl_fetch "${CMAKE_CURRENT_SOURCE_DIR}/web/curl_fetch.cpp")
  target_link_libraries(curl_fetch PRIVATE CURL::libcurl show_viewer_warnings)
endif()
