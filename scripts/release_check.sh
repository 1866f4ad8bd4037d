#!/usr/bin/env bash
# The program that ships, checked as a release engineer checks it, against build/win32 and
# build/cd-image/brassmoor.iso as scripts/test.sh left them (made here if missing):
#
#   reproducible  the sources (what git tracks, as they are in this work tree) copied to another
#                 folder and the win32 preset built there again, later and without ccache:
#                 setup.exe, setup.exe.debug, the stubs and brassmoor.iso are the same bytes.
#   signed        a throw-away CA and a code-signing certificate it issued; the second build
#                 configured with them signs setup.exe: the signature is SHA-256 and verifies
#                 against that CA (and not against another), the program less its signature is
#                 the unsigned one, and an image made of the signed build holds the signed file.
#                 The signed program is left as build/win32-signed/setup.exe, whose menu
#                 scripts/test.sh then runs under Wine.
#
#   bash scripts/release_check.sh [--report FILE]
#
# Prints one line a case, "pass|CASE" or "fail|CASE|REASON", and ends with status 1 when a case
# failed; with --report, it also writes the cases to FILE as a GoogleTest report, which is how
# the test run counts them (ctest runs this as the test release/checks, tests/benches.cmake, and
# the report goes to $BSM_REPORTS/$BSM_TEST_NAME.xml when both are set).
# Work files and logs: build/release-check/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"

work=$root/build/release-check
copy=$work/src
signed_dir=$root/build/win32-signed
status=0
# Under ctest, where the test run gathers its reports: $BSM_REPORTS/TEST-NAME.xml.
report=""
[[ -n ${BSM_REPORTS:-} && -n ${BSM_TEST_NAME:-} ]] && report=$BSM_REPORTS/$BSM_TEST_NAME.xml
if [[ ${1:-} == --report && -n ${2:-} ]]; then report=$2; fi
cases=()

pass() {
  echo "pass|$1"
  cases+=("pass|$1|")
}
fail() {
  echo "fail|$1|$2"
  cases+=("fail|$1|$2")
  status=1
}

# The cases as a GoogleTest report (one suite, "release").
write_report() {
  [[ -n $report ]] || return 0
  mkdir -p "$(dirname "$report")"
  printf '%s\n' "${cases[@]}" | python3 -c '
import sys, xml.etree.ElementTree as ET
cases = [line.rstrip("\n").split("|", 2) for line in sys.stdin if line.strip()]
suites = ET.Element("testsuites")
suite = ET.SubElement(suites, "testsuite", name="release", tests=str(len(cases)))
for state, name, reason in cases:
    case = ET.SubElement(suite, "testcase", classname="release", name=name, status="run")
    if state == "fail":
        ET.SubElement(case, "failure", message=reason)
ET.ElementTree(suites).write(sys.argv[1], encoding="utf-8", xml_declaration=True)
' "$report"
}
trap write_report EXIT
# check CASE REASON COMMAND...: pass when COMMAND succeeds.
check() {
  local name=$1 reason=$2
  shift 2
  if "$@" >>"$work/check.log" 2>&1; then pass "$name"; else fail "$name" "$reason"; fi
}

rm -rf "$work" "$signed_dir"
mkdir -p "$work/keys" "$signed_dir"
: >"$work/check.log"

# The first build and its image, as scripts/test.sh makes them.
first_iso=$(bsm_image_of win32)
if [[ ! -f build/win32/setup.exe || ! -x build/native/tools/mkcd/mkcd ]]; then
  fail "first build" "build/win32 and build/native are needed (scripts/build.sh native win32)"
  exit 1
fi
if [[ ! -f $first_iso ]] && ! bsm_make_cd "$root/build/cd-image/win32" win32 "$first_iso" \
  >>"$work/check.log" 2>&1; then
  fail "first image" "mkcd failed (see $work/check.log)"
  exit 1
fi

# The second build: another folder, another time, no compiler cache.
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$copy"
build_copy() {
  (cd "$copy" && env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER \
    cmake --preset win32 "$@" && cmake --build --preset win32) >>"$work/build.log" 2>&1
}
if ! build_copy; then
  fail "second build" "the win32 preset did not build in $copy (see $work/build.log)"
  exit 1
fi
second=$copy/build/win32

same() { cmp "$1" "$2"; }
for f in setup.exe setup.exe.debug stubs/bsmw.exe stubs/dxsetup.exe; do
  check "reproducible: $f of a second build in another folder is the same" \
    "$(cmp "build/win32/$f" "$second/$f" 2>&1 | head -n 1)" same "build/win32/$f" "$second/$f"
