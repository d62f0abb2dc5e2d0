# WebRequest against curl: a small client that fetches one address, driven by
# bench/web/bench_web_request.py.
add_executable(web_fetch "${CMAKE_CURRENT_SOURCE_DIR}/web/web_fetch.cpp")
target_link_libraries(web_fetch PRIVATE web show_viewer_warnings)
if(TARGET wininet)
  add_dependencies(web_fetch wininet)
endif()
