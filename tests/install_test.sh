#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the tree: both programs,
# the help, the sounds, the desktop entry, the icons, the AppStream and MIME files, each
# run through its validator.
#   install_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }

echo "== installed tree"
(cd "$prefix" && find . -type f | sort)

sizes=(16 24 32 48 64 128 256)
expected=(
  bin/qingshi bin/qingshi-cli share/qingshi/readme.txt
  share/qingshi/help/help_zh.html share/qingshi/help/help_en.html share/qingshi/help/jump.svg
  share/qingshi/sounds/step.wav share/qingshi/sounds/hop.wav share/qingshi/sounds/game_end.wav
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" "share/mime/packages/$id.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
)
for n in "${sizes[@]}"; do expected+=("share/icons/hicolor/${n}x${n}/apps/$id.png"); done
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "missing $f"; done
for f in bin/qingshi bin/qingshi-cli; do [ -x "$prefix/$f" ] || fail "$f is not executable"; done
count=$(cd "$prefix" && find . -type f | wc -l)
[ "$count" -eq "${#expected[@]}" ] || fail "$count files installed, expected ${#expected[@]}"

# Each PNG is a PNG of its folder's size: the signature, then width and
# height in the IHDR chunk (big-endian, bytes 16 to 23).
for n in "${sizes[@]}"; do
  png=$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png
  [ -f "$png" ] || continue
  header=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$header" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w" = "$n" ] && [ "$h" = "$n" ] || fail "$png is ${w}x${h}, expected ${n}x${n}"
done

echo "== desktop-file-validate"
desktop=$prefix/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
echo "${out:-clean}"
for line in "Name=Qingshi Checkers" "Name[zh_CN]=青石跳棋" "Exec=qingshi %f" "Icon=$id" "StartupWMClass=$id" \
            "Categories=Game;BoardGame;"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks the line: $line"
done
grep -q '^Comment=' "$desktop" && grep -q '^Comment\[zh_CN\]=' "$desktop" ||
  fail "the desktop entry lacks an English or a Chinese comment"
mime_type=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$desktop")
[ -n "$mime_type" ] || fail "the desktop entry has no single MimeType"

echo "== appstreamcli validate --no-net"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate failed"
echo "$out"
# Errors fail the validator itself; warnings fail here too.
if grep -q '^W:' <<<"$out"; then fail "appstreamcli validate gave warnings"; fi
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || true
echo "$out" | sed 's/^/(pedantic) /'

grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
grep -qF "<mediatype>$mime_type</mediatype>" "$metainfo" || fail "the metainfo does not provide $mime_type"

echo "== update-mime-database"
mkdir -p "$tmp/mime/packages"
cp "$prefix/share/mime/packages/$id.xml" "$tmp/mime/packages/"
out=$(XDG_DATA_DIRS=$tmp update-mime-database "$tmp/mime" 2>&1) || fail "update-mime-database failed"
[ -z "$out" ] || fail "update-mime-database: $out"
grep -qxF "50:$mime_type:*.qsg" "$tmp/mime/globs2" || fail "*.qsg is not mapped to $mime_type"
grep -qF "$mime_type" "$tmp/mime/subclasses" || fail "$mime_type is not text"
grep -q 'xml:lang="zh_CN"' "$tmp/mime/$mime_type.xml" || fail "$mime_type has no Chinese comment"

[ "$failures" -eq 0 ] || exit 1
echo "install tree OK"
