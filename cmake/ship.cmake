# The program as it goes on the disc (BSM_SHIP): no test instrumentation, optimised for size,
# hardened at link time, stripped, with its debug information in a file beside it.

# -g does not change the code; the debug information goes to setup.exe.debug (below). The stack
# guard costs about 7 KB: the program runs with administrator rights and copies names it is given
# (command line, registry, the CD's folders) into buffers. Its value and its failure come from
# app/stack_guard.cpp, not from libssp (which seeds it through a cryptography provider).
add_compile_options(-g -ffunction-sections -fdata-sections -fstack-protector-strong)

# Reproducible: the same commit built in any folder at any time gives the same bytes, so that
# anyone can check that a disc holds what the repository builds. No build paths in the debug
# information or in __FILE__ (GCC tries the last map first: a build folder inside the sources
# reads as build/ wherever it is), and no link time in the headers.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
add_link_options(-Wl,--no-insert-timestamp)
# ccache with a base_dir hands the compiler relative paths, which no prefix map reaches: the
# debug information would then differ between builds with and without it.
foreach(lang C CXX)
  if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache")
    set(CMAKE_${lang}_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env --unset=CCACHE_BASEDIR ${CMAKE_${lang}_COMPILER_LAUNCHER})
  endif()
endforeach()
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
  # objcopy writes the time of day into a PE header it rewrites, unless SOURCE_DATE_EPOCH says
  # otherwise: 0, as the linker leaves it.
  set(_objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${_objcopy} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${_objcopy} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Debug information of ${target} to $<TARGET_FILE_NAME:${target}>.debug; stripped"
    VERBATIM)
endfunction()

# Authenticode, when the build is given a certificate and its key (PEM or DER files; never kept in
# the repository): osslsigncode signs the program with SHA-256 once it is stripped, before any
# image is made of it. A timestamp server's URL (RFC 3161) keeps the signature valid after the
# certificate expires; none is asked without one.
set(BSM_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate (chain) for setup.exe; empty: not signed")
set(BSM_SIGN_KEY "" CACHE FILEPATH "The certificate's private key")
set(BSM_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 timestamp server for the signature; empty: none")
if(BSM_SIGN_CERT OR BSM_SIGN_KEY)
  if(NOT BSM_SIGN_CERT OR NOT BSM_SIGN_KEY)
    message(FATAL_ERROR "Signing needs both BSM_SIGN_CERT and BSM_SIGN_KEY")
  endif()
  find_program(BSM_OSSLSIGNCODE osslsigncode REQUIRED)
endif()

# bsm_sign(target): after each link (and after bsm_split_debug), the target signed in place.
function(bsm_sign target)
  if(NOT BSM_SIGN_CERT)
    return()
  endif()
  set(timestamp)
  if(BSM_SIGN_TIMESTAMP_URL)
    set(timestamp -ts ${BSM_SIGN_TIMESTAMP_URL})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -f $<TARGET_FILE:${target}>.signed
    COMMAND ${BSM_OSSLSIGNCODE} sign -certs ${BSM_SIGN_CERT} -key ${BSM_SIGN_KEY} -h sha256
            -n "Brassmoor Setup" ${timestamp}
            -in $<TARGET_FILE:${target}> -out $<TARGET_FILE:${target}>.signed
    COMMAND ${CMAKE_COMMAND} -E rename $<TARGET_FILE:${target}>.signed $<TARGET_FILE:${target}>
    COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()
