#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it.
# Usage: ./run.sh [program arguments]
#        ./run.sh --simulate [devices.json | devices.ini] [-- program arguments]
#   --simulate  also builds the HART simulator and starts it at 1200 baud on the
#               port /tmp/verimo-hartsim (the example devices when no file is given),
#               which the port list offers while the program runs, and the data
#               logger simulator (behind its adapter) on /tmp/verimo-loggersim for the
#               logger reader; the simulators stop when the program ends.
set -euo pipefail
VERIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=scripts/common.sh
. "$VERIMO_ROOT/scripts/common.sh"

simulate=0
devices=""
if [ "${1:-}" = "--simulate" ]; then
  simulate=1
  shift
  if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    devices="$(realpath "$1")"
    shift
  fi
  [ "${1:-}" = "--" ] && shift
  [ -n "$devices" ] || devices="$VERIMO_ROOT/tools/hartsim/devices.example.json"
  if [ ! -f "$devices" ]; then
    echo "run.sh: no such device file: $devices" >&2
    exit 2
  fi
fi

verimo_install_packages
verimo_setup_ccache

build="$VERIMO_ROOT/build/release"
targets=(verimo)
[ "$simulate" -eq 1 ] && targets+=(hartsim_app loggersim_app)
cmake -S "$VERIMO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVERIMO_TESTS=OFF -DVERIMO_SANITIZE=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "$(verimo_jobs)"

program=("$build/shell/verimo" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running Verimo under xvfb-run (a virtual X server)."
  program=(xvfb-run -a -s "-screen 0 1280x900x24" "${program[@]}")
fi
if [ "$simulate" -eq 0 ]; then
  exec "${program[@]}"
fi

# The simulator names its port with a link that outlives a restart and enters it in
# the program's port list until it stops.
link="/tmp/verimo-hartsim"
simlog="$build/hartsim.log"
loggerlink="/tmp/verimo-loggersim"
loggerlog="$build/loggersim.log"
simpid=""
loggerpid=""
stop_simulators() {
  for pid in $simpid $loggerpid; do
    kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
}
trap stop_simulators EXIT
trap 'exit 130' INT TERM
# Waits until a simulator says it runs (its "Ctrl+C" line) and its link is there.
wait_simulator() { # pid log link what
  for _ in $(seq 50); do
    grep -q "Ctrl+C" "$2" 2>/dev/null && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$1" 2>/dev/null || [ ! -L "$3" ]; then
    echo "run.sh: the $4 simulator did not start:" >&2
    cat "$2" >&2
    exit 1
  fi
  sed 's/^/  /' "$2"
}
"$build/tools/hartsim/hartsim" --paced --link "$link" --register "$devices" >"$simlog" 2>&1 &
simpid=$!
wait_simulator "$simpid" "$simlog" "$link" HART
"$build/tools/loggersim/loggersim" --link "$loggerlink" --register \
  "$VERIMO_ROOT/tools/loggersim/logger.example.json" >"$loggerlog" 2>&1 &
loggerpid=$!
wait_simulator "$loggerpid" "$loggerlog" "$loggerlink" "data logger"
echo "HART simulator running on $link: in Network > Add Network choose that port."
echo "Data logger simulator running on $loggerlink: in Tools choose the logger reader and that port."
"${program[@]}"
