#!/usr/bin/env bash
# Checks that cannot leave a whole report say so: a report whose name a
# folder holds fails the part in the console program (result code -1004, the
# run log and the console tell it, the check goes on as if it were written);
# a report on a full disk fails it with -1005, behind an earlier failure; in
# the plug-in a KVTX_outdir that names no folder, or a report on a full disk,
# is told in the listing window and opens nothing, as is a check that an
# exception of another kind than the host's ends early; a result file or run
# log that stops taking lines is told; objprobe ends with one line when its
# dialog fails on every call. A full disk is a link to /dev/full, or a limit
# on the size of the files the program writes.
source "$(dirname "$0")/lib.sh"

PLUGIN="$KVTX_BIN_DIR/src/libtalvex_intern.so"
OBJPROBE="$KVTX_BIN_DIR/src/libobjprobe.so"
mkdir -p data out/bracket.xml
cp "$KVTX_SOURCE_DIR/samples/parts/bracket.prt" data/bracket.prt
cp "$KVTX_SOURCE_DIR/tests/e2e/data/plugin/record_args.sh" record_args.sh
unset KVTX_POSTCOMMAND KVTX_journal KVTX_detail_option 2>/dev/null || true

run_kavotalvex -part=data/bracket.prt -outdir=out -log=run.log -result=result.txt
expect_exit 0
compare_golden run.log console_run.log
compare_golden result.txt console_result.txt
compare_golden stdout.txt console_stdout.txt

# A host script that checks bracket.prt once for each KVTX_outdir given.
write_plugin_script() {
    printf '%s\n' "load $PLUGIN" "open data/bracket.prt" "set KVTX_POSTCOMMAND sh record_args.sh --report"
    printf 'set KVTX_outdir %s\nusr\n' "$@"
    echo unload
} >plugin.script

write_plugin_script missing/
run_host_script plugin.script
expect_exit 0
compare_golden listing.txt plugin_listing.txt
expect_missing args.txt
expect_missing missing

echo '[{"call": "BasePart::Expressions", "code": 4711, "exception": "other"}]' >faults.json
sed -i 's#^set KVTX_outdir missing/#set KVTX_outdir ./#' plugin.script
KAVOHOST_FAULTS="$WORK/faults.json" run_host_script plugin.script
expect_exit 0
compare_golden listing.txt exception_listing.txt
expect_missing args.txt

# A report that cannot be created (out/bracket.xml), or one on a full disk:
# -1004 or -1005 unless an update failed first (646), told once.
mkdir -p full taken/bracket.xml
ln -s /dev/full full/bracket.xml
for outdir in out full; do
    for fault in '[]' '[{"call": "RQ_MODL_set_update_fail_option", "code": 646}]'; do
        run_kavotalvex_with_faults "$fault" -part=data/bracket.prt -outdir=$outdir \
            -result=result.txt -UpdateAllFeatures
        expect_exit 0
        tail -n 1 result.txt >>lost_report_results.txt
    done
done
expect_contains syslog.txt "Error: Could not write report file full/bracket.xml"
compare_golden lost_report_results.txt lost_report_results.txt
compare_golden stdout.txt full_disk_stdout.txt

# The plug-in: a report written whole is opened; one on a full disk, or one
# that cannot be created after it, is told and opens nothing.
write_plugin_script ./ full/ taken/
run_host_script plugin.script
expect_exit 0
compare_golden listing.txt full_disk_listing.txt
compare_golden args.txt full_disk_args.txt

# Runs the program with the files it writes limited to <KB> kilobytes: a full
# disk that needs no mount. Its console output goes through a process without
# the limit, so it is kept whole.
run_with_file_limit() {
    local kilobytes=$1
    shift
    set +e
    (trap '' XFSZ && ulimit -f "$kilobytes" && exec "$KVTX_PROGRAM" "$@") | cat >stdout.txt
    EXIT_CODE=${PIPESTATUS[0]}
    set -e
}

# The result file: a head line lost ends the run before the first part (as
# a run log's ends it at its start); a
# later line lost (of a part that cannot be opened, or of a checked one) ends
# it after that part with -1021, without "End of Work". Only files up to 1024
# bytes can be written, so the long first line leaves no room for another.
ln -s /dev/full full/result.txt
ln -s /dev/full full/run.log
run_kavotalvex -part=data/bracket.prt -outdir=out -result=full/result.txt
expect_exit -1020
expect_contains stdout.txt "Error: Could not create result file full/result.txt"
run_kavotalvex -part=data/bracket.prt -outdir=out -log=full/run.log
expect_exit -3
long_name="data/$(printf 'n%.0s' $(seq 925))"
for second in missing bracket too_long; do
    second_part="data/$second.prt"
    # A line past the part list's 1023 characters names no part.
    [ "$second" = too_long ] && second_part="data/$(printf 'n%.0s' $(seq 1100))"
    printf '%s\n%s\ndata/bracket.prt\n' "$long_name" "$second_part" >limited_list.txt
    rm -rf out && mkdir out
    run_with_file_limit 1 -partList=limited_list.txt -outdir=out -result=limited_result.txt
    expect_exit -1021
    compare_golden stdout.txt "result_line_lost_${second}_stdout.txt"
    compare_golden limited_result.txt "result_line_lost_${second}_result.txt"
done

# A run log that stops taking lines (files up to 8 KB; each report fits) is
# told once, and the run goes on to its end, where it exits with -1022.
printf 'data/bracket.prt\n%.0s' 1 2 3 4 5 >five_parts.txt
rm -rf out && mkdir out
run_with_file_limit 8 -partList=five_parts.txt -outdir=out -log=limited.log -result=five_result.txt
expect_exit -1022
# Where the log is cut hangs on the width of its memory figures: the tell is
# counted, and the rest compared.
[ "$(grep -c 'Error: Could not write run log limited.log' stdout.txt)" = 1 ] ||
    fail "the lost run log is not told once"
perl -0pe 's/\nError: Could not write run log limited\.log\n//' stdout.txt >stdout_untold.txt
compare_golden stdout_untold.txt run_log_lost_stdout.txt
compare_golden five_result.txt run_log_lost_result.txt

# A report that cannot be created leaves the check as it is: the part saved
# is the part a check that writes its report saves, and in a part list each
# part's timer statistic is its own.
rm -rf out && mkdir -p out saved_whole saved_taken taken/drafting.xml
cp data/bracket.prt saved_whole/bracket.prt
cp data/bracket.prt saved_taken/bracket.prt
run_kavotalvex -part=saved_whole/bracket.prt -outdir=out -SaveWorkPart -DetailOption=25,26,63,70
expect_exit 0
run_kavotalvex -part=saved_taken/bracket.prt -outdir=taken -SaveWorkPart -DetailOption=25,26,63,70
expect_exit 0
cmp saved_whole/bracket.prt saved_taken/bracket.prt || fail "the part saved without its report differs"
printf 'samples/parts/%s.prt\n' bracket drafting >two_parts.txt
run_kavotalvex -partList=two_parts.txt -outdir=taken -log=two_parts.log -DetailOption=25,26,63,70
expect_exit 0
compare_golden two_parts.log two_parts_run.log

echo '[{"call": "uc1600", "code": 646}]' >faults.json
cat >objprobe.script <<SCRIPT
load $OBJPROBE
open data/bracket.prt
usr
unload
SCRIPT
KAVOHOST_FAULTS="$WORK/faults.json" run_host_script objprobe.script
expect_exit 0
compare_golden listing.txt objprobe_listing.txt
finish
