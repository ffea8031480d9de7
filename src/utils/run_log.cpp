// Run log, result file, time stamps, the per-part first-error record and the
// error check of host-call results.
#include "utils/run_log.hpp"

#include "common/host_release.hpp"
#include "common/run_settings.hpp"
#include "common/text_buffer.hpp"
#include "pelk/pelk_general_util.hpp"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

char log_file_in_use[1024] = "";
int first_error_code = 0;
char first_error_message[1024] = "OK";
char trace_release_label[256] = "";
double mass_props_accuracy = 0.99;
int save_work_part_mode = 0;

namespace {

constexpr std::size_t kMessageSize = 1024;  // one log message
// One result line: a part name of the part list's 1023 characters, the code,
// a first-error text of 1023 characters and a report name of 515, joined by ";".
constexpr std::size_t kResultLineSize = 1023 + 1 + 11 + 1 + 1023 + 1 + 515 + 1;
constexpr std::size_t kLongestLineSize = 10000;  // one line of the XML report
constexpr std::size_t kCtimeSize = 64;
constexpr const char kSyslogTag[] = "+++KavoTalvex";

bool report_line_lost = false;   // a line of the report glob_xml_file names was lost
bool run_log_line_lost = false;  // a line of a named run log was lost

// The outputs that their init steps began: the report (also when its
// creation failed) and the result file; the run log is log_file_in_use.
char started_report[1024] = "";
char created_result_file[1024] = "";

// The C library's ctime text of now, with its own trailing newline.
void current_ctime(char (&out)[kCtimeSize]) {
    std::time_t now = std::time(nullptr);
    if (ctime_r(&now, out) == nullptr) out[0] = '\0';
}

// A message cut to its buffer keeps the line end its format closes with, so
// the next message still starts on a line of its own.
void keep_line_end(char* message, std::size_t length, const char* format) {
    if (length + 1 < kMessageSize) return;
    const std::size_t format_length = format != nullptr ? std::strlen(format) : 0;
    if (format_length == 0 || format[format_length - 1] != '\n') return;
    message[length - 1] = '\n';
}

// Closes the file; whether everything written reached it.
bool closed_whole(std::FILE* file, bool written) {
    return std::fclose(file) == 0 && written;
}

// A report line that was lost marks the report; returns the code.
int note_lost_line(const char* file_name, int code) {
    if (std::strcmp(file_name, glob_xml_file) == 0) report_line_lost = true;
    return code;
}

// The run log whose loss of lines was told: once per run log, until it is
// created again.
char lost_run_log[sizeof log_file_in_use] = "";

#ifndef KAVOTALVEX_PLUGIN
// A run log that lost a line is told once, on the console and in the syslog;
// the run goes on.
void tell_lost_run_log(const char* log_file) {
    run_log_line_lost = true;
    if (std::strcmp(lost_run_log, log_file) == 0) return;
    copy_text(lost_run_log, log_file);
    write_log("", "\nError: Could not write run log %s\n", log_file);
}
#endif

}  // namespace

void get_current_time(char* out, std::size_t out_size) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        copy_text(out, out_size, "");
        return;
    }
    format_text(out, out_size, "%d-%02d-%02d %02d:%02d.%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void log_time_stamp(const char* label) {
    char now[kCtimeSize];
    current_ctime(now);
    write_log(program_log_file, "\n%s %s", label, now);
}

// A name longer than log_file_in_use holds is refused: a cut name would make
// the check utilities log to another file. Builds without a run log create
// none and log to the syslog only. A head line that does not reach the file
// (a full disk) fails the creation as a file that does not open does.
int init_program_log_file(const char* name) {
    char now[kCtimeSize];
    current_ctime(now);
    log_file_in_use[0] = '\0';
    if (!host_release().run_log) return 0;
    if (name == nullptr || std::strlen(name) >= sizeof log_file_in_use) return -1;
    std::FILE* file = std::fopen(name, "w");
    if (file == nullptr) return -1;
    bool written = std::fprintf(file, "Init Logfile at %s\n", now) >= 0;
    written = std::fprintf(file, "KavoTalvex Release: %s %s %s \n", program_name, program_release,
                           build_date_time) >= 0 &&
              written;
    if (!closed_whole(file, written)) return -1;
    copy_text(log_file_in_use, name);
    lost_run_log[0] = '\0';
    return 0;
}

int init_program_result_file() {
    created_result_file[0] = '\0';
    if (program_result_file[0] == '\0') return 0;
    std::FILE* file = std::fopen(program_result_file, "w");
    if (file == nullptr) return -1;
    const bool written = std::fputs("ObjectCLI;ResultCode;ResultMsg;xml_filename\n", file) >= 0;
    if (!closed_whole(file, written)) return -1;
    copy_text(created_result_file, program_result_file);
    return 0;
}

namespace {

// Writes the line and its newline in as few calls as the file takes them;
// whether every byte went out (a full disk or a file-size limit stops it).
bool write_line_whole(int fd, const char* text) {
    iovec parts[2] = {{const_cast<char*>(text), std::strlen(text)}, {const_cast<char*>("\n"), 1}};
    iovec* part = parts;
    int count = 2;
    while (count > 0) {
        const ssize_t sent = ::writev(fd, part, count);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        for (auto left = static_cast<std::size_t>(sent); left > 0 && count > 0;) {
            const std::size_t taken = left < part->iov_len ? left : part->iov_len;
            part->iov_base = static_cast<char*>(part->iov_base) + taken;
            part->iov_len -= taken;
            left -= taken;
            if (part->iov_len == 0) ++part, --count;
        }
    }
    return true;
}

// A file that its init step created with its head lines (the report, the
// run log, the result file) is not created again when it is missing: its
// folder went away or was replaced, and a file without its head would read
// as whole. The line is lost then, as with a file that does not open.
bool created_by_its_init(const char* file_name) {
    return std::strcmp(file_name, started_report) == 0 ||
           std::strcmp(file_name, log_file_in_use) == 0 ||
           std::strcmp(file_name, created_result_file) == 0;
}

}  // namespace

