#!/usr/bin/env bash
# The Wine test bench: a display, a fresh 64-bit Wine prefix with a virtual desktop, Wine's
# fonts, the sample CD as a CD-ROM drive, spare drives, and one persistent wineserver.
#
#   scripts/winebench.sh start [--use-display]   set it up (an earlier bench in the same folder
#                                                is stopped first); --use-display keeps $DISPLAY
#                                                instead of starting Xvfb
#   scripts/winebench.sh stop                    end what start started
#   scripts/winebench.sh dpi N                   the running bench at N dots per inch (96 is
#                                                100 %, 144 is 150 %): its desktop and display
#                                                grow with the scale, its processes start again
#   scripts/winebench.sh hold                    a new holder for a desktop that has ended (below)
#   scripts/winebench.sh template                only the clean prefix of BSM_PREFIX_TEMPLATE,
#                                                made ahead of the benches that copy it
#   . "$BSM_BENCH_DIR/env.sh"                    the environment for programs run on the bench
#
# The desktop: Wine closes a desktop a second after the last program on it has ended, and a
# program that starts in that second can be handed the desktop that is going away; it then dies
# on its first window (X error BadWindow), and so does every program it starts. The bench keeps
# one program on the desktop from start to stop, `uidriver.exe hold-desktop` of the win64 build
# (BSM_DESKTOP_HOLDER names another), so that the desktop stays open between programs. Should
# the desktop end all the same, the holder writes how to $BSM_BENCH_DIR/desktop-holder.verdict and
# ends: "given-up" when Wine gave the desktop up by itself (it does now and then, some seconds
# after a shell folder window has closed), "taken-down" when it was killed, crashed or was told to
# close; `hold` then holds a new one.
#
# Settings: BSM_BENCH_DIR (default build/bench, taken from the repository root when relative),
# BSM_DISPLAY (:N) for the Xvfb display (unset: a free one, which env.sh names), BSM_CD_IMAGE (an ISO image of the CD: D: is
# then that image, mounted read-only, in place of the CD folder; root only),
# BSM_PREFIX_TEMPLATE (a folder: the fresh prefix is a copy of the clean prefix kept there, made
# on first use; benches started side by side then make one prefix between them).
#
# 32-bit programs: where Debian's 32-bit Wine loader (wine32:i386) is installed, the bench holds
# the kernel's hand-over of i386 ELF files to qemu-user (scripts/lib.sh) from start to stop, and
# the prefix runs 32-bit programs in WoW64 as 64-bit Windows does; env.sh says BSM_I386=1.
#
# Set-up that is expected to work (BSM_STRICT_SETUP=1, scripts/lib.sh: as root, or with CI=true):
# a drive or image that cannot be mounted fails the start instead of being left out; env.sh
# passes BSM_STRICT_SETUP on, so that the tests fail rather than skip where such a drive is missing.
#
# Drives:  C: the prefix's own       D: $BSM_BENCH_DIR/cd, a CD-ROM labelled by the sample CD
#          E: $BSM_BENCH_DIR/e       T: a 3 MB tmpfs at $BSM_BENCH_DIR/tiny (root only)
#          L: $BSM_BENCH_DIR/slow, a folder read at 1 MB/s (bindfs over slow-src; root only):
#             a slow CD, for a copy that lasts many seconds
#          N: never mapped: the missing drive
# With BSM_CD_IMAGE, D: is the image mounted at $BSM_BENCH_DIR/cd-image (the kernel's ISO 9660
# driver, or fuseiso where the kernel has none) and its block device is a read-only loop device,
# from which Wine reads the disc's label; env.sh then says BSM_CD_IMAGE_MOUNTED=1.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"
bench=${BSM_BENCH_DIR:-build/bench}
[[ $bench == /* ]] || bench=$root/$bench
display=${BSM_DISPLAY:-}  # empty: Xvfb takes a free number

prefix=$bench/prefix
cd_dir=$bench/cd
e_dir=$bench/e
tiny_dir=$bench/tiny
slow_dir=$bench/slow
slow_src=$bench/slow-src
image_dir=$bench/cd-image
loop_file=$bench/cd-image.loop
xvfb_pid_file=$bench/xvfb.pid
server_pid_file=$bench/wineserver.pid
holder_pid_file=$bench/desktop-holder.pid
holder_verdict=$bench/desktop-holder.verdict  # how the desktop ended, if it did (uidriver main.cpp)
log=$bench/bench.log

# No Mono or Gecko installer prompt; and no menu builder, which Wine starts for each shortcut the
# shell saves and waits for, to copy the Start menu into the Unix desktop's (Windows has none:
# on this bench it took a sixth of the processor time of an install).
dll_overrides="mscoree,mshtml=;winemenubuilder.exe=d"
stub_log='C:\bsm-stub-runs.log'
cd_label=BRASSMOOR
tiny_size=3m
screen=1024x768  # at 96 DPI; `dpi` scales it

desktop_holder=${BSM_DESKTOP_HOLDER:-$root/build/win64/uidriver.exe}
holder_comm=$(basename "$desktop_holder" | cut -c1-15)  # as /proc/PID/comm shows it

say() { echo "winebench: $*"; }
die() { echo "winebench: $*" >&2; exit 1; }

strict=$BSM_STRICT_SETUP  # scripts/lib.sh
# A drive or image the bench could not set up: fatal where it is expected to work.
missing() {
  if [[ $strict == 1 ]]; then
    stop_bench
    die "$* (as root or under CI=true this must work)"
  fi
  say "$*"
}

# Debian's 64-bit loader; `wine` on PATH is the 32-bit one, which cannot run here.
find_wine64() {
  local p
  while read -r p; do
    if [[ -f $p && -x $p && $p == */lib/* ]]; then echo "$p"; return 0; fi
  done < <(dpkg -L wine64 2>/dev/null | grep '/wine64$')
  [[ -x /usr/lib/wine/wine64 ]] && { echo /usr/lib/wine/wine64; return 0; }
  return 1
}
wine64=$(find_wine64) || die "no wine64 loader: install the Debian package wine64"
wineserver=$(dirname "$wine64")/wineserver64
[[ -x $wineserver ]] || wineserver=$(dirname "$wine64")/wineserver
# The 32-bit loader beside it, when wine32:i386 is installed.
wine32=$(dirname "$wine64")/wine
[[ -f $wine32 ]] || wine32=""
i386_holder="bench:$bench"

# True when the process `pid` is still the program named `comm` (so a reused PID is left alone).
is_running() {
  local pid=$1 comm=$2
  [[ $pid =~ ^[0-9]+$ ]] && [[ -r /proc/$pid/comm ]] && [[ $(cat "/proc/$pid/comm" 2>/dev/null) == "$comm" ]]
}

# Waits up to `tenths` tenths of a second for `pid` to end.
wait_gone() {
  local pid=$1 tenths=$2
  while (( tenths-- > 0 )); do
    [[ -d /proc/$pid ]] || return 0
    sleep 0.1
  done
  return 1
}

end_by_pid_file() {
  local file=$1 comm=$2 pid
  [[ -f $file ]] || return 0
  pid=$(<"$file")
  if is_running "$pid" "$comm"; then
    kill "$pid" 2>/dev/null || true
    wait_gone "$pid" 50 || { kill -KILL "$pid" 2>/dev/null || true; wait_gone "$pid" 20 || true; }
  fi
  rm -f "$file"
}

# Runs a command in the bench's prefix (or in $wprefix).
win_vars() {
  vars=(DISPLAY="$DISPLAY" WINEPREFIX="${wprefix:-$prefix}" WINEARCH=win64 WINEDEBUG=-all
        WINEDLLOVERRIDES="$dll_overrides")
}
win_env() {
  local vars
  win_vars
  env "${vars[@]}" "$@"
}

stop_bench() {
  # The rights bench beside this one (scripts/rightsbench.sh), should its run not have ended it.
  if [[ -d $bench/rights && $(id -u) -eq 0 ]]; then
    BSM_BENCH_DIR=$bench bash "$root/scripts/rightsbench.sh" stop >/dev/null 2>&1 || true
  fi
  # Every process of the prefix, the persistent server included; then make sure of the server.
  if [[ -d $prefix ]]; then
    WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1 || true
  fi
  end_by_pid_file "$holder_pid_file" "$holder_comm"
  end_by_pid_file "$server_pid_file" "$(basename "$wineserver")"
  end_by_pid_file "$xvfb_pid_file" Xvfb
  if mountpoint -q "$tiny_dir" 2>/dev/null; then
    umount "$tiny_dir" || say "could not unmount $tiny_dir"
  fi
  # The reliability suite's S:\Games, should its fixture not have come to clean up.
  if mountpoint -q "$bench/reliability/s/Games" 2>/dev/null; then
    umount "$bench/reliability/s/Games" || say "could not unmount $bench/reliability/s/Games"
  fi
  if mountpoint -q "$slow_dir" 2>/dev/null; then
    fusermount -u "$slow_dir" 2>/dev/null || umount "$slow_dir" || say "could not unmount $slow_dir"
  fi
  unmount_image
  bsm_i386_release "$i386_holder"
}

unmount_image() {
  if mountpoint -q "$image_dir" 2>/dev/null; then
    umount "$image_dir" 2>/dev/null || fusermount -u "$image_dir" 2>/dev/null ||
      say "could not unmount $image_dir"
  fi
  if [[ -f $loop_file ]]; then
    losetup -d "$(<"$loop_file")" 2>/dev/null || say "could not detach $(<"$loop_file")"
    rm -f "$loop_file"
  fi
}

# Mounts the image named by BSM_CD_IMAGE read-only and maps D: to it; says why when it cannot,
# and D: stays the CD folder.
map_image() {
  local image=$1 dos=$prefix/dosdevices loop
  image_mounted=0
  [[ -f $image ]] || { missing "no image at $image: D: stays the CD folder"; return 0; }
  [[ $(id -u) -eq 0 ]] || { missing "not root: cannot mount $image; D: stays the CD folder"; return 0; }
  mkdir -p "$image_dir"
  loop=$(losetup -r -f --show "$image" 2>>"$log") || { missing "no loop device for $image; D: stays the CD folder"; return 0; }
  echo "$loop" >"$loop_file"
  if mount -t iso9660 -o ro "$loop" "$image_dir" 2>>"$log"; then
    say "mounted $image at $image_dir (iso9660, read-only)"
  elif command -v fuseiso >/dev/null && fuseiso -p "$image" "$image_dir" 2>>"$log" &&
       mountpoint -q "$image_dir"; then
    say "mounted $image at $image_dir (fuseiso; this kernel has no iso9660 driver)"
  else
    unmount_image
    missing "cannot mount $image here (no iso9660 driver and no FUSE); D: stays the CD folder"
    return 0
  fi
  ln -sfn "$image_dir" "$dos/d:"
  ln -sfn "$loop" "$dos/d::"
  image_mounted=1
}

# Xvfb of `size` (the Wine desktop's: the injected pointer is placed by the screen's size).
start_display() {
  local use_display=$1 size=${2:-$screen} n lock pid tries
  if [[ $use_display == yes ]]; then
    [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1 || die "--use-display: \$DISPLAY (${DISPLAY:-unset}) is not usable"
    say "using the display $DISPLAY"
    return 0
  fi
  # Xvfb writes its display's number on fd 3 once it takes connections. Given no number, it
  # takes the first free one.
  local number=$bench/xvfb.display
  if [[ -n $display ]]; then
    n=${display#:}
    n=${n%%.*}
    lock=/tmp/.X$n-lock
    if [[ -f $lock ]]; then
      pid=$(tr -d ' \n' <"$lock")
      if [[ -d /proc/$pid ]]; then
        die "display $display is taken (process $pid); choose another with BSM_DISPLAY"
      fi
      # A server that had to be killed (a busy machine) leaves its lock and socket behind, and a
      # new one on this display refuses to start while they are there.
      rm -f "$lock" "/tmp/.X11-unix/X$n"
    fi
  fi
  rm -f "$number"
  # A session of its own, so that Ctrl-C in the terminal does not take the display away mid-run.
  # setsid, started from a script, makes the new session itself and runs Xvfb in its own
  # process: $! is the server's PID, kept at once so that stop ends it even if it never answers.
  # shellcheck disable=SC2086
  setsid Xvfb $display -displayfd 3 -screen 0 "${size}x24" -nolisten tcp \
    3>"$number" </dev/null >"$bench/xvfb.log" 2>&1 &
  pid=$!
  echo "$pid" >"$xvfb_pid_file"
  for ((tries = 0; tries < 300; tries++)); do
    [[ $(wc -l 2>/dev/null <"$number") -ge 1 ]] && break
    [[ -d /proc/$pid ]] || break
    sleep 0.1
  done
  n=$(tr -d ' \n' <"$number" 2>/dev/null)
  [[ $n =~ ^[0-9]+$ ]] || { stop_bench; die "Xvfb did not come up${display:+ on $display} (see $bench/xvfb.log)"; }
  display=:$n
  export DISPLAY=$display
  xdpyinfo >/dev/null 2>&1 || { stop_bench; die "Xvfb on $display does not answer (see $bench/xvfb.log)"; }
  is_running "$pid" Xvfb || { stop_bench; die "cannot tell the PID of Xvfb on $display"; }
  say "Xvfb on $display (process $pid)"
}

# HKCU/HKLM settings of the bench, imported in one regedit run.
write_settings() {
  local reg=$bench/bench.reg
  {
    printf 'REGEDIT4\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="%s"\r\n\r\n' "$screen"
    printf '[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\r\n"d:"="cdrom"\r\n\r\n'
    # A program that crashes (a sanitizer trap) ends at once with a backtrace on stderr, instead
    # of waiting on the crash dialog until the test's timeout.
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
    # Arial and friends by their metric-compatible stand-ins.
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"Arial"="Liberation Sans"\r\n"Times New Roman"="Liberation Serif"\r\n"Courier New"="Liberation Mono"\r\n\r\n'
  } >"$reg"
  win_env "$wine64" regedit /S "Z:${reg//\//\\}" >>"$log" 2>&1 || die "regedit could not import $reg (see $log)"
}

link_fonts() {
  local fonts=$prefix/drive_c/windows/Fonts f n=0
  mkdir -p "$fonts"
  while read -r f; do
    [[ -f $f ]] || continue
    ln -sf "$f" "$fonts/"
    n=$((n + 1))
  done < <(dpkg -L fonts-wine 2>/dev/null | grep -Ei '\.(ttf|fon)$')
  (( n > 0 )) || die "no fonts from fonts-wine: install the Debian package fonts-wine"
}

map_drives() {
  local dos=$prefix/dosdevices
  mkdir -p "$cd_dir" "$e_dir"
  # Wine reads a drive's label once, when the prefix's processes start: the CD's label must be
  # in place before then, even if the CD itself is laid out later (mkcd writes the same label).
  echo "$cd_label" >"$cd_dir/.windows-label"
  ln -sfn "$cd_dir" "$dos/d:"
  ln -sfn "$e_dir" "$dos/e:"
  rm -f "$dos/d::" "$dos/n:" "$dos/n::" "$dos/t:" "$dos/l:"
  image_mounted=0
  [[ -n ${BSM_CD_IMAGE:-} ]] && map_image "$(realpath -m "$BSM_CD_IMAGE")"
  tiny_letter=""
  if [[ $(id -u) -eq 0 ]]; then
    mkdir -p "$tiny_dir"
    if mount -t tmpfs -o "size=$tiny_size,mode=0777" bsm-tiny "$tiny_dir"; then
      ln -sfn "$tiny_dir" "$dos/t:"
      tiny_letter=T
    else
      missing "could not mount a tmpfs at $tiny_dir: no T: drive"
    fi
  else
    missing "not root: no tiny T: drive (a $tiny_size tmpfs needs mount rights)"
  fi
  slow_letter=""
  if [[ $(id -u) -ne 0 ]]; then
    missing "not root: no slow L: drive (bindfs needs FUSE rights)"
  elif ! command -v bindfs >/dev/null; then
    missing "no bindfs (the Debian package bindfs): no slow L: drive"
  else
    mkdir -p "$slow_src" "$slow_dir"
    if bindfs --read-rate=1M "$slow_src" "$slow_dir" 2>>"$log"; then
      ln -sfn "$slow_dir" "$dos/l:"
      slow_letter=L
    else
      missing "could not mount $slow_src at $slow_dir with bindfs: no slow L: drive"
    fi
  fi
}

write_env() {
  local q
  {
    echo "# The Wine test bench's environment; written by scripts/winebench.sh start."
    for q in DISPLAY="$DISPLAY" WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all \
             WINEDLLOVERRIDES="$dll_overrides" BSM_WINE64="$wine64" BSM_BENCH_DIR="$bench" \
             BSM_CD_DIR="$cd_dir" BSM_TINY_DRIVE="$tiny_letter" BSM_SLOW_DRIVE="$slow_letter" BSM_STUB_LOG="$stub_log" \
             BSM_CD_IMAGE_MOUNTED="$image_mounted" BSM_I386="$i386" BSM_STRICT_SETUP="$strict"; do
      printf 'export %s=%q\n' "${q%%=*}" "${q#*=}"
    done
  } >"$bench/env.sh"
}

# The program that keeps the desktop open (see the top), in place of an earlier one.
hold_desktop() {
  end_by_pid_file "$holder_pid_file" "$holder_comm"
  rm -f "$holder_verdict"
  if [[ ! -f $desktop_holder ]]; then
    say "no $desktop_holder (build win64 first): the desktop closes between programs"
    return 0
  fi
  # exec, not win_env: $! is then the program's own process, which the stop ends by its PID.
  (win_vars && exec env "${vars[@]}" setsid "$wine64" "$desktop_holder" hold-desktop "Z:${holder_verdict//\//\\}" \
      </dev/null >>"$log" 2>&1) &
  echo "$!" >"$holder_pid_file"
}

# The virtual desktop is an X window of the display's root. Waits up to 60 s for it (benches
# started side by side on a busy machine take their time): false (1) when it is not there by
# then, and false (2) as soon as the holder has ended without it, which it then says.
wait_for_desktop() {
  local tries pid code=0
  pid=$(cat "$holder_pid_file" 2>/dev/null) || pid=""
  for ((tries = 0; tries < 600; tries++)); do
    xwininfo -root -children 2>/dev/null | grep -q '^ *0x' && return 0
    if [[ -n $pid && ! -d /proc/$pid ]]; then
      # The holder is this shell's child: its exit code is still to be had. 1: it was given no
      # desktop to hold (uidriver main.cpp).
      wait "$pid" 2>/dev/null || code=$?
      say "the desktop holder (process $pid) ended with exit code $code before its desktop came up;" \
        "its verdict: $(cat "$holder_verdict" 2>/dev/null || echo "none")"
      return 2
    fi
    sleep 0.1
  done
  say "no Wine desktop on $DISPLAY after 60 s"
  return 1
}

# Brings up a held desktop: should the holder end without one, once more, as after a desktop
# Wine gave up by itself.
bring_up_desktop() {
  local rc=0
  hold_desktop
  [[ -f $desktop_holder ]] || return 0
  wait_for_desktop || rc=$?
  [[ $rc -eq 2 ]] || return "$rc"
  say "holding the desktop again"
  hold_desktop
  wait_for_desktop
}

# What was seen of a bench whose desktop did not come up, for the log of whoever started it
# (called where a failing look ends nothing: `desktop_report || true`).
desktop_report() {
  local p
  {
    echo "winebench: the display $DISPLAY: $(xdpyinfo >/dev/null 2>&1 && echo answers || echo "does not answer")"
    echo "winebench: its root's children:"
    xwininfo -root -children 2>&1 | sed -n '1,12p' | sed 's/^/  /'
    echo "winebench: the prefix's processes:"
    for p in /proc/[0-9]*; do
      { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qFx "WINEPREFIX=$prefix" || continue
      echo "  ${p#/proc/} $({ tr '\0' ' ' <"$p/cmdline"; } 2>/dev/null | cut -c1-160)"
    done
    # Without these settings Wine makes no virtual desktop, and the holder waits on none.
    echo "winebench: the desktop's settings in the prefix's user.reg:"
    grep -A3 -F '[Software\\Wine\\Explorer' "$prefix/user.reg" 2>/dev/null | grep -v '^#' | sed 's/^/  /'
    echo "winebench: the end of $log:"
    tail -n 25 "$log" | sed 's/^/  /'
  } >&2
}

# 32-bit programs run when the 32-bit loader is installed and the kernel hands it to qemu-user.
hold_i386() {
  i386=0
  if [[ -z $wine32 ]]; then
    say "no 32-bit Wine loader (wine32:i386): 64-bit programs only"
    return 0
  fi
  if bsm_i386_hold "$i386_holder" "$1" 2>>"$log"; then
    i386=1
  else
    missing "the kernel cannot run i386 programs here (see $log): 64-bit programs only"
  fi
}

# The clean prefix of $BSM_PREFIX_TEMPLATE, made by wineboot unless it is there: once, under a lock,
# whoever comes first (`template`, or the first bench to start).
template_dir() {
  local template=${BSM_PREFIX_TEMPLATE:-}
  [[ -n $template ]] || return 1
  [[ $template == /* ]] || template=$root/$template
  echo "$template"
}
ensure_template() {
  local template=$1
  mkdir -p "$template"
  (
    flock 9
    if [[ ! -f $template/prefix/system.reg ]]; then
      rm -rf "$template/prefix"
      wprefix=$template/prefix win_env "$wine64" wineboot -i >>"$log" 2>&1 &&
        WINEPREFIX=$template/prefix "$wineserver" -w ||
        { rm -rf "$template/prefix"; exit 1; }
    fi
  ) 9>>"$template/lock" || die "wineboot failed for the prefix template (see $log)"
}

# The template made ahead of the benches, with no display (wineboot opens no window with -i), while
# the caller does other work; its 32-bit half needs the i386 hand-over, held meanwhile.
make_template() {
  local template
  template=$(template_dir) || die "BSM_PREFIX_TEMPLATE names no folder"
  mkdir -p "$bench"
  : >>"$log"
  hold_i386 $$
  DISPLAY='' ensure_template "$template"
  [[ $i386 == 1 ]] && bsm_i386_release "$i386_holder"
  say "prefix template ready: $template/prefix"
}

# A new prefix, made by wineboot, or a copy of the template's where one is asked for.
new_prefix() {
  local template
  rm -rf "$prefix"
  if ! template=$(template_dir); then
    say "fresh prefix in $prefix"
    win_env "$wine64" wineboot -i >>"$log" 2>&1 || die "wineboot failed (see $log)"
    return 0
  fi
  ensure_template "$template"
  say "fresh prefix in $prefix (a copy of $template/prefix)"
  # Wine's program files (1.2 GB of DLLs) are only ever read: hard links to the template's.
  # Everything else (registry, INI files, profiles) is a copy of its own.
  cp -a --link "$template/prefix" "$prefix"
  find "$prefix" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
      -o -iname '*.nls' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb' \
      -o -iname '*.ax' -o -iname '*.ds' \) \
    -exec sh -c 'for f; do cp -p "$f" "$f.new" && mv -f "$f.new" "$f"; done' sh {} +
}

# Ends the prefix's processes and starts them again under one persistent server.
restart_server() {
  local pid
  WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1 || true
  WINEPREFIX=$prefix "$wineserver" -w >/dev/null 2>&1 || true
  end_by_pid_file "$server_pid_file" "$(basename "$wineserver")"
  WINEPREFIX=$prefix setsid "$wineserver" -p -f </dev/null >>"$log" 2>&1 &
  pid=$!
  echo "$pid" >"$server_pid_file"
  sleep 0.2
  is_running "$pid" "$(basename "$wineserver")" || die "the persistent wineserver did not start (see $log)"
  # From here the bench lives as long as its server.
  [[ ${i386:-0} == 1 ]] && bsm_i386_hold "$i386_holder" "$pid"
  # The first program after a server start brings up the background services; let that be
  # this one rather than the first test.
  win_env "$wine64" cmd /c exit </dev/null >>"$log" 2>&1 || true
  bring_up_desktop || { desktop_report || true; die "the Wine desktop did not come up on $DISPLAY (see $log)"; }
}

# Wine takes its DPI from LogPixels when the prefix's processes start. The desktop keeps its
# size in 96-DPI units, as a screen does whose scale is raised; the bench's Xvfb is started
# again at that size.
set_dpi() {
  local dpi=${1:-} w h
  [[ $dpi =~ ^[0-9]+$ ]] && (( dpi >= 96 && dpi <= 192 )) || die "dpi: give a number from 96 to 192"
  [[ -f $bench/env.sh && -f $server_pid_file ]] || die "dpi: no bench running in $bench"
  DISPLAY=$(. "$bench/env.sh" && echo "$DISPLAY")
  export DISPLAY
  # The new server holds the 32-bit hand-over in place of the old one.
  i386=$(. "$bench/env.sh" && echo "${BSM_I386:-0}")
  w=$(( (${screen%x*} * dpi + 48) / 96 ))
  h=$(( (${screen#*x} * dpi + 48) / 96 ))
  win_env "$wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >>"$log" 2>&1 ||
    die "dpi: could not write LogPixels (see $log)"
  win_env "$wine64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "${w}x${h}" /f >>"$log" 2>&1 ||
    die "dpi: could not size the desktop (see $log)"
  WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1 || true
  WINEPREFIX=$prefix "$wineserver" -w >/dev/null 2>&1 || true
  if [[ -f $xvfb_pid_file ]] && is_running "$(<"$xvfb_pid_file")" Xvfb; then
    end_by_pid_file "$xvfb_pid_file" Xvfb
    # On $BSM_DISPLAY again if it was given, else on whichever number is free now: env.sh names
    # it, and whoever uses the bench reads it again from there.
    start_display no "${w}x${h}"
    sed -i "s|^export DISPLAY=.*|export DISPLAY=$DISPLAY|" "$bench/env.sh"
  fi
  restart_server
  say "$dpi DPI, desktop ${w}x${h}; wineserver process $(<"$server_pid_file")"
}

# A new holder, and the desktop it brings up, once the desktop has ended (scripts/test.sh).
hold_again() {
  [[ -f $bench/env.sh && -f $server_pid_file ]] || die "hold: no bench running in $bench"
  DISPLAY=$(. "$bench/env.sh" && echo "$DISPLAY")
  export DISPLAY
  bring_up_desktop || { desktop_report || true; die "hold: the Wine desktop did not come up on $DISPLAY (see $log)"; }
  say "a new desktop is held"
}

start_bench() {
  local use_display=no pid
  [[ ${1:-} == --use-display ]] && use_display=yes
  mkdir -p "$bench"
  stop_bench
  : >"$log"
  start_display "$use_display"
  hold_i386 $$

  new_prefix
  link_fonts
  map_drives
  write_settings
  write_env

  # The drive types and the desktop are read when the prefix's processes start: restart them,
  # under one server that stays for the whole run.
  restart_server
  pid=$(<"$server_pid_file")

  local d_is=$cd_dir
  [[ $image_mounted == 1 ]] && d_is="the image $BSM_CD_IMAGE"
  say "ready: D: = $d_is, E: = $e_dir${tiny_letter:+, T: = $tiny_dir ($tiny_size)}${slow_letter:+, L: = $slow_dir (1 MB/s)}; wineserver process $pid$([[ $i386 == 1 ]] && echo "; 32-bit programs under qemu-user")"
  say "environment: . $bench/env.sh"
}

case ${1:-} in
  start) shift; start_bench "$@" ;;
  stop)  stop_bench; say "stopped" ;;
  dpi)   shift; set_dpi "$@" ;;
  hold)  hold_again ;;
  template) make_template ;;
  *)     echo "usage: $0 start [--use-display] | stop | dpi N | hold | template" >&2; exit 2 ;;
esac
