# What the scripts share; sourced, not run.
#
#   bsm_sudo CMD...              runs CMD as root (through sudo when not root)
#   bsm_i386_hold ID PID         makes sure the kernel hands i386 ELF files to qemu-user, on
#                                behalf of holder ID for as long as process PID lives
#   bsm_i386_release ID          drops holder ID; the last holder removes what the holds added
#   bsm_i386_runs                true when the kernel runs i386 ELF files (natively or emulated)
#   bsm_make_cd DIR PRESET [ISO] lays out the sample CD of build/PRESET in DIR (and an image)
#   bsm_image_of PRESET          the file name of build/PRESET's CD image
#   bsm_source_date_epoch        the commit's time, the dates of a reproducible image
#   bsm_bench_up [ARGS...]       starts the Wine bench of $BSM_BENCH_DIR, stops it when the
#                                calling script ends, and sources its env.sh
#   bsm_screenshot FILE [GEOM]   a picture of the bench's screen, or of one part (WxH+X+Y)
#
# Expects $root (the repository root).

# Set-up that must work: as root or under CI=true, a drive, image or 32-bit support the bench
# cannot give, and a test program that never ran, are failures rather than skips. Decided once,
# here; a value already in the environment (the bench's env.sh, a caller's) stands.
if [[ -z ${BSM_STRICT_SETUP:-} ]]; then
  BSM_STRICT_SETUP=0
  if [[ $(id -u) -eq 0 || ${CI:-} == true ]]; then BSM_STRICT_SETUP=1; fi
fi
export BSM_STRICT_SETUP

bsm_sudo() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# ---- 32-bit programs under user-mode emulation
#
# This kernel runs no 32-bit code; qemu-user (from bookworm-backports) runs the 32-bit Wine
# loader once binfmt_misc hands it i386 ELF files. The registration is global to the kernel and
# benches run side by side, so it is counted: each user is a holder (a file named by its ID
# holding the PID that keeps it alive), the first hold registers the handler if no other is
# there, and the last release unregisters it, but only if a hold registered it.
bsm_binfmt=/proc/sys/fs/binfmt_misc
bsm_binfmt_name=bsm-i386
bsm_i386_state=/run/bsm-i386
# The ELF header of i386 executables and shared objects (e_type 2 or 3, e_machine 3).
bsm_i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
bsm_i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

bsm_qemu_i386() {
  local q
  for q in /usr/bin/qemu-i386 /usr/bin/qemu-i386-static; do
    [[ -x $q ]] && { echo "$q"; return 0; }
  done
  return 1
}

# True when some enabled binfmt_misc entry takes i386 ELF executables.
bsm_i386_registered() {
  local f
  [[ -f $bsm_binfmt/status ]] || return 1
  [[ $(<"$bsm_binfmt/status") == enabled ]] || return 1
  for f in "$bsm_binfmt"/*; do
    [[ $f == */register || $f == */status ]] && continue
    grep -qx enabled "$f" 2>/dev/null || continue
    grep -qx 'magic 7f454c4601010100000000000000000002000300' "$f" 2>/dev/null && return 0
  done
  return 1
}

bsm_i386_runs() {
  [[ $(uname -m) == i?86 ]] && return 0
  bsm_i386_registered
}

