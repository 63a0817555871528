// SPDX-License-Identifier: BSD-2-Clause
#pragma once

#include "console/chance.h"

namespace console {

// The local time of day of the host.
class SystemClock final : public Clock {
 public:
  TimeOfDay Now() override;
};

}  // namespace console
