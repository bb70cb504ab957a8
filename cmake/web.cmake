# The browser build (emcmake cmake): C++ exceptions caught as natively, Asyncify so that the
# programs' blocking loops can sleep on the browser's timers, and each program as <name>.js +
# <name>.wasm beside the page (web/) at the top of the build folder. No Emscripten port is used.
add_compile_options(-fexceptions)
add_link_options(
  -fexceptions
  -sASYNCIFY
  # Room for the stack saved while a program sleeps (a trap handler inside number entry inside
  # the main loop is the deepest).
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[]
  -sEXIT_RUNTIME=0)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
