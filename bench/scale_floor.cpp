// The floor of a report: its lines appended to a fresh file one
// open-append-close each, as the report writers append them (open, one
// gathered write of the line and its newline, close). Prints the seconds
// taken and the number of lines.
//
//   kvtx_scale_floor <report> <scratch file>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <report> <scratch file>\n", argv[0]);
        return 2;
    }
    std::ifstream report(argv[1]);
    if (!report) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);) lines.push_back(std::move(line));

    const char* scratch = argv[2];
    std::remove(scratch);
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines) {
        const int fd = ::open(scratch, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            std::fprintf(stderr, "%s: cannot append to %s\n", argv[0], scratch);
            return 1;
        }
        iovec parts[2] = {{const_cast<char*>(line.data()), line.size()},
                          {const_cast<char*>("\n"), 1}};
        const bool written = ::writev(fd, parts, 2) == static_cast<ssize_t>(line.size() + 1);
        if (::close(fd) != 0 || !written) {
            std::fprintf(stderr, "%s: cannot write to %s\n", argv[0], scratch);
            return 1;
        }
    }
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    std::remove(scratch);
    std::printf("%.6f %zu\n", taken.count(), lines.size());
    return 0;
}
