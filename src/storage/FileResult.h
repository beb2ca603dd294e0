// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

namespace veltrana {

using FileResult = Result<void>;

} // namespace veltrana
