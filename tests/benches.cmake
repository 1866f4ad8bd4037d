# Which test programs run on which Wine bench, against which build: the whole Wine run, in one
# table. Each bench is a fixture of its own (cmake/wine_tests.cmake): ctest starts it before its
# first test, stops it after its last, runs its tests one at a time and other benches' beside
# them. `ctest --preset win64` runs it all; `-R '^win32/'` one bench, `-R '^win64/e2e_menu$'` one
# program on one bench (ctest brings the bench up and down around it); `-L 32bit` what tests the
# 32-bit builds.
#
# The presets (build/PRESET/setup.exe): win64, win64-full, the instrumented builds; win32, the
# program that ships, and win32-full, built the same way; win32-signed, the shipping build signed
# by the release checks. The 32-bit builds run under qemu-user, slowly: the reliability suite
# (bad input of every kind, some 13 minutes a round there) runs on the 64-bit build only.

# The tests of one build are shared among benches so that no bench runs much longer than the
# others: the benches run side by side, and the run lasts as long as its longest bench.

# The instrumented 64-bit demo: the form library's tests and every end-to-end suite; the
# reliability suite, the longest of its runs, on a bench of its own.
bsm_bench(win64 PROGRAMS
  forms_registry_test forms_string_list_test forms_window_test forms_halt_test forms_worker_test
  com_apartment_test forms_shell_calls_test forms_dpi_test forms_picture_test uidriver_test
  forms_system_library_test e2e_menu e2e_install)
bsm_bench(win64-more PROGRAMS e2e_uninstall e2e_dpi e2e_access e2e_security e2e_rights)
bsm_bench(win64-reliability PROGRAMS e2e_reliability)

# The full edition, instrumented; its DirectX item on the 32-bit build too.
bsm_bench(win64-full PRESET win64-full PROGRAMS e2e_menu e2e_install e2e_directx)
bsm_bench(win64-full-more PRESET win64-full PROGRAMS e2e_uninstall e2e_dpi e2e_access)
bsm_bench(win32-full PRESET win32-full PROGRAMS e2e_directx)

# The program that ships.
bsm_bench(win32 PRESET win32 PROGRAMS e2e_menu e2e_dpi e2e_access)
bsm_bench(win32-install PRESET win32 PROGRAMS e2e_install e2e_security)
bsm_bench(win32-uninstall PRESET win32 PROGRAMS e2e_uninstall e2e_rights)

# The discs as players get them: D: the mounted ISO image.
bsm_bench(win32-image PRESET win32 IMAGE PROGRAMS e2e_cd_image)
bsm_bench(win32-full-image PRESET win32-full IMAGE PROGRAMS e2e_cd_image)

# The windows at the other scales players use (125, 150 and 200 %), both editions.
foreach(dpi 120 144 192)
  bsm_bench(dpi-${dpi} DPI ${dpi} PROGRAMS e2e_dpi e2e_dpi@win64-full)
endforeach()

# The release checks (scripts/release_check.sh: the shipping build made again elsewhere, and
# signed), each case counted; they leave the signed program, whose menu is checked last.
add_test(NAME release/checks COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/release_check.sh)
set_tests_properties(release/checks PROPERTIES LABELS release FIXTURES_SETUP signed-program
                     TIMEOUT 1200 COST 100 ENVIRONMENT BSM_TEST_NAME=release/checks)
bsm_bench(win32-signed PRESET win32-signed REQUIRES signed-program
  ENVIRONMENT "GTEST_FILTER=MenuTest.WindowHasItsCaptionFrameSizeAndItemsInPlace:MenuTest.BackgroundShowsThePictureAtItsOwnSize:Faces/*:Endings/*"
  PROGRAMS e2e_menu)
