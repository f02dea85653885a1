#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the main job need.
# Idempotent: when everything is present it only checks and returns.
# Runs as root or through sudo.
set -euo pipefail

usage() {
  cat <<'TEXT'
Usage: setup-packages.sh
Installs every Debian package that the build, the tests and the main job need (Mesa's lavapipe
from bookworm-backports), as root or through sudo; when everything is present it only checks.

Options:
  -h, --help  show this text and end
  --version   show the version and end
TEXT
}
source "$(dirname "$0")/options.sh"
vistrel_options setup-packages.sh 0 "$@"

PACKAGES=(
  # build tools
  cmake ninja-build ccache mold g++ pkg-config git
  # tests and benchmarks
  xvfb xauth openbox vulkan-validationlayers libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing (libFuzzer)
  clang-14 libclang-rt-14-dev
  # the style check of changed lines
  clang-format-14
  # the sound tests encode their MP3 files (layer III and layer II)
  lame twolame
  # graphics
  libvulkan-dev vulkan-tools mesa-vulkan-drivers libshaderc-dev glslc libspirv-cross-c-shared-dev
  spirv-tools glslang-dev libx11-dev libx11-xcb-dev libxcb1-dev
  # renderer dependencies
  libspdlog-dev libfmt-dev libglm-dev libssl-dev nlohmann-json3-dev libhowardhinnant-date-dev
  libcereal-dev libpugixml-dev libfreeimage-dev libsquish-dev libtinygltf-dev libbullet-dev
  libopencv-dev libfreetype-dev libtinyxml-dev libsfml-dev libmpg123-dev libopenal-dev
  libavcodec59 libavformat59 libavutil57 libswscale6 libswresample4 uuid-dev libminizip-dev
  # the video side loads all seven FFmpeg libraries at run time and is compiled against their headers
  libavdevice59 libavfilter8 libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  zlib1g-dev libqrcodegencpp-dev libcpp-jwt-dev
  # application
  qtbase5-dev libqt5svg5-dev qt5-image-formats-plugins fonts-open-sans fonts-roboto xdg-utils
  # the in-viewport UI's fonts for Japanese and simplified Chinese
  fonts-motoya-l-cedar fonts-noto-cjk
  # the application's translations (lrelease)
  qttools5-dev-tools
  # the main job: screenshots of the render window without a display, a key pressed in it, and
  # their checker
  imagemagick x11-utils xdotool libpng-dev
  # plug-in; the stand-in host's window for a person (Tk's wish); its glTF extension's decoders of
  # EXT_meshopt_compression and KHR_draco_mesh_compression, and gltfpack and Draco's encoder, which
  # make such files for its tests
  ruby ruby-dev tk libmeshoptimizer-dev gltfpack libdraco-dev draco
  # the Khronos glTF validator (npm gltf-validator) that checks the files the host's tests make and save
  nodejs
  # the user interface's Poppins, published as web fonts, made TrueType at build time
  python3-fonttools
)

# Further packages a caller asks for (scripts/setup-bench-peers.sh: the benchmarks' peers).
read -r -a extra <<<"${VISTREL_EXTRA_PACKAGES:-}"
PACKAGES+=("${extra[@]}")

# npm fetches the fonts that Debian does not package; the machine's own npm serves where present.
if ! command -v npm >/dev/null; then
  PACKAGES+=(npm)
fi

# The user interface's Poppins (bold and italic) from the npm registry, into the checkout's .deps/,
# where the build takes its files; at a fixed version, so that every build draws the same glyphs.
POPPINS="@fontsource/poppins@5.3.1"
install_fonts() {
  local prefix
  prefix="$(cd "$(dirname "$0")/.." && pwd)/.deps/npm"
  if [ ! -f "$prefix/node_modules/@fontsource/poppins/files/poppins-latin-700-normal.woff" ]; then
    mkdir -p "$prefix"
    npm install --prefix "$prefix" --no-save --no-audit --no-fund --loglevel=error "$POPPINS" >/dev/null
  fi
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# lavapipe must come from the backports suite (Mesa 25); the main suite's 22.3 lacks what we use.
mesa_ok=0
if dpkg-query -W -f='${Version}' mesa-vulkan-drivers 2>/dev/null | grep -q "bpo"; then
  mesa_ok=1
fi

validator_ok() { [ -f "$(npm root -g 2>/dev/null)/gltf-validator/package.json" ]; }
# Debian's nodejs comes without npm (its own package); another build of nodejs brings its own.
install_validator() {
  validator_ok && return
  command -v npm >/dev/null || $SUDO apt-get install -y -qq --no-install-recommends npm >/dev/null
  $SUDO npm install -g --silent gltf-validator >/dev/null
}

if [ "${#missing[@]}" -eq 0 ] && [ "$mesa_ok" -eq 1 ]; then
  install_fonts
  install_validator
  exit 0
fi

# Add bookworm-backports, reusing the archive address the machine's own sources already name.
backports_list=/etc/apt/sources.list.d/vistrel-backports.sources
if ! grep -rqs "bookworm-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list)
  fi
  if [ -z "$uri" ]; then
    echo "setup: cannot find the Debian archive address in the apt sources" >&2
    exit 1
  fi
  $SUDO tee "$backports_list" >/dev/null <<SRC
Types: deb
URIs: $uri
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends -t bookworm-backports \
  mesa-vulkan-drivers libvulkan1 libvulkan-dev vulkan-validationlayers >/dev/null
install_fonts
install_validator
