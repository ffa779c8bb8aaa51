# Cross-building for Linux on armhf (Raspberry Pi OS 32-bit) with Debian's
# g++-arm-linux-gnueabihf; run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf) # multiarch: zlib1g-dev:armhf
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf /)
include(${CMAKE_CURRENT_LIST_DIR}/cross-find-root.cmake)
