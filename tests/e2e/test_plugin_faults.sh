#!/usr/bin/env bash
# The talvex_intern plug-in when things go wrong: an object-interface
# exception in a callback action (SetLegacyLineWidthMap failing on save) is
# written to the syslog and the save check still runs; a report that cannot be
# named (an output folder too long for the host's join, a part name the host
# cannot split) gives no report, no run log and no post command; a post
# command longer than 515 characters is refused, not cut and run.
source "$(dirname "$0")/lib.sh"

PLUGIN="$KVTX_BIN_DIR/src/libtalvex_intern.so"
mkdir data out
cp "$KVTX_SOURCE_DIR/tests/e2e/data/plugin/cb_part.prt" data/cb_part.prt
cp "$KVTX_SOURCE_DIR/tests/e2e/data/plugin/record_args.sh" record_args.sh
unset TALVEX_CALLBACK_DeleteAttributes TALVEX_CALLBACK_SetLineWidthPreferences \
      TALVEX_CALLBACK_Structure_sync KVTX_MAXASSEMBLYLEVEL KVTX_detail_option \
      KVTX_POSTCOMMAND KVTX_journal 2>/dev/null || true
LONG_DIR="out/$(printf 'd%.0s' $(seq 600))/"
LONG_COMMAND="sh record_args.sh --$(printf 'x%.0s' $(seq 500))"

echo '[{"call": "PartObject::SetLegacyLineWidthMap", "code": 4711}]' >faults.json
cat >faults.script <<SCRIPT
load $PLUGIN
sta
set TALVEX_CALLBACK_SetLineWidthPreferences SAVEP
set VRELII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH 1
set VRELII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH 5
set VRELII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH 9
set TALVEX_SAVE_CALLBACK_ACTION
set KVTX_outdir out/
open data/cb_part.prt
save
callbacks
unset TALVEX_CALLBACK_SetLineWidthPreferences
echo output folder too long
set KVTX_outdir $LONG_DIR
save
callbacks
unset TALVEX_SAVE_CALLBACK_ACTION
set KVTX_POSTCOMMAND sh record_args.sh --report
usr
echo post command too long
set KVTX_outdir out/
set KVTX_POSTCOMMAND $LONG_COMMAND
usr
unload
SCRIPT

KAVOHOST_FAULTS="$WORK/faults.json" run_host_script faults.script
expect_exit 0
# The stand-in's own source line in the exception text is not ours to fix.
sed -E -i 's/\(line [0-9]+ of kavoopen_preferences\.cpp\)/(line <LINE> of kavoopen_preferences.cpp)/' syslog.txt
compare_run_outputs
compare_golden out/cb_part_CB2-Post.xml cb_part_CB2-Post.xml
compare_golden out/cb_part_CB2-Post.xml.log cb_part_CB2-Post.xml.log
expect_missing args.txt
expect_missing .log
expect_contains syslog.txt 'TALVEX_CALLBACK_SetLineWidthPreferences: exception: PartObject::SetLegacyLineWidthMap failed (error 4711) (line '
expect_contains syslog.txt 'Error: no report written: the host cannot join the output folder and the report name'
expect_contains syslog.txt 'KVTX_POSTCOMMAND not run: no report was written'
expect_contains syslog.txt 'KVTX_POSTCOMMAND not run: the command is longer than 515'

# A part name that the host cannot split names no report either.
echo '[{"call": "uc4574", "code": 77}]' >faults.json
cat >noname.script <<SCRIPT
load $PLUGIN
set KVTX_outdir out/
set KVTX_POSTCOMMAND sh record_args.sh --report
open data/cb_part.prt
usr
unload
SCRIPT
KAVOHOST_FAULTS="$WORK/faults.json" run_host_script noname.script
expect_exit 0
compare_golden syslog.txt noname_syslog.txt
expect_missing args.txt
expect_missing out/.xml
expect_contains syslog.txt 'Error: no report written: the part has no name'

# An exception in a callback action that the check itself sets off (the
# modify event of the model section) ends nothing: the check goes on, its
# report is whole and opened. A save or change-of-work-part check whose run
# log cannot be created (its name taken by a folder; a name past 255 bytes)
# says so in the listing window.
rm -f args.txt && rm -rf out && mkdir out
LONG_PART="data/$(printf 'p%.0s' $(seq 240)).prt"
cp data/cb_part.prt "$LONG_PART"
mkdir out/cb_part_CB2-Post.xml.log
echo '[{"call": "KavoObject::DeleteAttributeByTypeAndTitle", "code": 4711}]' >faults.json
cat >nested.script <<SCRIPT
load $PLUGIN
sta
set TALVEX_CALLBACK_DeleteAttributes MODIP
set KVTX_outdir out/
set KVTX_POSTCOMMAND sh record_args.sh --report
open data/cb_part.prt
usr
unset TALVEX_CALLBACK_DeleteAttributes
set TALVEX_SAVE_CALLBACK_ACTION
save
unset TALVEX_SAVE_CALLBACK_ACTION
set TALVEX_CHANGE_WORKPART_ACTION
open $LONG_PART
unload
SCRIPT
KAVOHOST_FAULTS="$WORK/faults.json" run_host_script nested.script
expect_exit 0
sed -E -i 's/\(line [0-9]+ of kavoopen_attributes\.cpp\)/(line <LINE> of kavoopen_attributes.cpp)/' syslog.txt
compare_golden syslog.txt nested_syslog.txt
compare_golden listing.txt nested_listing.txt
compare_golden stdout.txt nested_stdout.txt
compare_golden args.txt nested_args.txt
if grep -qF 'the check ended early' syslog.txt listing.txt; then fail "a nested exception ended the check"; fi
expect_contains listing.txt 'Error: init_program_log_file out/cb_part_CB2-Post.xml.log'
expect_contains listing.txt "Error: init_program_log_file out/$(basename "$LONG_PART" .prt)_CB1-Pre.xml.log"
finish