done
# The image of the second build, laid out in another folder.
second_iso=$work/second.iso
mkcd_of() { # CD-FOLDER SETUP STUBS ISO
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(bsm_source_date_epoch)} \
    build/native/tools/mkcd/mkcd --out "$1" --setup "$2" --stubs "$3" --iso "$4" >>"$work/check.log" 2>&1
}
if mkcd_of "$work/cd-second" "$second/setup.exe" "$second/stubs" "$second_iso"; then
  check "reproducible: brassmoor.iso of the second build is the same" \
    "$(cmp "$first_iso" "$second_iso" 2>&1 | head -n 1)" same "$first_iso" "$second_iso"
else
  fail "reproducible: brassmoor.iso of the second build is the same" "mkcd failed (see $work/check.log)"
fi

# ---- Signing, with keys made for this run alone.
keys=$work/keys
make_ca() { # NAME
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/$1.key" -out "$keys/$1.pem" -days 2 \
    -subj "/CN=Brassmoor throw-away $1" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign"
}
make_keys() {
  make_ca ca && make_ca other-ca &&
    openssl req -newkey rsa:2048 -nodes -keyout "$keys/signer.key" -out "$keys/signer.csr" \
      -subj "/CN=Brassmoor test signer/O=Quillfield Systems" &&
    printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
      "extendedKeyUsage=codeSigning" >"$keys/signer.ext" &&
    openssl x509 -req -in "$keys/signer.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" \
      -set_serial 1 -days 2 -extfile "$keys/signer.ext" -out "$keys/signer.pem"
}
if ! make_keys >>"$work/keys.log" 2>&1; then
  fail "signing: throw-away certificates" "openssl failed (see $work/keys.log)"
  exit 1
fi
cp "$second/setup.exe" "$work/unsigned-setup.exe"
if ! build_copy -DBSM_SIGN_CERT="$keys/signer.pem" -DBSM_SIGN_KEY="$keys/signer.key"; then
  fail "signing: the build signs setup.exe" "the signed build failed (see $work/build.log)"
  exit 1
fi
cp "$second/setup.exe" "$signed_dir/setup.exe"
signed=$signed_dir/setup.exe

verify() { # CA-FILE
  osslsigncode verify -in "$signed" -CAfile "$1" >"$work/verify-$(basename "$1").log" 2>&1 &&
    grep -q "Signature verification: ok" "$work/verify-$(basename "$1").log"
}
check "signing: the signature verifies against the throw-away CA" \
  "osslsigncode verify failed (see $work/verify-ca.pem.log)" verify "$keys/ca.pem"
not_verify() { ! verify "$1"; }
check "signing: the signature does not verify against another CA" \
  "it verified against a CA that never issued the certificate" not_verify "$keys/other-ca.pem"
check "signing: the digest is SHA-256" "see $work/verify-ca.pem.log" \
  grep -Eq "Message digest algorithm *: SHA256" "$work/verify-ca.pem.log"
# Less its signature, the signed program is the unsigned one, but for the PE checksum, which
# signing sets, and the zeros that aligned the signature to 8 bytes.
unsigned_again() {
  osslsigncode remove-signature -in "$signed" -out "$work/signature-removed.exe" &&
    python3 - "$work/signature-removed.exe" "$work/unsigned-setup.exe" <<'EOF'
import struct, sys
def without_checksum(path):
    data = bytearray(open(path, "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    data[pe + 24 + 64:pe + 24 + 68] = b"\0\0\0\0"  # the optional header's CheckSum
    return bytes(data)
a, b = (without_checksum(p) for p in sys.argv[1:])
if len(b) <= len(a) < len(b) + 8 and not a[len(b):].strip(b"\0"):
    a = a[:len(b)]
sys.exit(0 if a == b else f"{len(a)} and {len(b)} bytes differ")
EOF
}
check "signing: without its signature the program is the unsigned build" \
  "see $work/check.log" unsigned_again
check "signing: the unsigned build was the same as the first" \
  "$(cmp build/win32/setup.exe "$work/unsigned-setup.exe" 2>&1 | head -n 1)" \
  same build/win32/setup.exe "$work/unsigned-setup.exe"
# The image made of the signed build holds the signed program.
signed_iso=$work/signed.iso
image_holds_signed() {
  mkcd_of "$work/cd-signed" "$signed" "$second/stubs" "$signed_iso" &&
    xorriso -osirrox on -indev "$signed_iso" -extract /setup.exe "$work/setup-from-image.exe" &&
    cmp "$work/setup-from-image.exe" "$signed" &&
    osslsigncode verify -in "$work/setup-from-image.exe" -CAfile "$keys/ca.pem"
}
check "signing: the image of the signed build holds the signed setup.exe" \
  "see $work/check.log" image_holds_signed

exit $status
