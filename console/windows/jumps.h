// SPDX-License-Identifier: BSD-2-Clause
#pragma once

// The stop's jump on Windows, which has no signal mask for a jump to keep
// or restore: the plain jump of the C library under the POSIX names the
// portable core uses. The build puts it in front of every source.
#include <setjmp.h>

using sigjmp_buf = jmp_buf;
#define sigsetjmp(buffer, savemask) setjmp(buffer)
#define siglongjmp(buffer, value) longjmp(buffer, value)
