#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack and checks it: the files it must hold,
# desktop-file-validate, appstreamcli, the MIME types, lintian, its dependencies, and the program
# unpacked from it answering --version with the package's version.
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$build"
cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/out/lanternworks_*.deb)"
echo "Package: $(basename "$deb")"

id=org.lanternworks.Lanternworks
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
expected=(
    /usr/bin/lanternworks
    /usr/share/lanternworks/examples/default.shw
    /usr/share/lanternworks/examples/default.patch
    /usr/share/lanternworks/examples/osc/lanternworks.json
    /usr/lib/udev/rules.d/99-lanternworks-dmx.rules
    /usr/share/applications/$id.desktop
    /usr/share/metainfo/$id.metainfo.xml
    /usr/share/mime/packages/$id.xml
    /usr/share/icons/hicolor/scalable/apps/$id.svg
    /usr/share/man/man1/lanternworks.1.gz
    /usr/share/doc/lanternworks/copyright
    /usr/share/doc/lanternworks/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    grep -qx "$file" "$work/contents" || fail "not in the package: $file"
done
echo "Contents: ${#expected[@]} files checked of $(grep -vc '/$' "$work/contents")"

dpkg-deb -x "$deb" "$work/root"
root="$work/root/usr/share"
desktop-file-validate "$root/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
xmllint --noout "$root/mime/packages/$id.xml" || fail "MIME type definition"
for size in 16 256; do
    file "$root/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size" ||
        fail "the ${size}x$size icon"
done
man -l "$root/man/man1/lanternworks.1.gz" >/dev/null 2>"$work/man.log" && [ ! -s "$work/man.log" ] ||
    { cat "$work/man.log"; fail "the manual page"; }

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6printsupport6 libftdi1-2 libola1 liblo7; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" | tee "$work/lintian.log" || fail "lintian"

version="$(dpkg-deb -f "$deb" Version)"
answer="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/lanternworks" --version)"
[ "$answer" = "Lanternworks $version" ] || fail "--version says '$answer', the package is $version"
echo "Unpacked program: $answer"
