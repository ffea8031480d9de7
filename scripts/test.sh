#!/usr/bin/env bash
# Builds and runs the whole test suite twice: plainly and under
# AddressSanitizer + UndefinedBehaviorSanitizer; then the builds for every
# host release (scripts/test-releases.sh) and the fuzz targets
# (scripts/fuzz.sh). Each step prints its counts and skipped tests; the last
# line sums them: "total: N passed, N failed, N skipped". Exit status 1 when
# anything failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/test-counts.sh

# Under CI a golden file is compared, never rewritten.
if [ -n "${CI:-}" ] && [ -n "${KVTX_UPDATE_GOLDEN:-}" ]; then
  echo "scripts/test.sh: KVTX_UPDATE_GOLDEN=$KVTX_UPDATE_GOLDEN is set under CI (CI=$CI): CI never rewrites golden files; unset it" >&2
  exit 2
fi

# ccache (scripts/setup.sh) lets the release builds reuse these compiles.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

status=0
for preset in default sanitize; do
  echo "=== $preset build ==="
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset"; then
    count_failed_step "$preset" "the build failed"
    status=1
    continue
  fi
  counted_ctest "$preset" - --preset "$preset" || status=1
done

# A script that ends with a failure it did not count adds one.
run_counted() {
  local before after
  before=$(count_totals)
  "$@" && return 0
  after=$(count_totals)
  [ "$(cut -d' ' -f2 <<<"$after")" != "$(cut -d' ' -f2 <<<"$before")" ] ||
    count_failed_step "$1" "ended with a failure it did not count"
  return 1
}
run_counted scripts/test-releases.sh || status=1
# Then every fuzz target for a bounded time (scripts/fuzz.sh).
run_counted scripts/fuzz.sh || status=1
print_total $status
exit $status
