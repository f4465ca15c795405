#!/usr/bin/env bash
# Installs what is missing, builds the test build (Debug, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test through ctest.
# Extra arguments go to ctest (for example: ./test.sh -L framework).
set -euo pipefail
VERIMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=scripts/common.sh
. "$VERIMO_ROOT/scripts/common.sh"

verimo_install_packages
verimo_setup_ccache

build="${VERIMO_TEST_BUILD:-$VERIMO_ROOT/build/test}"
# The layout check reads the code model; CMake answers a query that is there when it starts.
mkdir -p "$build/.cmake/api/v1/query" && touch "$build/.cmake/api/v1/query/codemodel-v2"
cmake -S "$VERIMO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DVERIMO_TESTS=ON -DVERIMO_SANITIZE=ON -DVERIMO_BENCH=ON >/dev/null
cmake --build "$build" -j "$(verimo_jobs)"
ccache --show-stats 2>/dev/null | grep -Ei 'hits|misses' | head -3 || true

# The soak (ctest label "soak") runs for minutes: it runs only when a label is asked
# for, as in ./test.sh -L soak.
args=("$@")
if ! printf '%s\n' "$@" | grep -qE '^(-L|--label-regex)'; then
  args+=(-LE soak)
fi

cd "$build"
# The time limit of a test catches a hang; it leaves room for a machine busy with other
# work, where the longest shards take several times as long as on an idle one.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(verimo_test_jobs)" --timeout 1500 "${args[@]}"
