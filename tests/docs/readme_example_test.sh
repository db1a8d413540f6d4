#!/usr/bin/env bash
# Runs the README's worked example as written, against the built korvelix.
# The README marks each sample with a comment line before its fenced block:
#   <!-- readme-example: file PATH -->     the block is written to PATH
#   <!-- readme-example: run -->           the block's commands run (bash -e)
#   <!-- readme-example: stderr -->        the block is what the runs since
#                                          the last such block wrote on stderr
#   <!-- readme-example: listing DIR -->   the block is `ls -A DIR`
#   <!-- readme-example: written PATH -->  the block is PATH's content
# The example's base directory, /home/fido, becomes a fresh temporary
# directory, korvelix the program given, the locale C.
# Usage: readme_example_test.sh README KORVELIX
set -euo pipefail
readme=$1
korvelix=$2
base_in_readme=/home/fido

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base="$work/home/fido"
mkdir -p "$base" "$work/bin"
ln -s "$(cd "$(dirname "$korvelix")" && pwd)/$(basename "$korvelix")" "$work/bin/korvelix"
export PATH="$work/bin:$PATH"
# The README shows korvelix's German texts and a listing in byte order.
export LC_ALL=C LANGUAGE=

fail() {
  echo "README example, sample $index ($kind${argument:+ $argument}): $*" >&2
  exit 1
}
# The README's text with the example's base put where the test runs it.
localised() { sed "s#$base_in_readme#$base#g" "$1"; }

# Splits the README into one file per marked block: kind, argument, body.
samples="$work/samples"
mkdir "$samples"
awk -v dir="$samples" '
  match($0, /^<!-- readme-example: [a-z]+( [^ ]+)? -->$/) {
    n++; split(substr($0, 22, length($0) - 25), f, " ")
    print f[1] > (dir "/" n ".kind"); print f[2] > (dir "/" n ".argument")
    pending = 1; next
  }
  pending && /^```/ { pending = 0; inside = 1; printf "" > (dir "/" n ".body"); next }
  inside && /^```$/ { inside = 0; next }
  inside { print > (dir "/" n ".body") }
' "$readme"

count=$(find "$samples" -name '*.kind' | wc -l)
[ "$count" -gt 0 ] || { echo "the README marks no example sample" >&2; exit 1; }
: >"$work/stderr"
seen_run=0 seen_written=0
for index in $(seq 1 "$count"); do
  kind=$(cat "$samples/$index.kind")
  argument=$(localised "$samples/$index.argument")
  [ -f "$samples/$index.body" ] || fail "no fenced block follows the marker"
  body=$(localised "$samples/$index.body")
  case "$kind" in
    file)
      [ -d "$(dirname "$argument")" ] || fail "its directory does not exist"
      printf '%s\n' "$body" >"$argument" ;;
    run)
      status=0
      (cd "$work" && bash -e -c "$body" >/dev/null 2>>"$work/stderr") || status=$?
      [ "$status" -eq 0 ] || fail "ended with exit status $status; standard error: $(cat "$work/stderr")"
      seen_run=1 ;;
    stderr)
      [ "$(cat "$work/stderr")" = "$body" ] || fail "standard error was:
$(cat "$work/stderr")"
      : >"$work/stderr" ;;
    listing)
      [ "$(ls -A "$argument")" = "$body" ] || fail "the directory holds:
$(ls -A "$argument")" ;;
    written)
      [ -f "$argument" ] || fail "the file was not written"
      cmp -s <(printf '%s\n' "$body") "$argument" || fail "the file holds:
$(cat "$argument")"
      seen_written=1 ;;
    *) fail "unknown kind of sample" ;;
  esac
done
[ "$seen_run" -eq 1 ] && [ "$seen_written" -eq 1 ] || { echo "the README runs no command or shows no file written" >&2; exit 1; }
echo "the README's example ran: $count samples"
