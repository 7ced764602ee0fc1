#!/usr/bin/env bash
# The Debian package as a user meets it: built with a short-span database, listed, extracted with
# dpkg-deb -x into a temporary root that the user cannot write, and run from there: qel --version,
# qel-cli export and qel offscreen. The user's state must land in the XDG folders and nothing may be
# written into the installation.
#
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d /tmp/qel-package-test.XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The package, with a database of two years of Moon phases.
"$build/bin/qel-gen" --from 2024 --to 2025 --tables 6 --out "$work/short.mdb" >/dev/null
QEL_PACKAGE_DATABASE="$work/short.mdb" cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/cpack/corvane-tables_*_*.deb)
[ -f "${debs[0]}" ] || fail "no corvane-tables_<version>_<arch>.deb in $work/cpack"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# 2. Its contents and control data.
# Each line: mode, owner, size, date, time, then the name (which may hold blanks).
dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//; s|^\./|/|' > "$work/contents"
for f in /usr/bin/qel /usr/bin/qel-cli /usr/bin/qel-gen /usr/bin/zrx \
         /usr/share/corvane-tables/qel.mdb /usr/share/corvane-tables/deltaT.dat \
         "/usr/share/corvane-tables/DeltaT/JPL HORIZONS" /usr/share/corvane-tables/Templates/l0.lyt \
         "/usr/share/corvane-tables/Documents/Closest oppositions of Mars.qlx" \
         /usr/share/corvane-tables/qel.qch /usr/share/corvane-tables/qel.qhc \
         /usr/share/applications/corvane-qel.desktop /usr/share/applications/corvane-zrx.desktop \
         /usr/share/mime/packages/corvane-tables.xml /usr/share/icons/hicolor/scalable/apps/corvane-tables.svg \
         /usr/share/man/man1/qel.1.gz /usr/share/man/man1/qel-cli.1.gz /usr/share/man/man1/qel-gen.1.gz \
         /usr/share/man/man1/zrx.1.gz /usr/share/doc/corvane-tables/copyright; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in swe-standard-data libqt6widgets6 libsqlite3-0; do
  [[ "$depends" == *"$d"* ]] || fail "Depends lacks $d: $depends"
done

# 3. Extracted into a root that the user cannot write.
dpkg-deb -x "$deb" "$work/root"
chmod -R a-w "$work/root"
home="$work/home"
mkdir -p "$home"
run_as_user=()
if [ "$(id -u)" = 0 ]; then
  # Root writes wherever it likes; the run goes to the user nobody, who owns only the home.
  chown 65534:65534 "$home"
  run_as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
touch "$work/before"
sleep 1
user_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
          XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen
          QEL_ZR_OPEN_COMMAND= LC_ALL=C.UTF-8)
as_user() { "${run_as_user[@]}" "${user_env[@]}" "$@"; }
bin="$work/root/usr/bin"

version=$(as_user "$bin/qel" --version)
[[ "$version" == "qel "* ]] || fail "qel --version said: $version"
as_user "$bin/qel-cli" export --table 6 --phases full --from 2024 --to 2025 --format csv --out - \
  > "$work/export.csv" || fail "qel-cli export"
rows=$(grep -c '^Full Moon,' "$work/export.csv" || true)
[ "$rows" -ge 12 ] || { cat "$work/export.csv"; fail "qel-cli export gave $rows full moons of 2024"; }
echo "qel-cli export: $rows full moons"

# qel starts, makes its per-user folders and settings, and keeps running until it is ended.
as_user "$bin/qel" > "$work/qel.log" 2>&1 &
qel=$!
for _ in $(seq 1 100); do
  [ -f "$home/config/corvane-tables/qel.cf" ] && break
  kill -0 "$qel" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$qel" 2>/dev/null || { cat "$work/qel.log"; fail "qel ended at start"; }
kill -TERM "$qel"
wait "$qel" || true
for f in config/corvane-tables/qel.cf "data/corvane-tables/Documents/Closest oppositions of Mars.qlx" \
         data/corvane-tables/DeltaT cache/corvane-tables/Temporary; do
  [ -e "$home/$f" ] || fail "qel did not make $f in the user's XDG folders"
done
written=$(find "$work/root" -newer "$work/before" | head -n 5)
[ -z "$written" ] || fail "written into the installation: $written"
echo "PASS"
