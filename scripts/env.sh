# Shared settings of the build scripts; sourced, not run.
VISTREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export VISTREL_ROOT

# ccache: paths below the checkout are hashed relative to it, so a fresh clone in another
# folder reuses the cache of an earlier build.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$VISTREL_ROOT"
export CCACHE_NOHASHDIR=true
# A header changed while a compilation reads it (a merge or checkout during a build) is not
# recorded against the object made from its older text: ccache's check of the headers' times
# stays on.
export CCACHE_SLOPPINESS="pch_defines,time_macros"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"

# Configures the tree into the build folder $1 with the extra CMake arguments that follow.
vistrel_configure() {
  local build_dir="$1"
  shift
  cmake -S "$VISTREL_ROOT" -B "$build_dir" -G Ninja "$@" >/dev/null
}

# Builds the tree into $1 with the extra CMake arguments that follow.
vistrel_build() {
  vistrel_configure "$@"
  cmake --build "$1"
}