int append_line_to_file(const char* file_name, const char* text) {
    if (file_name == nullptr || file_name[0] == '\0') return kLineNotOpened;
    const int flags = created_by_its_init(file_name) ? 0 : O_CREAT;
    const int fd = ::open(file_name, O_WRONLY | O_APPEND | O_CLOEXEC | flags, 0666);
    if (fd < 0) return note_lost_line(file_name, kLineNotOpened);
    const bool written = write_line_whole(fd, text != nullptr ? text : "");
    if (::close(fd) != 0 || !written) return note_lost_line(file_name, kLineNotWritten);
    return 0;
}

bool report_lost_a_line() {
    return report_line_lost;
}

void start_report_lines(const char* report_name) {
    report_line_lost = false;
    copy_text(started_report, report_name != nullptr ? report_name : "");
}

int append_formatted_line(const char* file_name, std::size_t line_size, const char* format,
                          std::va_list args) {
    char line[kLongestLineSize];
    if (line_size > sizeof line) line_size = sizeof line;
    // A line without conversions (a bare tag) is its own text: no formatting.
    if (format != nullptr) {
        const char* percent = strchrnul(format, '%');
        if (*percent == '\0' && static_cast<std::size_t>(percent - format) < line_size)
            return append_line_to_file(file_name, format);
    }
    format_text_v(line, line_size, format, args);
    return append_line_to_file(file_name, line);
}

int write_log(const char* log_file, const char* format, ...) {
    char message[kMessageSize];
    std::va_list args;
    va_start(args, format);
    const std::size_t length = format_text_v(message, sizeof message, format, args);
    va_end(args);
    keep_line_end(message, length, format);
#ifndef KAVOTALVEX_PLUGIN
    bool lost = false;
    if (host_release().run_log) {
        lost = log_file != nullptr && log_file[0] != '\0' &&
               append_line_to_file(log_file, message) != 0;
        std::fputs(message, stdout);
    }
#endif
    char stamp[STAMP_BUFSIZE];
    get_current_time(stamp);
    pelk_syslog_printf("\n%s [%s]: %s\n", kSyslogTag, stamp, message);
#ifndef KAVOTALVEX_PLUGIN
    if (lost) tell_lost_run_log(log_file);
#endif
    return 0;
}

bool run_log_lost_lines() {
    return run_log_line_lost;
}

int log_text(const char* text) {
    return write_log(program_log_file, "%s", text);
}

int write_result_line(const char* file_name, const char* format, ...) {
    if (file_name == nullptr || file_name[0] == '\0') return 0;
    char line[kResultLineSize];
    std::va_list args;
    va_start(args, format);
    format_text_v(line, sizeof line, format, args);
    va_end(args);
    const int appended = append_line_to_file(file_name, line);
    if (host_release().echo_result_line) std::printf("\n%s", line);
    return appended;
}

int check_rq_result(int code, int source_line, const char* source_file) {
    if (code == 0) return 0;
    if (source_file == nullptr) source_file = "";
    if (code > 0) {
        char fail_message[kMessageSize] = "";
        RQ_get_fail_message(code, fail_message);
        fail_message[sizeof fail_message - 1] = '\0';
        write_log(log_file_in_use, "Error: %d in Program: %s", code, source_file);
        write_log(log_file_in_use, "       -> in line %d (%s)", source_line, fail_message);
        if (first_error_code == 0) {
            first_error_code = code;
            format_text(first_error_message, sizeof first_error_message, "%s [%d]", fail_message,
                        source_line);
        } else if (code == 900) {
            write_log(log_file_in_use, "Error in MassProperty");
        }
        write_log(log_file_in_use, "*---*");
        return code;
    }
    write_log(log_file_in_use, "Error: %d in Program: %s", code, source_file);
    write_log(log_file_in_use, "       -> in line %d (%s)", source_line, "BS-Programm fault");
    write_log(log_file_in_use, "*---*");
    if (first_error_code == 0) {
        first_error_code = code;
        format_text(first_error_message, sizeof first_error_message, "Programm fault [%d]",
                    source_line);
    }
    return code;
}

int reset_result_status() {
    first_error_code = 0;
    copy_text(first_error_message, "OK");
    return 0;
}

int record_first_error(int code, const char* message) {
    if (first_error_code == 0) {
        first_error_code = code;
        copy_text(first_error_message, message != nullptr ? message : "");
    }
    return code;
}

int ask_result_status(int* code, char* message, std::size_t message_size) {
    if (code != nullptr) *code = first_error_code;
    copy_text(message, message_size, first_error_code != 0 ? first_error_message : "OK");
    return 0;
}

int set_trace_release_label() {
    copy_text(trace_release_label, program_release);
    return 0;
}

int set_mass_props_accuracy() {
    mass_props_accuracy = body_calc_accuracy;
    return 0;
}

int set_save_work_part_mode() {
    save_work_part_mode = save_work_part;
    return 0;
}

void reset_run_log_state() {
    log_file_in_use[0] = '\0';
    lost_run_log[0] = '\0';
    report_line_lost = false;
    run_log_line_lost = false;
    started_report[0] = '\0';
    created_result_file[0] = '\0';
    reset_result_status();
    trace_release_label[0] = '\0';
    mass_props_accuracy = 0.99;
    save_work_part_mode = 0;
}
