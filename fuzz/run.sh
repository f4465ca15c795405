#!/usr/bin/env bash
# Builds the fuzz configuration (clang-16, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; through ccache; only the named targets' executables) and
# runs each fuzz target for the given time, several at a time, then prints one line per target: executions,
# executions per second and per processor second, the executions that rate gives in ten
# minutes, corpus size and findings, and names the targets slower than the aim (a million
# in ten minutes).
#
#   fuzz/run.sh [seconds] [target...]    fuzz (default 120 s; default every target)
#   fuzz/run.sh --merge [target...]      fold what the runs found into fuzz/corpus/<target>,
#                                        minimised with -merge=1
#   fuzz/run.sh --table [target...]      print the table of the last runs again, without fuzzing
#
# VERIMO_JOBS caps the build's parallel jobs (default: the number of cores);
# VERIMO_FUZZ_JOBS sets how many targets run at once (default: VERIMO_JOBS or the cores);
# VERIMO_FUZZ_RUNS, when set, also ends each target after that many executions;
# VERIMO_FUZZ_TIMEOUT is the seconds one input may take (default 1; a machine shared with
# other builds may need more, and a reported timeout is then checked by running it alone).
# New inputs go to build/fuzz/work/<target>, findings to build/fuzz/findings/<target>:
# each finding is fixed in the code and its input kept in fuzz/corpus/<target>.
set -euo pipefail
VERIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=../scripts/common.sh
. "$VERIMO_ROOT/scripts/common.sh"

merge=0
table=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
elif [ "${1:-}" = "--table" ]; then
  table=1
  shift
fi
if [ $table -eq 0 ]; then
  verimo_install_packages "${VERIMO_FUZZ_PACKAGES[@]}"
  verimo_setup_ccache
