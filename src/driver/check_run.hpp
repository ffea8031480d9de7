// The check of one part: report name, updates, report sections, CGM export,
// timer statistic and result line.
#pragma once

// The first-error code of a part whose report file cannot be created.
inline constexpr int kReportNotCreated = -1004;
// The first-error code of a part whose report was created but lost a line.
inline constexpr int kReportNotWritten = -1005;

// Checks the host's work part; part_name is the name the caller knows it by and
// goes only into the result line. Returns the part's first-error code.
int check_one_part(const char* part_name);
// Runs the update steps that are switched on; returns 0.
int run_updates();

// Called by the entry guard when a step threw: when a check was running, the
// user is told (run log, console or listing window, syslog) that it ended
// early and that its report is incomplete. Nothing otherwise.
void report_check_ended_early(const char* entry, const char* description);
// Whether the last check created its report file (false before any check).
bool last_report_created();
// Whether it also took every line of the report.
bool last_report_whole();
// Whether the last check's result line reached the result file (true when
// none is named).
bool last_result_line_written();
// No check has run (the start state).
void reset_check_progress();
