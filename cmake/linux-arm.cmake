# Cross-building for 32-bit ARM Linux, ARMv5TE and later, with Debian's g++-arm-linux-gnueabi
# (armel); run under qemu-user. The tool is linked statically, so its float ABI stays inside it and
# the one binary serves armel and armhf systems alike, every Raspberry Pi from the first included.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
# The tests run on an ARMv6 (Raspberry Pi 1 and Zero); the CPUs below get a short run each, the
# oldest the tool is built for and a later one.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm1176 -L /usr/arm-linux-gnueabi)
set(QUELLNET_EMULATOR_CPUS arm926 cortex-a7)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
include(${CMAKE_CURRENT_LIST_DIR}/cross-find-root.cmake)
