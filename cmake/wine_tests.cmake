# The tests that run under Wine, on the benches of tests/benches.cmake.
#
# A test program is declared once, where it is built, with what it needs of a bench:
#
#   bsm_wine_program(NAME LAYER win|e2e [TIMEOUT SECONDS] [COST SECONDS] [AROUND SCRIPT]
#                    [WINE_DLL OVERRIDE] [RESOURCE_LOCK NAMES...] [COMMAND WORDS...])
#
#     LAYER          the test layer: win (the form library and the UI driver against the real
#                    system) or e2e (the real setup.exe driven from outside)
#     TIMEOUT        ctest's limit for one run (default 600 s)
#     COST           about how long a run takes on the 64-bit build, in seconds: ctest starts the
#                    costliest tests first (a 32-bit build's run counts three times as much)
#     AROUND         a script run with `up` before the program and `down` after it, on the same
#                    bench (a fixture of the program's own)
#     WINE_DLL       a DLL override added to the bench's WINEDLLOVERRIDES for this program
#     RESOURCE_LOCK  what the program shares with the same program on other benches
#     COMMAND        what runs, when it is not the program itself ($<TARGET_FILE:NAME>)
#
# and tests/benches.cmake says which programs run on which bench, against which build.
function(bsm_wine_program name)
  cmake_parse_arguments(P "" "LAYER;TIMEOUT;COST;AROUND;WINE_DLL" "RESOURCE_LOCK;COMMAND" ${ARGN})
  if(NOT P_LAYER MATCHES "^(win|e2e)$")
    message(FATAL_ERROR "bsm_wine_program(${name}): LAYER win or e2e")
  endif()
  if(NOT P_TIMEOUT)
    set(P_TIMEOUT 600)
  endif()
  if(NOT P_COST)
    set(P_COST 10)
  endif()
  if(NOT P_COMMAND)
    set(P_COMMAND $<TARGET_FILE:${name}>)
  endif()
  set_property(GLOBAL APPEND PROPERTY BSM_WINE_PROGRAMS ${name})
  foreach(key LAYER TIMEOUT COST AROUND WINE_DLL RESOURCE_LOCK COMMAND)
    set_property(GLOBAL PROPERTY BSM_WINE_${name}_${key} "${P_${key}}")
  endforeach()
endfunction()

# One bench and the tests that run on it:
#
#   bsm_bench(BENCH [PRESET P] [IMAGE] [DPI N] [REQUIRES FIXTURES...] [ENVIRONMENT VAR=VALUE...]
#             PROGRAMS PROGRAM[@PRESET]...)
#
#     PRESET       the build whose setup.exe is under test (default win64); a program named as
#                  PROGRAM@PRESET tests that build's instead
#     IMAGE        D: is the preset's CD image (scripts/lib.sh bsm_image_of), not a CD folder
#     DPI          the bench's screen at N dots per inch
#     REQUIRES     fixtures the bench's tests need besides the bench
#     ENVIRONMENT  for each test of the bench
#
# The bench is the fixture bench-BENCH: its set-up test BENCH/up starts it, its clean-up test
# BENCH/down stops it, and every test on it holds the lock bench-BENCH, so that the tests of one
# bench run one at a time while ctest runs other benches' beside them. Test names are
# BENCH/PROGRAM[@PRESET]; labels: the program's layer, bench-BENCH, and 32bit where the program
# under test is a 32-bit build.
function(bsm_bench bench)
  cmake_parse_arguments(B "IMAGE" "PRESET;DPI" "REQUIRES;ENVIRONMENT;PROGRAMS" ${ARGN})
  if(NOT B_PRESET)
    set(B_PRESET win64)
  endif()
  set(_script ${PROJECT_SOURCE_DIR}/scripts/ctest_bench.sh)
  set(_up)
  set(_run)
  if(B_IMAGE)
    list(APPEND _up --image ${B_PRESET})
    list(APPEND _run --image)
  endif()
  if(B_DPI)
    list(APPEND _up --dpi ${B_DPI})
    list(APPEND _run --dpi ${B_DPI})
  endif()
  set(_fixture bench-${bench})
  add_test(NAME ${bench}/up COMMAND bash ${_script} up ${bench} ${_up})
  add_test(NAME ${bench}/down COMMAND bash ${_script} down ${bench})
  set_tests_properties(${bench}/up PROPERTIES FIXTURES_SETUP ${_fixture} RESOURCE_LOCK ${_fixture}
                       LABELS "bench;${_fixture}" TIMEOUT 300 FIXTURES_REQUIRED "${B_REQUIRES}")
  set_tests_properties(${bench}/down PROPERTIES FIXTURES_CLEANUP ${_fixture} RESOURCE_LOCK ${_fixture}
                       LABELS "bench;${_fixture}" TIMEOUT 120)

  foreach(entry ${B_PROGRAMS})
    string(REPLACE "@" ";" _parts ${entry})
    list(GET _parts 0 _program)
    set(_preset ${B_PRESET})
    list(LENGTH _parts _n)
    if(_n GREATER 1)
      list(GET _parts 1 _preset)
    endif()
    get_property(_known GLOBAL PROPERTY BSM_WINE_PROGRAMS)
    if(NOT _program IN_LIST _known)
      message(FATAL_ERROR "bsm_bench(${bench}): ${_program} is no bsm_wine_program")
    endif()
    foreach(key LAYER TIMEOUT COST AROUND WINE_DLL RESOURCE_LOCK COMMAND)
      get_property(_${key} GLOBAL PROPERTY BSM_WINE_${_program}_${key})
    endforeach()
    set(_name ${bench}/${entry})
    set(_wine_dll)
    if(_WINE_DLL)
      set(_wine_dll --wine-dll ${_WINE_DLL})
    endif()
    set(_labels ${_LAYER} ${_fixture})
    set(_cost ${_COST})
    if(_preset MATCHES "^win32")
      list(APPEND _labels 32bit)
      math(EXPR _cost "${_COST} * 3")
    endif()
    set(_needs ${_fixture} ${B_REQUIRES})
    if(_AROUND)
      set(_around ${_name}-around)
      foreach(step up down)
        add_test(NAME ${_name}/${step} COMMAND bash ${_script} run ${bench} ${_preset} ${_run} --
                 bash ${_AROUND} ${step})
        set_tests_properties(${_name}/${step} PROPERTIES RESOURCE_LOCK ${_fixture}
                             FIXTURES_REQUIRED "${_fixture}" LABELS "${_fixture}" TIMEOUT 120)
      endforeach()
      set_tests_properties(${_name}/up PROPERTIES FIXTURES_SETUP ${_around})
      set_tests_properties(${_name}/down PROPERTIES FIXTURES_CLEANUP ${_around})
      list(APPEND _needs ${_around})
    endif()
    add_test(NAME ${_name} COMMAND bash ${_script} run ${bench} ${_preset} ${_run} ${_wine_dll} --
             ${_COMMAND})
    set_tests_properties(${_name} PROPERTIES
      LABELS "${_labels}" TIMEOUT ${_TIMEOUT} COST ${_cost} FIXTURES_REQUIRED "${_needs}"
      RESOURCE_LOCK "${_fixture};${_RESOURCE_LOCK}" SKIP_RETURN_CODE 77
      ENVIRONMENT "BSM_TEST_NAME=${_name};${B_ENVIRONMENT}")
  endforeach()
endfunction()
