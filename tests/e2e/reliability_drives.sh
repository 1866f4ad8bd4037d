#!/usr/bin/env bash
# The drives of the reliability suite, beside the bench's own (run with the bench's env.sh
# sourced; ctest runs it as the suite's fixture):
#
#   R:  a private copy of the sample CD, which the suite may spoil entry by entry (the bench's
#       D: is shared with the other suites and is never changed)
#   S:  a drive with plenty of free space whose folder S:\Games is a small tmpfs (as root
#       only): the free-space test passes, and the copy still runs out of room half-way, as
#       when another program fills the disk during the install. A test takes up part of the
#       small tmpfs with a file of its own and deletes it to make room. With
#       BSM_STRICT_SETUP=1 (the bench's env.sh, as root or in CI) a missing S: fails.
#
#   reliability_drives.sh up | down
set -euo pipefail

: "${WINEPREFIX:?run with the bench environment (. \$BSM_BENCH_DIR/env.sh)}"
: "${BSM_BENCH_DIR:?run with the bench environment}"
: "${BSM_CD_DIR:?run with the bench environment}"

base=$BSM_BENCH_DIR/reliability
dos=$WINEPREFIX/dosdevices
# A real folder with the tmpfs mounted on it, not a link to one: the install refuses to write
# through a link.
games=$base/s/Games
# The demo install needs about 31 MB: it fits once the test's filler is gone.
games_size=34m

down() {
  rm -f "$dos/r:" "$dos/s:"
  if mountpoint -q "$games" 2>/dev/null; then umount "$games"; fi
  rm -rf "$base"
}

up() {
  down
  mkdir -p "$base/cd" "$base/s"
  cp -a "$BSM_CD_DIR/." "$base/cd/"
  ln -sfn "$base/cd" "$dos/r:"
  if [[ $(id -u) -eq 0 ]] && mkdir -p "$games" &&
     mount -t tmpfs -o "size=$games_size,mode=0777" bsm-reliability "$games"; then
    ln -sfn "$base/s" "$dos/s:"
    echo "reliability drives: R: = $base/cd, S: = $base/s with S:\\Games a $games_size tmpfs"
  else
    echo "reliability drives: R: = $base/cd; no S: (a tmpfs needs root)"
    # Where the bench is expected to have it (root, CI), its absence is a failure, not a skip.
    if [[ ${BSM_STRICT_SETUP:-0} == 1 ]]; then
      echo "reliability drives: S: could not be set up (BSM_STRICT_SETUP=1)" >&2
      exit 1
    fi
  fi
}

case ${1:-} in
  up) up ;;
  down) down ;;
  *) echo "usage: $0 up | down" >&2; exit 2 ;;
esac
