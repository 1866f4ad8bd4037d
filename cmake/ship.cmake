# The program as it goes on the disc (BSM_SHIP): no test instrumentation, optimised for size,
# hardened at link time, stripped, with its debug information in a file beside it.

# -g does not change the code; the debug information goes to setup.exe.debug (below). The stack
# guard costs about 7 KB: the program runs with administrator rights and copies names it is given
# (command line, registry, the CD's folders) into buffers.
add_compile_options(-g -ffunction-sections -fdata-sections -fstack-protector-strong)
add_link_options(
  -fstack-protector-strong
  # Only drops unused data: on i686 the .eh_frame entries keep every function of an object.
  -Wl,--gc-sections
  # ASLR (with the relocations it needs) and DEP.
  -Wl,--dynamicbase -Wl,--enable-reloc-section -Wl,--nxcompat
  # Terminal-server aware: no per-user INI and registry redirection on a terminal server.
  -Wl,--tsaware
  # Subsystem 6.0, the oldest system the manifest names (Vista). A 32-bit process whose
  # executable says 6.0 or later has the heap terminate the process on corruption.
  -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,0
  -Wl,--major-os-version,6 -Wl,--minor-os-version,0
  # A build id (a CodeView record, as Windows debuggers expect) names the debug file that
  # belongs to the executable.
  -Wl,--build-id)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_link_options(-Wl,--high-entropy-va)
endif()

# libstdc++'s default terminate handler prints the exception's type, demangled, to stderr, which
# a GUI program does not have: it links the whole demangler and mingw's printf (about 77 KB).
# Terminating is all that is left of it here.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_link_options(-Wl,--defsym,__ZN9__gnu_cxx27__verbose_terminate_handlerEv=_abort)
else()
  add_link_options(-Wl,--defsym,_ZN9__gnu_cxx27__verbose_terminate_handlerEv=abort)
endif()

# bsm_split_debug(target): after each link, the target's debug information goes to
# <file>.debug beside it, the target is stripped and points to that file (a debug link).
function(bsm_split_debug target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Debug information of ${target} to $<TARGET_FILE_NAME:${target}>.debug; stripped"
    VERBATIM)
endfunction()
