#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks its control fields
# and the paths it installs.
#   deb_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; exit 1; }
debs=("$tmp"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }
deb=${debs[0]}
echo "== $(basename "$deb")"
[ "$(basename "$deb")" = "qingshi_${version}-1_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected file name $(basename "$deb")"

dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qingshi ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "Version is $(field Version)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6multimedia6 qt6-qpa-plugins \
           qt6-translations-l10n; do
  grep -qxF "$pkg" <<<"$names" || fail "Depends lacks $pkg: $depends"
done

dpkg-deb -c "$deb" >"$tmp/contents"
cat "$tmp/contents"
paths=$(awk '{print $NF}' "$tmp/contents")
expected=(
  ./usr/bin/qingshi ./usr/bin/qingshi-cli ./usr/share/qingshi/readme.txt
  ./usr/share/qingshi/help/help_zh.html ./usr/share/qingshi/help/help_en.html ./usr/share/qingshi/help/jump.svg
  ./usr/share/qingshi/sounds/step.wav ./usr/share/qingshi/sounds/hop.wav ./usr/share/qingshi/sounds/game_end.wav
  "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml"
  "./usr/share/mime/packages/$id.xml" "./usr/share/icons/hicolor/scalable/apps/$id.svg"
)
for n in 16 24 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${n}x${n}/apps/$id.png"); done
for p in "${expected[@]}"; do grep -qxF "$p" <<<"$paths" || fail "the package lacks $p"; done
# Nothing outside /usr, everything owned by root, the programs executable.
outside=$(grep -cvE '^\./(usr(/.*)?/?)?$' <<<"$paths" || true)
[ "$outside" -eq 0 ] || fail "$outside paths outside /usr"
owners=$(awk '{print $2}' "$tmp/contents" | sort -u)
[ "$owners" = root/root ] || fail "owners are: $owners"
modes=$(grep -E ' \./usr/bin/qingshi(-cli)?$' "$tmp/contents" | awk '{print $1}' | sort -u)
[ "$modes" = -rwxr-xr-x ] || fail "the programs' modes are: $modes"

[ "$failures" -eq 0 ] || exit 1
echo "package OK"
