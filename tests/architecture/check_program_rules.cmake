# Going back in a run starts the program again from its start and trusts it to do the same with
# the same keys. That holds while the programs keep three rules, which this check enforces on
# their folders:
#   - nothing catches everything (`catch (...)`), which would swallow the restart unwinding them;
#   - no state outlives a run in a static or thread_local variable (constants are fine);
#   - the world is seen only through the services: no clock, time, random or thread headers, and
#     no rand().
# Run as: cmake -DROOT=<source dir> [-DFOLDERS=<folders>] -P check_program_rules.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED FOLDERS)
  set(FOLDERS flyboard wayplot5 glidevue)
endif()
set(forbidden_headers chrono ctime time.h sys/time.h random thread future condition_variable
    mutex atomic)

set(faults "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH shown "${ROOT}" "${source}")
    file(STRINGS "${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      # Comments say what they like.
      string(REGEX REPLACE "//.*$" "" code "${line}")
      set(why "")
      if(code MATCHES "catch[ \t]*\\([ \t]*\\.\\.\\.[ \t]*\\)")
        set(why "catches everything, the restart too")
      elseif(code MATCHES "(^|[^A-Za-z0-9_])thread_local([^A-Za-z0-9_]|$)")
        set(why "keeps state beyond the run")
      elseif(code MATCHES "(^|[^A-Za-z0-9_])static[ \t]" AND NOT code MATCHES "(constexpr|const[ \t])")
        # A function (a declaration with a parameter list and no initialiser) keeps nothing.
        if(NOT (code MATCHES "\\(" AND NOT code MATCHES "="))
          set(why "keeps state beyond the run")
        endif()
      elseif(code MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" header "${code}")
        if(header IN_LIST forbidden_headers)
          set(why "sees the world around the services")
        endif()
      elseif(code MATCHES "(^|[^A-Za-z0-9_.>])s?rand[ \t]*\\(")
        set(why "sees the world around the services")
      endif()
      if(why)
        string(STRIP "${line}" stripped)
        string(APPEND faults "  ${shown}:${number}: ${stripped}  (${why})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "program code that going back cannot rely on:\n${faults}")
endif()