fi
seconds=120
if [ $merge -eq 0 ] && [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$VERIMO_ROOT"/fuzz/targets/*.cpp; do
    targets+=("$(basename "$dir" .cpp)")
  done
  build_targets=(verimo_fuzz_all)
else
  build_targets=()
  for t in "${targets[@]}"; do
    [ -f "$VERIMO_ROOT/fuzz/targets/$t.cpp" ] || { echo "No fuzz target $t (fuzz/targets/$t.cpp)" >&2; exit 2; }
    build_targets+=("fuzz_$t")
  done
fi

build="${VERIMO_FUZZ_BUILD:-$VERIMO_ROOT/build/fuzz}"
if [ $table -eq 0 ]; then
  # Only the executables asked for (and what they link) are built. VERIMO_SANITIZE also
  # turns on the standard library's own checks (_GLIBCXX_ASSERTIONS, cmake/Verimo.cmake).
  cmake -S "$VERIMO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=clang++-16 \
        -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only -fsanitize=fuzzer-no-link" \
        -DVERIMO_TESTS=ON -DVERIMO_SANITIZE=ON -DVERIMO_FUZZ_ENGINE=libfuzzer >/dev/null
  cmake --build "$build" -j "$(verimo_jobs)" --target "${build_targets[@]}"

  # A small quarantine and no malloc fill: the loaders allocate much per input, and ASan's
  # defaults would spend most of the time in its allocator. No fake stacks for returned
  # frames (clang-16 turns them on): with them the INI file's target grows by some 4 KB an
  # input, one input repeated as well, until the memory limit ends the run after some
  # 350 000, and every call is a fifth slower. Allocation and release stacks of three
  # frames: past the caller's caller the fast unwinder walks through libraries built
  # without frame pointers and keeps whatever their registers held as a new stack, nearly
  # every input (the echo viewer's target stored 1.4 million after 27 000 inputs and met
  # the memory limit after 222 000). A finding's input, run again alone, gives the rest.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:malloc_fill_byte=0:max_malloc_fill_size=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:detect_stack_use_after_return=0:malloc_context_size=3"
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
fi

run_target() {
  local t=$1 work="$build/work/$1" findings="$build/findings/$1" log="$build/logs/$1.log"
  mkdir -p "$work" "$findings" "$build/logs"
  local runs=()
  [ -n "${VERIMO_FUZZ_RUNS:-}" ] && runs=(-runs="$VERIMO_FUZZ_RUNS")
  # The processor seconds it took go beside the log: a shared machine gives each run only
  # part of a core, which a rate per second of the clock does not show.
  # Each run has its work folder to itself: it need not look there each second for
  # inputs another job wrote (-reload=0), which costs a large corpus a listing a second.
  local TIMEFORMAT='%U %S'
  { time "$build/fuzz/fuzz_$t" -max_total_time="$seconds" "${runs[@]}" -timeout="${VERIMO_FUZZ_TIMEOUT:-1}" \
    -rss_limit_mb=512 -close_fd_mask=1 -print_final_stats=1 -reload=0 -artifact_prefix="$findings/" \
    "$work" "$VERIMO_ROOT/fuzz/corpus/$t" >"$log" 2>&1 || true; } 2>"$build/logs/$t.cpu"
}

if [ $table -eq 0 ]; then
  jobs_max="${VERIMO_FUZZ_JOBS:-$(verimo_jobs)}"
  for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do
      wait -n || true
    done
    run_target "$t" &
  done
  wait
fi

# Each helper prints one number (0 when the log has none) and always succeeds: a
# pipeline cut short by head, or a grep without a match, would end the script under
# "set -euo pipefail".
last_number() { { grep -o "$1" "$2" 2>/dev/null || true; } | { grep -o '[0-9]*$' || true; } | tail -n 1; }
# A run that stopped at a finding prints no final statistics: its last status line counts.
executed() {
  local n
  n=$(last_number 'stat::number_of_executed_units: *[0-9]*' "$1")
  [ -n "$n" ] || n=$(last_number '^#[0-9]*' "$1")
  echo "${n:-0}"
}
rate() {
  local n
  n=$(last_number 'stat::average_exec_per_sec: *[0-9]*' "$1")
  [ -n "$n" ] || n=$(last_number 'exec/s: [0-9]*' "$1")
  echo "${n:-0}"
}
# Executions per processor second (user and system time of the run), 0 when not known.
cpu_rate() {
  local cpu
  cpu=$(awk '{ printf "%d", ($1 + $2) * 1000 }' "$build/logs/$1.cpu" 2>/dev/null || true)
  if [ -n "$cpu" ] && [ "$cpu" -gt 0 ]; then echo $(($2 * 1000 / cpu)); else echo 0; fi
}
# The aim: a million executions in ten minutes. A target is judged by its rate, so that a
# shorter run tells the same: one slower than the aim's rate explores too little.
goal=1000000
goal_seconds=600
goal_rate=$(((goal + goal_seconds - 1) / goal_seconds))
printf '%-22s %14s %10s %12s %14s %8s %s\n' target executions exec/s exec/cpu-s "in $((goal_seconds / 60)) min" corpus \
  findings
status=0
short=()
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  corpus=$({ find "$build/work/$t" "$VERIMO_ROOT/fuzz/corpus/$t" -type f 2>/dev/null || true; } | wc -l)
  found=$({ find "$build/findings/$t" -type f 2>/dev/null || true; } | wc -l)
  if [ "$found" -gt 0 ]; then status=1; fi
  runs_done=$(executed "$log")
  per_second=$(rate "$log")
  per_cpu_second=$(cpu_rate "$t" "$runs_done")
  # A run that had a core to itself is judged by its clock rate; on a busy machine the
  # rate per processor second is what the run gets on a free core.
  judged=$per_second
  [ "$per_cpu_second" -gt "$judged" ] && judged=$per_cpu_second
  projected=$((judged * goal_seconds))
  if [ "$judged" -lt "$goal_rate" ]; then short+=("$t (${judged}/s)"); fi
  printf '%-22s %14s %10s %12s %14s %8s %s\n' "$t" "$runs_done" "$per_second" "$per_cpu_second" "$projected" "$corpus" \
    "$found"
done
if [ ${#short[@]} -gt 0 ]; then
  echo "Fell short of $goal executions in $((goal_seconds / 60)) minutes (below $goal_rate exec/s): ${short[*]}"
else
  echo "Every target runs at least $goal_rate exec/s ($goal executions in $((goal_seconds / 60)) minutes)."
fi
exit $status
