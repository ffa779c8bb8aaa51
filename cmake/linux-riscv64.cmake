# Cross-building for 64-bit RISC-V Linux with Debian's g++-riscv64-linux-gnu; run under qemu-user.
# Debian's riscv64 port is built for RV64GC with the lp64d ABI, and so is the tool.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_C_FLAGS_INIT "-march=rv64gc -mabi=lp64d")
set(CMAKE_CXX_FLAGS_INIT "-march=rv64gc -mabi=lp64d")
# The tests run on the SiFive U54, an RV64GC core and nothing more: qemu refuses the instructions of
# later extensions on it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64 -cpu sifive-u54 -L /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-find-root.cmake)
