#!/usr/bin/env bash
# Measures what a cold test build costs: clones the committed tree into a
# temporary folder and builds the ./test.sh configuration with ccache off, at
# two jobs pinned to two CPUs so that figures compare across machines.
# Prints wall time, user and system CPU seconds, compile steps, the build
# folder's size and the CPU cost per thousand lines of code.
# Usage: scripts/build-cost.sh [jobs] [revision]   (default 2, HEAD)
# VERIMO_COST_CPUS picks the CPUs to pin to (default 0 to jobs-1);
# VERIMO_COST_CONFIG=release measures the ./run.sh configuration instead;
# VERIMO_COST_TARGETS builds only those targets (what ./run.sh --simulate builds:
# "verimo hartsim_app loggersim_app"), not the whole configuration.
set -euo pipefail
VERIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/common.sh
. "$VERIMO_ROOT/scripts/common.sh"
verimo_install_packages

jobs="${1:-2}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone -q "$VERIMO_ROOT" "$work/src"
git -C "$work/src" checkout -q "${2:-HEAD}"
src="$work/src"
build="$work/build"

export CCACHE_DISABLE=1
cpus="${VERIMO_COST_CPUS:-0-$((jobs - 1))}"
pin=()
command -v taskset >/dev/null && [ "$(nproc)" -ge "$jobs" ] && pin=(taskset -c "$cpus")

if [ "${VERIMO_COST_CONFIG:-test}" = "release" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVERIMO_TESTS=OFF -DVERIMO_SANITIZE=OFF >/dev/null
else
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DVERIMO_TESTS=ON -DVERIMO_SANITIZE=ON -DVERIMO_BENCH=ON >/dev/null
fi
read -r -a targets <<<"${VERIMO_COST_TARGETS:-}"
steps="$(ninja -C "$build" -t commands "${targets[@]}" 2>/dev/null | grep -c -- ' -c ' || true)"

TIMEFORMAT='%R %U %S'
{ time "${pin[@]}" cmake --build "$build" -j "$jobs" ${targets[@]:+--target "${targets[@]}"} >"$work/build.log" 2>&1 || {
    tail -30 "$work/build.log"; exit 1; }; } 2>"$work/time"
read -r wall user sys <"$work/time"
# VERIMO_COST_LOG keeps the build's output (to look for warnings such as an unused
# precompiled header).
[ -n "${VERIMO_COST_LOG:-}" ] && cp "$work/build.log" "$VERIMO_COST_LOG"

size_mb="$(du -sm "$build" | cut -f1)"
lines="$(cd "$src" && git ls-files '*.cpp' '*.h' | grep -v '^fuzz/corpus/' | xargs cat | wc -l)"
cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN{printf "%.1f", u + s}')"
per_kloc="$(awk -v c="$cpu" -v l="$lines" 'BEGIN{printf "%.2f", c * 1000 / l}')"

printf 'jobs            %s (%s)\n' "$jobs" "${pin[*]:-not pinned}"
printf 'wall            %.0f s\n' "$wall"
printf 'user            %.0f s\n' "$user"
printf 'system          %.0f s\n' "$sys"
printf 'cpu             %.0f s (user + system)\n' "$cpu"
printf 'compile steps   %s\n' "$steps"
printf 'build folder    %s MB\n' "$size_mb"
printf 'lines of code   %s (.cpp and .h)\n' "$lines"
printf 'cpu per kloc    %s s\n' "$per_kloc"
