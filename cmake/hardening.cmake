# The protections Debian builds its programs with (dpkg-buildflags): checked buffer functions,
# a stack protector and a read-only relocation table bound at start-up. Not in the sanitizer and
# fuzzing builds, whose own checks they would get in the way of, and fortification only where
# the compiler optimises, which it needs.
if(NOT SCR_SANITIZE AND NOT SCR_FUZZ AND NOT EMSCRIPTEN)
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
