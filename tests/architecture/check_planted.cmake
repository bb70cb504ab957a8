# The rules check must report every line of the planted faults, and only those.
# Run as: cmake -DROOT=<source dir> -P check_planted.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DFOLDERS=tests/architecture/planted -P
                        ${CMAKE_CURRENT_LIST_DIR}/check_program_rules.cmake
                RESULT_VARIABLE status ERROR_VARIABLE said)
if(status EQUAL 0)
  message(FATAL_ERROR "the planted faults passed the check")
endif()
string(REGEX MATCHALL "planted_faults\\.cpp:[0-9]+:" found "${said}")
set(expected "planted_faults.cpp:3:;planted_faults.cpp:4:;planted_faults.cpp:9:;planted_faults.cpp:13:;planted_faults.cpp:15:;planted_faults.cpp:20:")
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "reported ${found}, expected ${expected}:\n${said}")
endif()
