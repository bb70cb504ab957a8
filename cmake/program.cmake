# A program: its steps in a library (so that tests and benchmarks can drive them), which sees
# only the screen services, and the executable made of main.cpp, which adds the runner.
function(scr_add_program name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${name}_lib STATIC ${sources})
  target_link_libraries(${name}_lib PUBLIC screen_services)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib scr_runner)
endfunction()
