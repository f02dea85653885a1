# What every script a person runs answers on its command line; sourced first, before the script
# does anything:
#   vistrel_options NAME MOST "$@"; set -- "${VISTREL_OPERANDS[@]}"
# -h or --help prints the script's usage (its `usage` function) and ends, --version prints NAME
# and the product's version and ends, an unknown option (one of VISTREL_KNOWN_OPTIONS passes) or
# more than MOST operands (- for any number) is refused with one line and status 2. `--` ends
# the options. The operands (the known option among them) are left in VISTREL_OPERANDS.

# The product's version, as every program of the build names it: the project's version with a
# fourth part.
vistrel_version() {
  local project
  project=$(sed -n 's/^project(Vistrel VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt")
  echo "${project}.0"
}

vistrel_refuse() {
  echo "$1: $2 (see $1 --help)" >&2
  exit 2
}

vistrel_options() {
  local name="$1" most="$2" known=" ${VISTREL_KNOWN_OPTIONS:-} "
  shift 2
  case "${1:-}" in
    -h | --help) usage; exit 0 ;;
    --version) echo "$name $(vistrel_version)"; exit 0 ;;
    --) shift ;;
    -?*) [[ "$known" == *" $1 "* ]] || vistrel_refuse "$name" "unknown option '$1'" ;;
  esac
  VISTREL_OPERANDS=("$@")
  if [ "$most" = - ] || [ "$#" -le "$most" ]; then
    return 0
  fi
  case "$most" in
    0) vistrel_refuse "$name" "takes no arguments, $# given" ;;
    1) vistrel_refuse "$name" "takes at most one argument, $# given" ;;
    *) vistrel_refuse "$name" "takes at most $most arguments, $# given" ;;
  esac
}
