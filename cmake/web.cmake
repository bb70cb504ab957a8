# The browser build (emcmake cmake): C++ exceptions caught as natively, Asyncify so that the
# programs' blocking loops can sleep on the browser's timers, and each program as <name>.js +
# <name>.wasm beside the page (web/) in the build folder's site/: the site and nothing else, to
# copy to any static host. No Emscripten port is used.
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

# Asyncify instruments every function that might be on the way to a sleep, and any indirect call
# might be; left alone, that is most of the standard library and doubles the size of the code.
# These never are: the standard library's streams, locales and containers, the drawing, the text
# grid, parsing and formatting. The way to a sleep is main, run_body, the program's body and
# trap handlers (std::function), the Services, Platform::advance and the page's wait; none of
# them matches here (a name is matched whole, with its parameters: no pattern may start with
# "*"). A name listed by mistake shows as a page that stops at its first sleep, which every
# page test would see.
set(scr_never_sleeping
  "std::__2::locale*" "std::__2::ctype*" "std::__2::num_*" "std::__2::__num_*"
  "std::__2::money*" "std::__2::__money*" "std::__2::time_*" "std::__2::__time_*"
  "std::__2::codecvt*" "std::__2::numpunct*" "std::__2::collate*" "std::__2::messages*"
  "std::__2::basic_*" "std::__2::ios_base*" "std::__2::allocator*" "std::__2::__split_buffer*"
  "std::__2::vector*" "std::__2::deque*" "std::__2::__double_or_nothing*"
  "std::__2::__scan_keyword*" "std::__2::__libcpp_*" "std::__2::__throw*"
  "std::__2::system_error*" "std::__2::to_string*" "std::__2::ostreambuf_iterator*"
  "std::__2::_MetaBase*" "void std::__2::locale*" "void std::__2::vector*"
  "std::logic_error*" "std::runtime_error*" "std::length_error*" "std::out_of_range*"
  "std::terminate*" "virtual thunk to std::__2::*" "__toread" "__shgetc"
  "scr::Display::*" "scr::TextGrid::*" "scr::parse_*" "scr::format_number*" "scr::help_text*"
  "scr::usage_text*" "scr::append_help_row*" "scr::option_*" "scr::find_option*"
  "scr::front_end_keys*" "scr::decimal_double*" "scr::PadTranslator::*" "scr::pad_help_*"
  "scr::quoted_for_message*" "scr::Keyboard::press*"
  "scr::Keyboard::set_handler*" "scr::PageSink::*" "scr::PagePicture::*" "scr::ScriptError::*"
  "scr::IllegalFunctionCall::*" "flyboard::TableReader::*" "flyboard::TableError::*")
list(JOIN scr_never_sleeping "\n" scr_never_sleeping_lines)
# Rewritten only when the list changes; the programs are linked again then (platform/web).
set(SCR_ASYNCIFY_REMOVE_FILE ${CMAKE_BINARY_DIR}/asyncify_never_sleeping.txt)
file(CONFIGURE OUTPUT ${SCR_ASYNCIFY_REMOVE_FILE} CONTENT "${scr_never_sleeping_lines}\n" @ONLY)
set(SCR_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${SCR_SITE_DIR})
