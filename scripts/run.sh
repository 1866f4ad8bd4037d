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


close_setup() {
  "$BSM_WINE64" taskkill /im setup.exe </dev/null >/dev/null 2>&1 || true
  for ((i = 0; i < 50; i++)); do
    [[ -f $setup_exit_file ]] && break
    sleep 0.2
  done
  if [[ -f $setup_exit_file ]]; then
    log "setup.exe ended with exit code $(<"$setup_exit_file")"
  else
    log "setup.exe did not close; the bench's stop ends it"
  fi
}

# The UI driver, run on the bench.
uidriver() {
  "$BSM_WINE64" build/win64/uidriver.exe --timeout 60000 "$@" </dev/null
}

# Walks a whole demo install through the dialogs as a player would, with a picture of each
# step: the destination dialog, the copy dialog while it copies and when it is done, and the
# menu afterwards. A copy of 30 MB is over in a blink, so for the walk two files of the CD that
# follow each other are made big (sparse): the copy dialog shows the second while it copies.
walk_install() {
  local first=$BSM_CD_DIR/sfx/TAP.sfx second=$BSM_CD_DIR/sfx/ORDERS.sfx f big=no
  # A disc cannot be changed: from the image the copy is seen wherever it is.
  [[ ${BSM_CD_IMAGE_MOUNTED:-0} == 1 ]] || big=yes
  if [[ $big == yes ]]; then
    for f in "$first" "$second"; do cp "$f" "$f.keep"; done
    truncate -s 200M "$first"
    truncate -s 1G "$second"
  fi
  uidriver click "$main_caption" 104 >/dev/null  # the Install item's button
  uidriver wait-window "Installation Directory" >/dev/null || { echo "no destination dialog" >&2; return 1; }
  sleep 0.5
  shot "Installation Directory" "$screens/destination.png"
  uidriver click "Installation Directory" 103 >/dev/null  # OK
  if [[ $big == yes ]]; then
    uidriver wait-text "Copying Files" 101 'sfx\ORDERS.sfx' 120000 >/dev/null || true
  else
    uidriver wait-window "Copying Files" >/dev/null || true
  fi
  shot "Copying Files" "$screens/copying.png"
  uidriver wait-enabled "Copying Files" 103 120000 >/dev/null || { echo "the install did not finish" >&2; return 1; }
  # The shell shows the new Start-menu group in a window of its own; close it to see the rest.
  uidriver wait-window "Brassmoor Demo" 10000 >/dev/null && uidriver close "Brassmoor Demo" >/dev/null
  sleep 1
  shot "Copying Files" "$screens/copy-done.png"
  log "the copy dialog reads: $(uidriver text "Copying Files" 101)"
  uidriver click "Copying Files" 103 >/dev/null
  uidriver wait-gone "Copying Files" >/dev/null || true
  sleep 0.5
  shot "$main_caption" "$screens/menu-after.png"
  # The big files go, on the CD and in the install.
  [[ $big == yes ]] || return 0
  for f in "$first" "$second"; do mv "$f.keep" "$f"; done
  rm -f "$WINEPREFIX/drive_c/Program Files/Bsm/sfx/TAP.sfx" "$WINEPREFIX/drive_c/Program Files/Bsm/sfx/ORDERS.sfx"
}

# A picture of a window (its frame included), cut from the screen where the UI driver says the
# window is.
shot() {
  local caption=$1 file=$2 x y w h
  IFS=, read -r x y w h < <(uidriver rect "$caption" | awk '$1 == "window" { print $2 }')
  bsm_screenshot "$file" "${w}x${h}+${x}+${y}"
  log "$caption: $file"
}

# The main menu and the destination dialog at `dpi`, before anything is installed (the menu
# would offer to play afterwards); the bench is back at 96 DPI after.
pictures_at_dpi() {
  local dpi=$1
  bash scripts/winebench.sh dpi "$dpi"
  start_setup
  wait_for_window "$main_caption" 30 >/dev/null || { echo "the main window did not appear at $dpi DPI" >&2; return 1; }
  sleep 1
  shot "$main_caption" "$screens/menu-${dpi}dpi.png"
  uidriver click "$main_caption" 104 >/dev/null  # the Install item's button
  uidriver wait-window "Installation Directory" >/dev/null || { echo "no destination dialog at $dpi DPI" >&2; return 1; }
  sleep 0.5
  shot "Installation Directory" "$screens/destination-${dpi}dpi.png"
  close_setup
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
start_setup
id=$(wait_for_window "$main_caption" 30) || { echo "the main window did not appear (see $BSM_BENCH_DIR/setup.log)" >&2; exit 1; }
sleep 1  # let it finish painting

if [[ $display_mode == user ]]; then
  log "setup.exe is running on $DISPLAY; close it to finish"
  wait
  log "setup.exe ended with exit code $(<"$setup_exit_file")"
else
  shot "$main_caption" "$screens/menu.png"
  walk_install
  close_setup
fi
