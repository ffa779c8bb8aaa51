# Cross-building for 32-bit PCs (Debian i386) with Debian's g++-i686-linux-gnu; run under
# qemu-user. Debian 12 builds its i386 port, and so the static C and C++ libraries linked in, for
# i686, the Pentium Pro's instruction set: CMOV, but no MMX and no SSE (the C library's string
# functions for later CPUs run only on those). The tool keeps to it too, whatever the compiler's
# default, so it runs on every PC that Debian's i386 runs on.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_C_FLAGS_INIT "-march=i686 -mtune=generic")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -mtune=generic")
# The tests run on a Pentium Pro: qemu's oldest i686, the Pentium II, less the MMX and FXSR that the
# Pro hasn't; qemu refuses the CMOV, SSE and SSE2 instructions of a CPU without them. The CPUs below
# get a short run each: the Pentium III (SSE) and the Atom N270 of netbooks and thin clients
# (SSSE3), on which the C library takes other string functions.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -cpu pentium2,-mmx,-fxsr -L /usr/i686-linux-gnu)
set(QUELLNET_EMULATOR_CPUS pentium3 n270)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-find-root.cmake)
