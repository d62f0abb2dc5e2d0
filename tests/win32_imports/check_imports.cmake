cmake_minimum_required(VERSION 3.25)
# Checks that each program imports only DLLs that Windows itself ships, and
# never wininet.dll, which the program binds at run time from the system
# folder. Reads the import table with the cross toolchain's objdump.
# PROGRAMS and SYSTEM_DLLS come separated by "|".
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
string(REPLACE "|" ";" SYSTEM_DLLS "${SYSTEM_DLLS}")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND "${OBJDUMP}" -p "${program}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "cannot read the import table of ${program}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
  foreach(line IN LISTS lines)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST SYSTEM_DLLS)
      message(FATAL_ERROR "${program} imports ${dll}, which is not one of Windows' own DLLs")
    endif()
  endforeach()
  message(STATUS "${program}: ${lines}")
endforeach()
