#!/usr/bin/env bash
# The test command's own guards, on scratch copies of its scripts: every step
# counts its tests and prints each skip with its reason (a skip without one
# fails), a step that runs no test fails, a failed step still reaches the
# summed last line and a non-zero exit, and KVTX_UPDATE_GOLDEN fails under CI
# instead of rewriting goldens.
source "$(dirname "$0")/lib.sh"

# Runs a command with its output in <name>.out and <name>.err, its exit
# status in EXIT_CODE.
run_quiet() {
    local name="$1"
    shift
    set +e
    "$@" >"$name.out" 2>"$name.err"
    EXIT_CODE=$?
    set -e
}

# Real ctest on a project of five tests: one passes, one fails, one skips with
# a reason as GoogleTest prints it, one skips without a reason, one has no
# program; then filters that match no test, the silent skip alone (ctest
# passes it, the count fails it) and the passing test alone; then a test
# folder that does not exist (ctest writes no results).
mkdir project
cat >project/CTestTestfile.cmake <<'CMAKE'
add_test(passes true)
add_test(fails false)
add_test(skips_with_reason printf "x.cpp:7: Skipped\nthe build has no widget\n\n[  SKIPPED ] T.S (0 ms)\n")
add_test(skips_silently printf "[  SKIPPED ] T.S (0 ms)\n")
set_tests_properties(skips_with_reason skips_silently PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(has_no_program /nonexistent/program)
CMAKE
cat >counts.sh <<'SH'
set -euo pipefail
source "$KVTX_SOURCE_DIR/scripts/test-counts.sh"
status=0
step() { counted_ctest "$1" "$PWD/$1.log" "${@:2}" || { echo "  $1 fails"; status=1; }; }
step five --test-dir project
step none --test-dir project -R no_such_test
step silent --test-dir project -R skips_silently
step passing --test-dir project -R '^passes$'
step nowhere --test-dir no_such_folder
print_total $status
exit $status
SH
run_quiet counts env -u KVTX_TEST_COUNTS bash counts.sh
expect_exit 1
compare_golden counts.out ctest_counts.txt

# scripts/test.sh with its steps stubbed: the builds pass, the default tests
# pass and skip, the sanitized ones fail, the release builds count their own
# tests and the fuzz step fails without counting; the last line sums them.
mkdir -p repo/scripts stub
cp "$KVTX_SOURCE_DIR"/scripts/{test.sh,test-counts.sh,ctest-counts.py} repo/scripts/
printf '#!/bin/sh\nexit 0\n' >stub/cmake
cat >stub/ctest <<'SH'
#!/usr/bin/env bash
while [ "$1" != --output-junit ]; do shift; done
skip='<testcase name="skips" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
<system-out>x.cpp:7: Skipped
no widget
[  SKIPPED ] skips</system-out></testcase>'
case "$*" in
    *sanitize*) echo "<testsuite>$skip<testcase name=\"b\" status=\"fail\"/></testsuite>" >"$2"; exit 8 ;;
    *) echo "<testsuite><testcase name=\"a\" status=\"run\"/>$skip</testsuite>" >"$2" ;;
esac
SH
printf '#!/usr/bin/env bash\nsource scripts/test-counts.sh\ncount_step releases 5 0 2\n' \
    >repo/scripts/test-releases.sh
printf '#!/bin/sh\necho fuzzing\nexit 3\n' >repo/scripts/fuzz.sh
chmod +x stub/* repo/scripts/*.sh
run_quiet test_sh env -u KVTX_TEST_COUNTS -u CI PATH="$WORK/stub:$PATH" repo/scripts/test.sh
expect_exit 1
compare_golden test_sh.out test_sh.txt
run_quiet test_sh_refused env CI=yes KVTX_UPDATE_GOLDEN=1 PATH="$WORK/stub:$PATH" repo/scripts/test.sh
expect_exit 2
[ ! -s test_sh_refused.out ] || fail "scripts/test.sh ran a step although it refused"
expect_contains test_sh_refused.err "KVTX_UPDATE_GOLDEN=1 is set under CI (CI=yes)"

# A golden test under CI with KVTX_UPDATE_GOLDEN set fails at once and
# rewrites nothing; outside CI the variable rewrites; a test that checks
# nothing fails. ("-" stands for an empty value.)
mkdir goldens
cat >golden_user.sh <<'SH'
source "$KVTX_SOURCE_DIR/tests/e2e/lib.sh"
GOLDEN_DIR="$SCRATCH_GOLDENS"
echo new >file.txt
[ -n "${CHECK_NOTHING:-}" ] || compare_golden file.txt file.txt
finish
SH
while read -r ci update check_nothing code golden; do
    ci="${ci#-}" update="${update#-}" check_nothing="${check_nothing#-}"
    echo old >goldens/file.txt
    run_quiet golden_user env SCRATCH_GOLDENS="$WORK/goldens" CI="$ci" KVTX_UPDATE_GOLDEN="$update" \
        CHECK_NOTHING="$check_nothing" bash golden_user.sh
    expect_exit "$code"
    [ "$(cat goldens/file.txt)" = "$golden" ] || fail "CI=$ci KVTX_UPDATE_GOLDEN=$update: golden $golden expected"
    case "$ci/$update/$check_nothing" in
        ?*/?*/) expect_contains golden_user.err "KVTX_UPDATE_GOLDEN=$update is set under CI (CI=$ci)" ;;
        */*/?*) expect_contains golden_user.err "FAIL: no check ran" ;;
    esac
done <<'CASES'
true 1 - 1 old
1 0 - 1 old
- 1 - 0 new
- - - 1 old
- - 1 1 old
CASES

# .ci/run refuses KVTX_UPDATE_GOLDEN before anything runs; it runs the test
# command with CI set, and a failed setup still ends with the summed line.
mkdir -p ci/.ci ci/scripts
cp "$KVTX_SOURCE_DIR/.ci/run" ci/.ci/run
printf '#!/bin/sh\nexit ${SETUP_FAILS:-0}\n' >ci/scripts/setup.sh
printf '#!/bin/sh\necho "the test command, CI=$CI"\n' >ci/scripts/test.sh
chmod +x ci/scripts/*.sh
run_quiet ci_refused env KVTX_UPDATE_GOLDEN=1 bash ci/.ci/run
expect_exit 2
compare_golden ci_refused.err ci_refused.err
[ ! -s ci_refused.out ] || fail ".ci/run ran a step although it refused: $(cat ci_refused.out)"
run_quiet ci_runs env -u CI -u KVTX_UPDATE_GOLDEN bash ci/.ci/run
expect_exit 0
run_quiet ci_setup_fails env -u KVTX_UPDATE_GOLDEN SETUP_FAILS=1 bash ci/.ci/run
expect_exit 1
cat ci_runs.out ci_setup_fails.out ci_setup_fails.err >ci_run.txt
compare_golden ci_run.txt ci_run.txt
finish
