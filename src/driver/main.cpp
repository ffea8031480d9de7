// Entry of the console program.
#include "driver/console_start.hpp"

int main(int argc, char** argv) {
    return shell_exit_status(kavotalvex_main(argc, argv));
}
