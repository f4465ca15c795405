# Shared by run.sh and test.sh: installs missing Debian packages and prepares ccache.
# shellcheck shell=bash

VERIMO_PACKAGES=(
  cmake ninja-build ccache g++ pkg-config mold
  qt6-base-dev qt6-base-private-dev qt6-serialport-dev qt6-connectivity-dev qt6-svg-dev qt6-l10n-tools qt6-tools-dev-tools
  libqcustomplot-dev libpugixml-dev libftdi1-dev libudev-dev zlib1g-dev libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgl-dev libmodbus-dev
  xvfb xauth libxml2-utils unrtf
)
# Only fuzz/run.sh needs these: libFuzzer comes with clang.
VERIMO_FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)

verimo_install_packages() {
  local missing=()
  local p
  for p in "${VERIMO_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

verimo_setup_ccache() {
  # The build's compiler launcher sets how ccache hashes (see CMakeLists.txt).
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/verimo-ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
  # The build date follows the last commit so that rebuilds are reproducible.
  if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$VERIMO_ROOT" rev-parse HEAD >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH="$(git -C "$VERIMO_ROOT" log -1 --format=%ct)"
    export SOURCE_DATE_EPOCH
  fi
}

# VERIMO_JOBS caps the parallel jobs on a machine shared with other builds.
verimo_jobs() {
  if [ -n "${VERIMO_JOBS:-}" ]; then echo "$VERIMO_JOBS"; return; fi
  nproc 2>/dev/null || echo 2
}

# The end-to-end tests spend most of their time waiting on the line and the event
# loop, a third of a core each, so ctest runs two tests a core, as many as memory
# allows: about one per GB of free memory, which a sanitized end-to-end test takes.
# VERIMO_TEST_JOBS overrides it.
verimo_test_jobs() {
  if [ -n "${VERIMO_TEST_JOBS:-}" ]; then echo "$VERIMO_TEST_JOBS"; return; fi
  local cores jobs mem_gb
  cores="$(verimo_jobs)"
  jobs=$((cores * 2))
  mem_gb="$(awk '/^MemAvailable:/ { printf "%d", $2 / 1048576 }' /proc/meminfo 2>/dev/null || true)"
  [ -n "$mem_gb" ] && [ "$mem_gb" -gt 0 ] && [ "$jobs" -gt "$mem_gb" ] && jobs="$mem_gb"
  [ "$jobs" -lt "$cores" ] && jobs="$cores"
  echo "$jobs"
}
