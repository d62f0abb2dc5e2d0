# Read by cpack for each generator: the installer's file name ends in
# "-setup", so that it is not taken for the program itself (the ZIP, made by
# scripts/package, keeps the plain name, which is also the folder inside it).
if(CPACK_GENERATOR MATCHES "^NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
