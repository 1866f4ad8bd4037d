#!/usr/bin/env bash
# The rights bench: the program as a standard user meets it. Beside a running Wine bench (whose
# display it shares), it keeps a prefix of its own for an unprivileged Unix user, the standard
# user, with Wine running under that user (its own wineserver; wineserver is per user and
# prefix). Its "C:\Program Files" and "C:\Program Files (x86)" belong to root (mode 755), so
# that the user cannot make a folder there (error 5), and "C:\Program Files\Bsm" holds an
# administrator's install: the files of the bench's CD, root's as well. The test programs run in
# that prefix as that user; they give the machine's Uninstall key a DACL that grants read only
# (wineserver enforces a key's DACL). A second unprivileged user, another local user, is there
# for tests that try to change an install as someone else.
#
#   scripts/rightsbench.sh start            as root, with a bench running ($BSM_BENCH_DIR)
#   scripts/rightsbench.sh stop             ends what start started (winebench.sh stop does too)
#   scripts/rightsbench.sh run PROGRAM [--setup SETUP.EXE] [ARGS...]
#                                           starts a fresh rights bench, runs the Windows test
#                                           program there as the standard user, stops the bench
#                                           and passes on the exit code; where the bench cannot
#                                           be made (not root), runs it in the usual bench with
#                                           BSM_RIGHTS_UNAVAILABLE saying why
#   scripts/rightsbench.sh as-other CMD...  runs a Unix command as the other local user
#
# The bench lives in $BSM_BENCH_DIR/rights: env.sh (the standard user's environment), prefix/,
# cd/ (a copy of the bench's CD, root's, with the setup.exe under test on it), xml/ (the test
# program's reports, copied to where $GTEST_OUTPUT asks). Users: $BSM_RIGHTS_USER (default
# bsm-player) and $BSM_RIGHTS_OTHER (default bsm-other), made when missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"
bench=${BSM_BENCH_DIR:-build/bench}
[[ $bench == /* ]] || bench=$root/$bench
rights=$bench/rights
player=${BSM_RIGHTS_USER:-bsm-player}
other=${BSM_RIGHTS_OTHER:-bsm-other}
log=$bench/rights.log

say() { echo "rightsbench: $*"; }
die() { echo "rightsbench: $*" >&2; exit 1; }

as_player() { runuser -u "$player" -- env HOME="$(getent passwd "$player" | cut -d: -f6)" "$@"; }

stop_rights() {
  [[ -d $rights ]] || return 0
  if [[ -f $rights/env.sh && $(id -u) -eq 0 ]] && id "$player" >/dev/null 2>&1; then
    as_player BSM_BENCH_DIR="$rights" bash "$root/scripts/winebench.sh" stop >>"$log" 2>&1 || true
  fi
  bsm_i386_release "rights:$rights"
}

start_rights() {
  [[ $(id -u) -eq 0 ]] || die "start: needs root (it runs Wine as another Unix user)"
  [[ -f $bench/env.sh ]] || die "start: no bench running in $bench"
  local display cd_dir setup=${1:-} pf wine64 server_pid u
  display=$(. "$bench/env.sh" && echo "$DISPLAY")
  cd_dir=$(. "$bench/env.sh" && echo "$BSM_CD_DIR")
  wine64=$(. "$bench/env.sh" && echo "$BSM_WINE64")
  stop_rights
  : >"$log"
  for u in "$player" "$other"; do
    id "$u" >/dev/null 2>&1 || useradd -m -s /bin/bash "$u" || die "cannot add the user $u"
  done
  rm -rf "$rights"
  install -d -o "$player" -g "$player" "$rights"
  # The user's own bench on the display of the running one: prefix, desktop, wineserver.
  # What it cannot have as that user (the tiny drive, a mounted image) is not asked of it.
  as_player DISPLAY="$display" BSM_BENCH_DIR="$rights" BSM_PREFIX_TEMPLATE= BSM_CD_IMAGE= \
    BSM_STRICT_SETUP=0 bash "$root/scripts/winebench.sh" start --use-display >>"$log" 2>&1 ||
    die "the standard user's bench did not start (see $log)"
  # Its CD: the bench's, root's, with the program under test on it.
  cp -a "$cd_dir/." "$rights/cd/"
  [[ -n $setup ]] && cp "$setup" "$rights/cd/setup.exe"
  chown -R root:root "$rights/cd"
  chmod -R a+rX,go-w "$rights/cd"
  # The machine's programs folders, root's; an administrator's install in one of them.
  for pf in "Program Files" "Program Files (x86)"; do
    mkdir -p "$rights/prefix/drive_c/$pf"
    chown -R root:root "$rights/prefix/drive_c/$pf"
    chmod 755 "$rights/prefix/drive_c/$pf"
  done
  mkdir -p "$rights/prefix/drive_c/Program Files/Bsm"
  cp -r "$rights/cd/." "$rights/prefix/drive_c/Program Files/Bsm/"
  rm -f "$rights/prefix/drive_c/Program Files/Bsm/.windows-label"
  chmod -R a+rX,go-w "$rights/prefix/drive_c/Program Files/Bsm"
  server_pid=$(<"$rights/wineserver.pid")
  if [[ -x $wine64 && -f $(dirname "$wine64")/wine ]]; then
    bsm_i386_hold "rights:$rights" "$server_pid" 2>>"$log" || say "32-bit programs cannot run here"
  fi
  {
    printf 'export BSM_RIGHTS_BENCH=1\n'
    printf 'export BSM_RIGHTS_OTHER=%q\n' "$other"
    printf 'export BSM_I386=%q\n' "$(. "$bench/env.sh" && echo "${BSM_I386:-0}")"
    printf 'export BSM_STRICT_SETUP=1\n'
  } >>"$rights/env.sh"
  say "ready: $player in $rights/prefix (wineserver $server_pid) on $display; C:\\Program Files is root's"
}

# The variables of env.sh, as NAME=VALUE words for env.
env_words() {
  # shellcheck disable=SC1090
  (set -a && . "$1" && env) | grep -E '^(DISPLAY|WINE[A-Z]*|BSM_[A-Z0-9_]*)='
}

run_program() {
  local program=$1 setup="" rc=0 out_dir="" reason=""
  shift
  if [[ ${1:-} == --setup ]]; then setup=$2; shift 2; fi
  setup=${BSM_SETUP_UNDER_TEST:-$setup}
  if [[ ${BSM_TEST_EDITION:-} == full && -n ${BSM_TEST_FULL_SETUP:-} ]]; then setup=$BSM_TEST_FULL_SETUP; fi
  [[ ${GTEST_OUTPUT:-} == xml:Z:* ]] && out_dir=${GTEST_OUTPUT#xml:Z:}
  if [[ $(id -u) -ne 0 ]]; then
    reason="the rights bench runs Wine as other Unix users: root only"
  elif ! start_rights "$setup" >>"$log" 2>&1; then
    reason="the rights bench did not start (see $log)"
  fi
  if [[ -n $reason ]]; then
    echo "rightsbench: $reason"
    BSM_RIGHTS_UNAVAILABLE=$reason "${BSM_WINE64:-/usr/lib/wine/wine64}" "$program" "$@" || rc=$?
    return $rc
  fi
  install -d -o "$player" -g "$player" "$rights/xml"
  local -a words
  mapfile -t words < <(env_words "$rights/env.sh")
  as_player PATH="$PATH" "${words[@]}" BSM_SETUP_UNDER_TEST="$setup" BSM_TEST_EDITION="${BSM_TEST_EDITION:-}" \
    GTEST_OUTPUT="xml:Z:$rights/xml/" ${GTEST_FILTER:+GTEST_FILTER="$GTEST_FILTER"} \
    "$(. "$bench/env.sh" && echo "$BSM_WINE64")" "$program" "$@" || rc=$?
  # GTEST_OUTPUT names a folder (ending in /) or one report.
  if [[ $out_dir == */ ]]; then
    mkdir -p "$out_dir"
    cp "$rights/xml/"*.xml "$out_dir/" 2>/dev/null || true
  elif [[ -n $out_dir ]]; then
    mkdir -p "$(dirname "$out_dir")"
    cp "$rights/xml/$(basename "$program" .exe).xml" "$out_dir" 2>/dev/null || true
  fi
  stop_rights
  return $rc
}

case ${1:-} in
  start) shift; start_rights "${1:-}" ;;
  stop) stop_rights; say "stopped" ;;
  run) shift; [[ $# -ge 1 ]] || die "run: name the test program"; run_program "$@" ;;
  as-other) shift; runuser -u "$other" -- "$@" ;;
  *) echo "usage: $0 start [SETUP.EXE] | stop | run PROGRAM [--setup SETUP.EXE] [ARGS...] | as-other CMD..." >&2; exit 2 ;;
esac
