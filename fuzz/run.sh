#!/usr/bin/env bash
# Builds the fuzz configuration (clang-16, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; once, through ccache) and runs each fuzz target for the
# given time, several at a time, then prints one line per target: executions,
# executions per second, the executions that rate gives in ten minutes, corpus size and
# findings, and names the targets slower than the aim (a million in ten minutes).
#
#   fuzz/run.sh [seconds] [target...]    fuzz (default 120 s; default every target)
#   fuzz/run.sh --merge [target...]      fold what the runs found into fuzz/corpus/<target>,
#                                        minimised with -merge=1
#
# VERIMO_FUZZ_JOBS sets how many targets run at once (default: the number of cores);
# VERIMO_FUZZ_RUNS, when set, also ends each target after that many executions;
# VERIMO_FUZZ_TIMEOUT is the seconds one input may take (default 1; a machine shared with
# other builds may need more, and a reported timeout is then checked by running it alone).
# New inputs go to build/fuzz/work/<target>, findings to build/fuzz/findings/<target>:
# each finding is fixed in the code and its input kept in fuzz/corpus/<target>.
set -euo pipefail
VERIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=../scripts/common.sh
. "$VERIMO_ROOT/scripts/common.sh"

verimo_install_packages "${VERIMO_FUZZ_PACKAGES[@]}"
verimo_setup_ccache

merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
seconds=120
if [ $merge -eq 0 ] && [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

build="${VERIMO_FUZZ_BUILD:-$VERIMO_ROOT/build/fuzz}"
cmake -S "$VERIMO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_COMPILER=clang++-16 \
      -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only -fsanitize=fuzzer-no-link" \
      -DVERIMO_TESTS=ON -DVERIMO_SANITIZE=ON -DVERIMO_FUZZ_ENGINE=libfuzzer >/dev/null
cmake --build "$build" -j "$(verimo_jobs)" --target verimo_fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$VERIMO_ROOT"/fuzz/targets/*.cpp; do
    targets+=("$(basename "$dir" .cpp)")
  done
fi

# A small quarantine and no malloc fill: the loaders allocate much per input, and ASan's
# defaults would spend most of the time in its allocator.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:malloc_fill_byte=0:max_malloc_fill_size=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1"
ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)"
export ASAN_SYMBOLIZER_PATH
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

if [ $merge -eq 1 ]; then
  # Inputs named fault-* stay as they are: each once showed a fault.
  for t in "${targets[@]}"; do
    seeds="$VERIMO_ROOT/fuzz/corpus/$t"
    merged="$build/merged/$t" old="$build/merged/$t.old"
    rm -rf "$merged" "$old" && mkdir -p "$merged" "$old" "$seeds"
    find "$seeds" -maxdepth 1 -type f ! -name 'fault-*' -exec mv {} "$old"/ \;
    "$build/fuzz/fuzz_$t" -merge=1 -timeout=10 -rss_limit_mb=512 "$merged" "$old" "$build/work/$t" \
      >"$build/merged/$t.log" 2>&1 || true
    cp "$merged"/* "$seeds"/ 2>/dev/null || cp "$old"/* "$seeds"/
    echo "$t: $(find "$seeds" -type f | wc -l) inputs in fuzz/corpus/$t"
  done
  exit 0
fi

run_target() {
  local t=$1 work="$build/work/$1" findings="$build/findings/$1" log="$build/logs/$1.log"
  mkdir -p "$work" "$findings" "$build/logs"
  local runs=()
  [ -n "${VERIMO_FUZZ_RUNS:-}" ] && runs=(-runs="$VERIMO_FUZZ_RUNS")
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" "${runs[@]}" -timeout="${VERIMO_FUZZ_TIMEOUT:-1}" \
    -rss_limit_mb=512 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "$VERIMO_ROOT/fuzz/corpus/$t" >"$log" 2>&1 || true
}

jobs_max="${VERIMO_FUZZ_JOBS:-$(verimo_jobs)}"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
    wait -n || true
  done
  run_target "$t" &
done
wait

stat() { grep -o "stat::$1: *[0-9]*" "$2" 2>/dev/null | grep -o '[0-9]*$' | tail -1; }
# A run that stopped at a finding prints no final statistics: its last status line counts.
executed() { stat number_of_executed_units "$1" || true; grep -o '^#[0-9]*' "$1" 2>/dev/null | tail -1 | tr -d '#'; }
rate() { stat average_exec_per_sec "$1" || true; grep -o 'exec/s: [0-9]*' "$1" 2>/dev/null | tail -1 | grep -o '[0-9]*$'; }
# The aim: a million executions in ten minutes. A target is judged by its rate, so that a
# shorter run tells the same: one slower than the aim's rate explores too little.
goal=1000000
goal_seconds=600
goal_rate=$(((goal + goal_seconds - 1) / goal_seconds))
printf '%-22s %14s %10s %14s %8s %s\n' target executions exec/s "in $((goal_seconds / 60)) min" corpus findings
status=0
short=()
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  corpus=$(find "$build/work/$t" "$VERIMO_ROOT/fuzz/corpus/$t" -type f 2>/dev/null | wc -l)
  found=$(find "$build/findings/$t" -type f 2>/dev/null | wc -l)
  [ "$found" -gt 0 ] && status=1
  runs_done=$(executed "$log" | head -1)
  per_second=$(rate "$log" | head -1)
  projected=$((${per_second:-0} * goal_seconds))
  [ "${per_second:-0}" -lt "$goal_rate" ] && short+=("$t (${per_second:-0}/s)")
  printf '%-22s %14s %10s %14s %8s %s\n' "$t" "${runs_done:-0}" "${per_second:-0}" "$projected" "$corpus" "$found"
done
if [ ${#short[@]} -gt 0 ]; then
  echo "Fell short of $goal executions in $((goal_seconds / 60)) minutes (below $goal_rate exec/s): ${short[*]}"
else
  echo "Every target runs at least $goal_rate exec/s ($goal executions in $((goal_seconds / 60)) minutes)."
fi
exit $status
