# A program: its steps in a library (so that tests and benchmarks can drive them), which sees
# only the screen services, and the executable made of main.cpp, which adds the runner and the
# window icon of the program's own mark (packaging/icons).
set(SCR_PROGRAMS flyboard wayplot5 glidevue)
set(SCR_ICON_SIZES 32 64 128 256)
# The desktop takes the sizes above; a web app manifest wants one of 512 too (a home screen's
# splash), which render_icon cuts beside them.
set(SCR_RENDERED_ICON_SIZES ${SCR_ICON_SIZES} 512)
if(CMAKE_CROSSCOMPILING)
  # A cross build (the browser's) takes the icons a native build made (make web builds them).
  set(SCR_ICON_DIR "" CACHE PATH "icons folder of a native build (its program_icons target)")
  if(NOT EXISTS "${SCR_ICON_DIR}/flyboard_icon.cpp")
    message(FATAL_ERROR "SCR_ICON_DIR must name a native build's icons folder (make web makes one)")
  endif()
else()
  set(SCR_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
endif()

# Each program's manual page, written at build time (packaging/man).
set(SCR_MAN_DIR ${CMAKE_BINARY_DIR}/man)

function(scr_add_program name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${name}_lib STATIC ${sources})
  target_link_libraries(${name}_lib PUBLIC screen_services)
  add_executable(${name} main.cpp ${SCR_ICON_DIR}/${name}_icon.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib scr_runner)
  if(NOT CMAKE_CROSSCOMPILING)
    add_dependencies(${name} program_icons)
  endif()
endfunction()
