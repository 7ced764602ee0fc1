#!/usr/bin/env bash
# scripts/install-desktop against a temporary HOME: it writes valid entries, the document types and
# their default applications only into the user's own folders, changes nothing when run again, keeps
# the user's other associations, and --uninstall takes everything away again.
# Usage: install_desktop_test.sh PATH/TO/install-desktop
set -uo pipefail
script=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
home="$root/home"
mkdir -p "$home/.config"
# A user's own association, which must survive both runs.
printf '[Default Applications]\ntext/plain=vim.desktop;\n' > "$home/.config/mimeapps.list"
# An installation folder with a blank in its name; the programs only record their arguments.
bin="$root/Corvane Tables/bin"
mkdir -p "$bin"
for program in qel zrx; do
  printf '#!/bin/sh\nfor a in "$@"; do echo "[$a]"; done > "%s/%s.args"\n' "$root" "$program" > "$bin/$program"
  chmod +x "$bin/$program"
done

run() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$script" "$@"; }
data="$home/.local/share"
entries=("$data/applications/corvane-qel.desktop" "$data/applications/corvane-zrx.desktop")

check "install succeeds" run --bin "$bin"
for e in "${entries[@]}"; do
  check "$(basename "$e") exists" test -f "$e"
  if command -v desktop-file-validate >/dev/null; then
    check "$(basename "$e") is valid" desktop-file-validate "$e"
  fi
done
check "qel entry names the program by its full path" grep -qF "Exec=\"$bin/qel\" %f" "${entries[0]}"
check "zrx entry converts into Documents/" grep -qF "Exec=\"$bin/zrx\" %f \"$bin/Documents/\"" "${entries[1]}"
check "icon installed" test -f "$data/icons/hicolor/scalable/apps/corvane-tables.svg"
check "document types installed" test -f "$data/mime/packages/corvane-tables.xml"
check "mime database knows *.qlx" grep -q 'application/x-corvane-qlx:\*\.qlx' "$data/mime/globs2"
check "qel opens .qlx by default" grep -qx 'application/x-corvane-qlx=corvane-qel.desktop;' "$home/.config/mimeapps.list"
check "zrx opens .zr by default" grep -qx 'application/x-corvane-zr=corvane-zrx.desktop;' "$home/.config/mimeapps.list"
check "the user's association stays" grep -qx 'text/plain=vim.desktop;' "$home/.config/mimeapps.list"
check "nothing written outside HOME" test "$(ls -A "$root" | sort | tr '\n' ' ')" = "Corvane Tables home "

# What the desktop makes of it (GLib reads the same folders).
if command -v gio >/dev/null; then
  printf '<?xml version="1.0"?>\n<QELDocument/>\n' > "$root/My tables.QLX"
  check "a .QLX file is a table configuration document" \
    sh -c "HOME='$home' gio info -a standard::content-type '$root/My tables.QLX' | grep -q 'application/x-corvane-qlx'"
  check "the desktop's default for it is qel" \
    sh -c "HOME='$home' gio mime application/x-corvane-qlx | head -n 1 | grep -q 'corvane-qel.desktop'"
  HOME="$home" gio open "$root/My tables.QLX" 2>/dev/null
  for _ in 1 2 3 4 5 6 7 8 9 10; do [ -f "$root/qel.args" ] && break; sleep 0.2; done
  check "opening it starts qel with the document" grep -qxF "[$root/My tables.QLX]" "$root/qel.args"
  rm -f "$root/My tables.QLX" "$root/qel.args"
fi

sums() { (cd "$home" && find . -type f ! -name '*.cache' ! -path './.local/share/mime/*' -print0 | sort -z | xargs -0 sha256sum); }
before=$(sums)
check "a second install succeeds" run --bin "$bin"
check "a second install changes nothing" test "$before" = "$(sums)"

check "uninstall succeeds" run --uninstall
for e in "${entries[@]}"; do check "$(basename "$e") removed" test ! -e "$e"; done
check "icon removed" test ! -e "$data/icons/hicolor/scalable/apps/corvane-tables.svg"
check "document types removed" test ! -e "$data/mime/packages/corvane-tables.xml"
check "no trace in the user's folders" test -z "$(grep -rl corvane "$home" 2>/dev/null)"
check "the user's association stays after uninstall" grep -qx 'text/plain=vim.desktop;' "$home/.config/mimeapps.list"
check "uninstalling twice is fine" run --uninstall

check "a missing installation folder is refused" sh -c "! HOME='$home' '$script' --bin '$root/none' 2>/dev/null"
check "the refusal wrote nothing" test ! -e "$data/applications/corvane-qel.desktop"

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all checks passed"