bsm_i386_prune() {  # drops holders whose process is gone
  local h pid
  for h in "$bsm_i386_state"/holders/*; do
    [[ -f $h ]] || continue
    pid=$(<"$h")
    [[ $pid =~ ^[0-9]+$ && -d /proc/$pid ]] || rm -f "$h"
  done
}

bsm_i386_hold() {
  local id=$1 pid=$2 qemu
  [[ $(id -u) -eq 0 ]] || { bsm_i386_registered && return 0; echo "i386 programs: registering qemu-user needs root" >&2; return 1; }
  mkdir -p "$bsm_i386_state/holders"
  (
    flock 9
    bsm_i386_prune
    echo "$pid" >"$bsm_i386_state/holders/${id//\//_}"
    if [[ ! -f $bsm_binfmt/status ]]; then
      mount -t binfmt_misc binfmt_misc "$bsm_binfmt" || { echo "cannot mount $bsm_binfmt" >&2; exit 1; }
    fi
    if ! bsm_i386_registered; then
      qemu=$(bsm_qemu_i386) || { echo "no qemu-i386: scripts/deps.sh installs qemu-user" >&2; exit 1; }
      # F: the kernel opens the interpreter now, so it is found in any mount namespace.
      printf ':%s:M::%s:%s:%s:F\n' "$bsm_binfmt_name" "$bsm_i386_magic" "$bsm_i386_mask" "$qemu" \
        >"$bsm_binfmt/register" || { echo "cannot register $qemu for i386 programs" >&2; exit 1; }
      touch "$bsm_i386_state/registered"
    fi
  ) 9>>"$bsm_i386_state/lock"
}

bsm_i386_release() {
  local id=$1
  # Only root holds (see bsm_i386_hold).
  [[ $(id -u) -eq 0 && -d $bsm_i386_state/holders ]] || return 0
  (
    flock 9
    rm -f "$bsm_i386_state/holders/${id//\//_}"
    bsm_i386_prune
    if [[ -z $(ls -A "$bsm_i386_state/holders") && -f $bsm_i386_state/registered ]]; then
      [[ -f $bsm_binfmt/$bsm_binfmt_name ]] && echo -1 >"$bsm_binfmt/$bsm_binfmt_name"
      rm -f "$bsm_i386_state/registered"
    fi
  ) 9>>"$bsm_i386_state/lock"
}

# ---- The sample CD

# The sample CD of build/PRESET laid out in DIR, with the stubs of the same word size, and its
# ISO image when ISO is given. The shipping image (build/cd-image/brassmoor.iso) is made from
# the shipping build (win32) only.
bsm_make_cd() {
  local dir=$1 preset=$2 iso=${3:-} stubs
  stubs=$root/build/win64/stubs
  [[ $preset == win32* ]] && stubs=$root/build/win32/stubs
  if [[ -n $iso && $(basename "$iso") == brassmoor.iso && $preset != win32 ]]; then
    echo "brassmoor.iso is the disc that ships: it is made from the win32 build only" >&2
    return 1
  fi
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(bsm_source_date_epoch)} \
    "$root/build/native/tools/mkcd/mkcd" --out "$dir" --setup "$root/build/$preset/setup.exe" \
    --stubs "$stubs" ${iso:+--iso "$iso"}
}

# The time of the checked-out commit: the dates of an image made of it (empty outside git).
bsm_source_date_epoch() { git -C "$root" log -1 --format=%ct 2>/dev/null || true; }

# The image of build/PRESET's CD: build/cd-image/brassmoor.iso for the shipping build,
# build/cd-image/brassmoor-PRESET.iso for any other.
bsm_image_of() {
  if [[ $1 == win32 ]]; then echo "$root/build/cd-image/brassmoor.iso"
  else echo "$root/build/cd-image/brassmoor-$1.iso"; fi
}

# ---- The Wine bench

# Starts the bench of $BSM_BENCH_DIR (default build/bench) on $BSM_DISPLAY, with D: the image
# $BSM_CD_IMAGE if set; stops it when the calling shell exits, and sources its env.sh.
#   bsm_bench_up [--use-display]
bsm_bench_up() {
  BSM_BENCH_DIR=$(realpath -m "${BSM_BENCH_DIR:-$root/build/bench}")
  export BSM_BENCH_DIR
  # shellcheck disable=SC2064
  trap "bash '$root/scripts/winebench.sh' stop >/dev/null" EXIT
  bash "$root/scripts/winebench.sh" start "$@" || return 1
  # shellcheck disable=SC1091
  . "$BSM_BENCH_DIR/env.sh"
}

# A picture of the bench's screen ($DISPLAY), or of the part GEOMETRY (WxH+X+Y) of it.
#   bsm_screenshot FILE [GEOMETRY]
bsm_screenshot() {
  local file=$1 geometry=${2:-}
  mkdir -p "$(dirname "$file")"
  if [[ -n $geometry ]]; then
    import -window root -crop "$geometry" +repage "$file"
  else
    import -window root "$file"
  fi
}
