#!/usr/bin/env bash
# Builds everything and starts the setup.exe that ships (the 32-bit demo build, under
# qemu-user) from the sample CD (drive D:) under Wine, as a player would find it. Where this
# machine cannot run 32-bit programs (not root), the 64-bit demo build stands in, and it says so.
#
#   sudo bash scripts/run.sh           from the sample CD folder
#   sudo bash scripts/run.sh --image   from the CD's ISO image (build/cd-image/brassmoor.iso, the
#                                      disc that ships), mounted read-only as D:
#
# With a usable $DISPLAY the program opens there and the script waits until you close it.
# Without one it runs on a virtual display: the script saves a picture of the main menu and of
# the destination dialog at 144 DPI (150 %) to build/screens/menu-144dpi.png and
# destination-144dpi.png, then at 96 DPI a picture of the main menu to build/screens/menu.png,
# walks a whole demo install with pictures of each step (build/screens/) and closes the program.
# Also read: BSM_DISPLAY, BSM_BENCH_DIR (scripts/winebench.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"

screens=$root/build/screens
from_image=no
case ${1:-} in
  --image) from_image=yes ;;
  "") ;;
  *) echo "usage: $0 [--image]" >&2; exit 2 ;;
esac
main_caption="Brassmoor Installation"

log() { echo "== $*"; }

on_user_display() {
  [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1
}

start_bench() {
  trap 'exit 130' INT TERM
  if [[ $display_mode == user ]]; then
    bsm_bench_up --use-display
  else
    bsm_bench_up
  fi
}

# Starts setup.exe from the root of the CD, the way autorun would; its exit code lands in
# $setup_exit_file when it ends.
setup_exit_file=""
start_setup() {
  setup_exit_file=$BSM_BENCH_DIR/setup.exit
  rm -f "$setup_exit_file"
  (
    rc=0
    "$BSM_WINE64" start /wait /d 'D:\' 'D:\setup.exe' </dev/null >>"$BSM_BENCH_DIR/setup.log" 2>&1 || rc=$?
    echo "$rc" >"$setup_exit_file"
  ) &
}

# The X window of the program's main window once it is shown (Wine gives each top-level
# window an X window named by its caption), or nothing after `seconds`.
wait_for_window() {
  local caption=$1 seconds=$2 id
  for ((i = 0; i < seconds * 5; i++)); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$caption\": (\"setup.exe\"" | awk '{print $1}' | head -n 1)
    if [[ -n $id ]] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}


# The walk of an install through setup.exe's windows, as a player makes it (tools/walk, the
# code the install benchmark drives the program with): it starts setup.exe from D:\ itself and
# leaves it by Exit. Each picture it asks for is cut from the screen where it says the window
# is and saved as build/screens/NAME$suffix.png.
#   walk SUFFIX [--until-destination] [--big-copy]
walk() {
  local suffix=$1 line kind rest name x y w h caption code=""
  shift
  # Its lines are read up to the last one, not to the end of the pipe: the shell window that an
  # install opens inherits the pipe and may hold it open for a while.
  coproc walker { "$BSM_WINE64" build/win64/install_walk.exe --pictures "$@" 2>>"$BSM_BENCH_DIR/walk.log"; echo "end $?"; }
  while IFS= read -r -t 600 -u "${walker[0]}" line; do
    kind=${line%% *} rest=${line#* }
    case $kind in
      picture)
        read -r name x y w h caption <<<"$rest"
        bsm_screenshot "$screens/$name$suffix.png" "${w}x${h}+${x}+${y}"
        log "$caption: $screens/$name$suffix.png"
        echo >&"${walker[1]}" ;;
      log) log "$rest" ;;
      exit) log "setup.exe ended with exit code $rest" ;;
      end) code=$rest; break ;;
    esac
  done
  if [[ $code != 0 ]]; then
    grep -v '^wine: ' "$BSM_BENCH_DIR/walk.log" | tail -n 5 >&2
    return 1
  fi
}

# The main menu and the destination dialog at `dpi`, before anything is installed (the menu
# would offer to play afterwards); the bench is back at 96 DPI after.
pictures_at_dpi() {
  local dpi=$1
  bash scripts/winebench.sh dpi "$dpi"
  walk "-${dpi}dpi" --until-destination || { echo "the walk to the destination dialog failed at $dpi DPI" >&2; return 1; }
  bash scripts/winebench.sh dpi 96
}

display_mode=virtual
if on_user_display; then display_mode=user; fi

log "dependencies"
bash scripts/deps.sh
log "build"
if ! bash scripts/build.sh; then
  # What this script needs is the native tools, the win64 UI driver and a setup.exe; go on if
  # those are sound.
  bash scripts/build.sh native win64 >/dev/null || { echo "the native or win64 build failed" >&2; exit 1; }
  log "some builds failed (above); native and win64 are fine, going on with those"
fi
# The program that ships is the 32-bit one; it runs here where the kernel can hand 32-bit
# programs to qemu-user (root, with wine32 installed).
program=win32
if [[ ! -f build/win32/setup.exe || ! -f /usr/lib/wine/wine ]] || { [[ $(id -u) -ne 0 ]] && ! bsm_i386_runs; }; then
  program=win64
  log "this machine cannot run the 32-bit setup.exe here: the 64-bit build stands in"
fi
if [[ $from_image == yes ]]; then
  image=$(bsm_image_of "$program")
  log "the CD's image $image"
  bsm_make_cd "build/cd-image/$program" "$program" "$image"
  export BSM_CD_IMAGE=$image
fi
log "Wine bench ($display_mode display)"
start_bench
if [[ $program == win32 && $BSM_I386 != 1 ]]; then
  echo "the bench cannot run 32-bit programs (see $BSM_BENCH_DIR/bench.log)" >&2
  exit 1
fi
if [[ $from_image == yes ]]; then
  [[ $BSM_CD_IMAGE_MOUNTED == 1 ]] || { echo "the image could not be mounted here (see above)" >&2; exit 1; }
else
  log "sample CD in $BSM_CD_DIR"
  bsm_make_cd "$BSM_CD_DIR" "$program"
fi
if [[ $display_mode == virtual ]]; then
  log "the menu and the destination dialog at 144 DPI"
  pictures_at_dpi 144
fi
log "$program setup.exe from D:\\"
if [[ $display_mode == user ]]; then
  start_setup
  wait_for_window "$main_caption" 30 >/dev/null || { echo "the main window did not appear (see $BSM_BENCH_DIR/setup.log)" >&2; exit 1; }
  log "setup.exe is running on $DISPLAY; close it to finish"
  wait
  log "setup.exe ended with exit code $(<"$setup_exit_file")"
else
  # A copy of 30 MB is over in a blink: for the walk two files of the CD that follow each other
  # are made big (sparse), so that the copy dialog is seen while it copies the second. A disc
  # cannot be changed: from the image the copy is seen wherever it is.
  big=(--big-copy)
  [[ ${BSM_CD_IMAGE_MOUNTED:-0} == 1 ]] && big=()
  walk "" "${big[@]}"
fi
