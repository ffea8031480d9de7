#!/usr/bin/env bash
# Checks that cannot leave a whole report say so and end: a report whose name
# a folder holds fails the part in the console program (result code -1004,
# the run log and the console tell it, no section is checked); in the plug-in
# a KVTX_outdir that names no folder is told in the listing window and opens
# nothing, as is a check that an exception of another kind than the host's
# ends early; objprobe ends with one line when its dialog fails on every call.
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

cat >plugin.script <<SCRIPT
load $PLUGIN
open data/bracket.prt
set KVTX_POSTCOMMAND sh record_args.sh --report
set KVTX_outdir missing/
usr
unload
SCRIPT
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
