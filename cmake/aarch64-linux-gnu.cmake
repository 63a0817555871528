# SPDX-License-Identifier: BSD-2-Clause
# A build for arm64, run here under qemu-user.
set(CROSS_PROCESSOR aarch64)
set(CROSS_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-user.cmake)
