// The entry point: take the arguments, run, return the status.
#include "cli/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    quellnet::platform::ignore_broken_pipe();
    const quellnet::platform::arg_list args = quellnet::platform::program_args(argc, argv);
    return quellnet::run(args.count, args.values);
}
