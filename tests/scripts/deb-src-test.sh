#!/usr/bin/env bash
# The web build's deb-src step against apt folders laid out like real machines, in a
# temporary folder: the machine's own /etc/apt is never read or written.
source "$(dirname "$0")/../../scripts/lib/errors.sh"
web=$(cd "$(dirname "$0")/../.." && pwd)/scripts/web.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A fresh Debian 12: deb822 only, beside a third-party source that must not be copied.
fresh=$tmp/fresh
mkdir -p "$fresh/sources.list.d"
cat >"$fresh/sources.list.d/debian.sources" <<'END'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
END
cat >"$fresh/sources.list.d/vendor.sources" <<'END'
Types: deb
URIs: https://example.org/apt
Suites: stable
Components: main
END
"$web" deb-src "$fresh" 2>"$tmp/fresh.log" || fail "deb822 only: exit $? ($(cat "$tmp/fresh.log"))"
made=$fresh/sources.list.d/skyswing-deb-src.sources
if [ ! -f "$made" ]; then
  fail "deb822 only: no entry written"
else
  [ "$(grep -c '^Types: deb-src$' "$made")" = 2 ] || fail "deb822 only: expected two deb-src stanzas: $(cat "$made")"
  grep -q 'URIs: http://deb.debian.org/debian-security' "$made" || fail "deb822 only: security archive missing"
  ! grep -q example.org "$made" || fail "deb822 only: a non-Debian source was copied"
  ! grep -q '^Types: deb$' "$made" || fail "deb822 only: a plain deb stanza was copied"
fi
# Run again: the entry is there, nothing changes.
before=$(cat "$made" 2>/dev/null || true)
"$web" deb-src "$fresh" 2>/dev/null || fail "deb822 only, second run: exit $?"
[ "$(cat "$made" 2>/dev/null || true)" = "$before" ] || fail "deb822 only, second run: entry rewritten"

# An older image: one-line form only.
old=$tmp/oneline
mkdir -p "$old/sources.list.d"
cat >"$old/sources.list" <<'END'
deb http://deb.debian.org/debian bookworm main
# deb http://deb.debian.org/debian bookworm-backports main
deb https://example.org/apt stable main
END
"$web" deb-src "$old" 2>"$tmp/old.log" || fail "one-line only: exit $? ($(cat "$tmp/old.log"))"
made=$old/sources.list.d/skyswing-deb-src.sources
[ "$(cat "$made" 2>/dev/null)" = "deb-src http://deb.debian.org/debian bookworm main" ] ||
  fail "one-line only: expected one deb-src line, got: $(cat "$made" 2>/dev/null)"

# A machine that already has deb-src: nothing is added.
have=$tmp/present
mkdir -p "$have/sources.list.d"
printf 'Types: deb deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\n' \
  >"$have/sources.list.d/debian.sources"
"$web" deb-src "$have" 2>/dev/null || fail "already present: exit $?"
[ ! -e "$have/sources.list.d/skyswing-deb-src.sources" ] || fail "already present: an entry was added"

# Nothing to make an entry from: a clear message and a failure, not silence.
none=$tmp/none
mkdir -p "$none/sources.list.d"
if "$web" deb-src "$none" 2>"$tmp/none.log"; then fail "no sources: succeeded"; fi
grep -q 'No Debian archive entry' "$tmp/none.log" || fail "no sources: no message ($(cat "$tmp/none.log"))"

# Any script stopped by a failing command names itself, the line and the command.
printf 'source %q\nx=$(for f in /nonexistent/*.list; do [ -f "$f" ]; done)\necho unreachable\n' \
  "$(dirname "$web")/lib/errors.sh" >"$tmp/stops.sh"
if bash "$tmp/stops.sh" >"$tmp/stops.out" 2>"$tmp/stops.log"; then fail "error trap: script went on"; fi
grep -Eq 'stops.sh: line [0-9]+: "x=.*failed \(exit 1\)' "$tmp/stops.log" || fail "error trap: no message ($(cat "$tmp/stops.log"))"
! grep -q unreachable "$tmp/stops.out" || fail "error trap: script went on"

[ "$failures" -eq 0 ] && echo "deb-src: all cases passed"
exit "$failures"
