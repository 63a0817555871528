# SPDX-License-Identifier: BSD-2-Clause
# A build for s390x, which is big-endian, run here under qemu-user.
set(CROSS_PROCESSOR s390x)
set(CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-user.cmake)
