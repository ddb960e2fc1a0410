# Debian packages the project needs; sourced by play.sh and test.sh.
# Installs only what is missing, as root (or through sudo when not root).

QINGSHI_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  fonts-arphic-uming
  qt6-svg-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev desktop-file-utils appstream shared-mime-info dpkg-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  clang libclang-rt-14-dev
)

qingshi_install_deps() {
  local missing=() pkg
  for pkg in "${QINGSHI_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
