# Debian packages the game and its tests need; sourced by scripts/play and scripts/test.

VUMBA_PACKAGES=(
  cmake g++ make pkg-config ccache
  libboost-dev libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0
  libassimp-dev libstb-dev libfreetype-dev
  libopenal-dev libopenal1 libalut-dev libvorbis-dev
)
VUMBA_TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev libbullet-dev glslang-tools
  # the art generator (tools/artgen) and the tools that check its files
  python3 espeak-ng vorbis-tools imagemagick assimp-utils
)

# The fuzz targets build with clang and its libFuzzer runtime.
VUMBA_FUZZ_PACKAGES=(clang libclang-rt-dev)

# Installs whichever of the named packages are missing.
vumba_install_packages() {
  local missing=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

vumba_jobs() {
  nproc 2>/dev/null || echo 2
}
