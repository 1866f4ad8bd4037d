#!/usr/bin/env bash
# Builds everything and starts the demo edition's setup.exe from the sample CD (drive D:) under
# Wine, as a player would find it.
#
#   sudo bash scripts/run.sh
#
# With a usable $DISPLAY the program opens there and the script waits until you close it.
# Without one it runs on a virtual display: the script saves a picture of the main menu to
# build/screens/menu.png and closes the program. Also read: BSM_DISPLAY, BSM_BENCH_DIR
# (scripts/winebench.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

screens=$root/build/screens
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
log "Wine bench ($display_mode display)"
start_bench
log "sample CD in $BSM_CD_DIR"
make_cd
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
  # The next step walks a demo install through the UI driver (tools/uidriver).
  close_setup
fi
