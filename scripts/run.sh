#!/usr/bin/env bash
# Builds everything and starts the demo edition's setup.exe from the sample CD (drive D:) under
# Wine, as a player would find it.
#
#   sudo bash scripts/run.sh           from the sample CD folder
#   sudo bash scripts/run.sh --image   from the sample CD's ISO image, mounted read-only as D:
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

screens=$root/build/screens
from_image=no
case ${1:-} in
  --image) from_image=yes ;;
  "") ;;
  *) echo "usage: $0 [--image]" >&2; exit 2 ;;
esac
image=$root/build/cd-image/brassmoor-win64.iso
main_caption="Brassmoor Installation"

log() { echo "== $*"; }

on_user_display() {
  [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1
}

start_bench() {
  BSM_BENCH_DIR=$(realpath -m "${BSM_BENCH_DIR:-build/bench}")
  export BSM_BENCH_DIR
  trap 'bash "$root/scripts/winebench.sh" stop' EXIT
  trap 'exit 130' INT TERM
  if [[ $display_mode == user ]]; then
    bash scripts/winebench.sh start --use-display
  else
    bash scripts/winebench.sh start
  fi
  # shellcheck disable=SC1091
  . "$BSM_BENCH_DIR/env.sh"
}

make_cd() {
  build/native/tools/mkcd/mkcd --out "$BSM_CD_DIR" --setup build/win64/setup.exe \
    --stubs build/win64/stubs --iso build/cd-image/brassmoor.iso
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

# A picture of one window, cut from the screen (the window's frame is Wine's own drawing).
screenshot() {
  local id=$1 file=$2 geometry
  geometry=$(xwininfo -id "$id" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF }
    END { printf "%dx%d+%d+%d", w, h, x, y }')
  mkdir -p "$(dirname "$file")"
  import -window root -crop "$geometry" +repage "$file"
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
  mkdir -p "$(dirname "$file")"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$file"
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
  # What this script runs is the native tools and the win64 program; go on if those are sound.
  bash scripts/build.sh native win64 >/dev/null || { echo "the native or win64 build failed" >&2; exit 1; }
  log "some builds failed (above); native and win64 are fine, going on with those"
fi
if [[ $from_image == yes ]]; then
  log "sample CD image $image"
  build/native/tools/mkcd/mkcd --out build/cd-image/win64 --setup build/win64/setup.exe \
    --stubs build/win64/stubs --iso "$image"
  export BSM_CD_IMAGE=$image
fi
log "Wine bench ($display_mode display)"
start_bench
if [[ $from_image == yes ]]; then
  [[ $BSM_CD_IMAGE_MOUNTED == 1 ]] || { echo "the image could not be mounted here (see above)" >&2; exit 1; }
else
  log "sample CD in $BSM_CD_DIR"
  make_cd
fi
if [[ $display_mode == virtual ]]; then
  log "the menu and the destination dialog at 144 DPI"
  pictures_at_dpi 144
fi
log "setup.exe from D:\\"
start_setup
id=$(wait_for_window "$main_caption" 30) || { echo "the main window did not appear (see $BSM_BENCH_DIR/setup.log)" >&2; exit 1; }
sleep 1  # let it finish painting

if [[ $display_mode == user ]]; then
  log "setup.exe is running on $DISPLAY; close it to finish"
  wait
  log "setup.exe ended with exit code $(<"$setup_exit_file")"
else
  screenshot "$id" "$screens/menu.png"
  log "main menu: $screens/menu.png"
  walk_install
  close_setup
fi
