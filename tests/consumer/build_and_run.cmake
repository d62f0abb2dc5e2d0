# Configures, builds and runs the consumer project in a fresh folder, with the
# given toolchain file and emulator when there are any.
file(REMOVE_RECURSE "${WORK_DIR}")
set(toolchain)
if(TOOLCHAIN_FILE)
  set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${PROJECT_DIR}" -B "${WORK_DIR}" -G Ninja ${toolchain}
          -DSHOW_VIEWER_SOURCE=${SHOW_VIEWER_SOURCE} -DSHOW_VIEWER_BUILD_APP=OFF
  RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "configuring the consumer failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" --target consumer
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "building the consumer failed")
endif()
file(GLOB program "${WORK_DIR}/consumer" "${WORK_DIR}/consumer.exe")
execute_process(COMMAND ${EMULATOR} ${program} RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the consumer failed: ${result}")
endif()
