# Counts of the tests a run ran, one line per step, summed at the end of the
# run (sourced by scripts/test.sh, scripts/test-releases.sh, scripts/fuzz.sh).
# The outermost script creates the counts file (KVTX_TEST_COUNTS, one line
# "<passed> <failed> <skipped>" per step) and prints the total as the run's
# last line; a script run from it only adds its steps.

if [ -z "${KVTX_TEST_COUNTS:-}" ]; then
    KVTX_TEST_COUNTS="$(mktemp "${TMPDIR:-/tmp}/kvtx_test_counts.XXXXXX")"
    export KVTX_TEST_COUNTS
    COUNTS_OWNER=1
    trap 'rm -f "$KVTX_TEST_COUNTS"' EXIT
else
    COUNTS_OWNER=0
fi

# Prints "<label>: N passed, N failed, N skipped[<rest>]" and adds the counts.
count_step() {
    local label="$1" passed="$2" failed="$3" skipped="$4" rest="${5:-}"
    echo "$label: $passed passed, $failed failed, $skipped skipped$rest"
    echo "$passed $failed $skipped" >>"$KVTX_TEST_COUNTS"
}

# A step that could not run its tests (a build or configure that failed)
# counts as one failure, so that the total never reads 0 failed for a run
# that failed.
count_failed_step() {
    count_step "$1" 0 1 0 " (${2:-did not run})"
}

# Runs ctest with the arguments (after the step's label and the file its
# output goes to, "-" for standard output, where a failure also prints it)
# and counts its tests: each skipped test is printed with its reason. Fails
# when ctest fails, when no test matches and when a test counts as failed
# (scripts/ctest-counts.py).
counted_ctest() {
    local label="$1" log="$2" junit status=0
    shift 2
    junit="$(mktemp "${TMPDIR:-/tmp}/kvtx_ctest.XXXXXX")"
    if [ "$log" = - ]; then
        ctest --no-tests=error --output-junit "$junit" "$@" || status=$?
    else
        ctest --no-tests=error --output-junit "$junit" "$@" >"$log" 2>&1 || status=$?
        [ "$status" -eq 0 ] || cat "$log" >&2
    fi
    if ! report_ctest_counts "$label" "$junit" "$status" && [ "$status" -eq 0 ]; then status=1; fi
    rm -f "$junit"
    return $status
}

# Prints the skipped tests of a ctest run's JUnit file and the step's count
# line; fails when a test failed. A run that failed with no failed test (no
# test matched, no file written) counts one failure.
report_ctest_counts() {
    local label="$1" junit="$2" status="$3" lines passed=0 failed=0 skipped=0
    if lines="$(python3 "$(dirname "${BASH_SOURCE[0]}")/ctest-counts.py" "$junit" 2>&1)"; then
        read -r passed failed skipped <<<"$(tail -n 1 <<<"$lines")"
        sed '$d' <<<"$lines"
    else
        echo "  $lines"
    fi
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        count_step "$label" "$passed" 1 "$skipped" " (ctest ended with $status)"
        return 1
    fi
    count_step "$label" "$passed" "$failed" "$skipped"
    [ "$failed" -eq 0 ]
}

# Sums the counts file: "<passed> <failed> <skipped>".
count_totals() {
    awk '{ p += $1; f += $2; s += $3 } END { printf "%d %d %d\n", p, f, s }' "$KVTX_TEST_COUNTS"
}

# The run's last line, printed by the script that created the counts file.
# A script that failed without counting a failure adds one.
print_total() {
    local status="$1" passed failed skipped
    [ "$COUNTS_OWNER" = 1 ] || return 0
    read -r passed failed skipped < <(count_totals)
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        echo "the run ended with $status"
        failed=1
    fi
    echo "total: $passed passed, $failed failed, $skipped skipped"
}
