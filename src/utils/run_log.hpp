// Run log, result file, the first-error record and the host-call error check.
#pragma once

#include <cstdarg>
#include <cstddef>

#define KVTX_PRINTF_FORMAT(i) __attribute__((format(printf, i, i + 1)))

extern char log_file_in_use[1024];
extern int first_error_code;
extern char first_error_message[1024];
extern char trace_release_label[256];
extern double mass_props_accuracy;
extern int save_work_part_mode;

// Local time as "YYYY-MM-DD hh:mm.ss"; out holds at least 20 bytes.
void get_current_time(char* out, std::size_t out_size);
template <std::size_t N>
void get_current_time(char (&out)[N]) {
    get_current_time(out, N);
}
void log_time_stamp(const char* label);
// 0, or -1 when the file cannot be created or its head lines do not reach it.
int init_program_log_file(const char* name);
int init_program_result_file();
// Codes of append_line_to_file besides 0.
inline constexpr int kLineNotOpened = -1;   // no name, or the file does not open
inline constexpr int kLineNotWritten = -2;  // opened, but the line did not reach it whole
int append_line_to_file(const char* file_name, const char* text);
// Whether a line appended to the report that glob_xml_file names was lost
// since start_report_lines.
bool report_lost_a_line();
// A new report (init_xml_file): no line lost yet, and its lines are appended
// to the file its init created, never to one they would create.
void start_report_lines(const char* report_name);
// Formats one line, cut to line_size - 1 characters (at most 9,999), and
// appends it with append_line_to_file.
int append_formatted_line(const char* file_name, std::size_t line_size, const char* format,
                          std::va_list args) __attribute__((format(printf, 3, 0)));
// A named run log that stops taking lines is told once (console, syslog)
// until it is created again.
int write_log(const char* log_file, const char* format, ...) KVTX_PRINTF_FORMAT(2);
// Logs a text as it stands, never as a format, to the run log of the run
// (program_log_file) through write_log.
int log_text(const char* text);
// Whether a named run log lost a line since the process began (or since
// reset_run_log_state): the console program's run then does not end with 0.
bool run_log_lost_lines();
// 0 when the line reached the file or no file is named, else the code of
// append_line_to_file.
int write_result_line(const char* file_name, const char* format, ...) KVTX_PRINTF_FORMAT(2);
int check_rq_result(int code, int source_line, const char* source_file);
int reset_result_status();
// Records a failure of the check itself (not of a host call) as the part's
// first error, unless one is recorded already; returns the code.
int record_first_error(int code, const char* message);
int ask_result_status(int* code, char* message, std::size_t message_size);
int set_trace_release_label();
int set_mass_props_accuracy();
int set_save_work_part_mode();
// The run log in use, the first-error record, the trace label and the two
// modes above back to their start values.
void reset_run_log_state();
