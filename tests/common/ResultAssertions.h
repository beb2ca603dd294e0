// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"

#include <gtest/gtest.h>

namespace veltrana::test {

// For ASSERT_TRUE / EXPECT_TRUE: passes when `result` succeeded and shows
// its message when it did not.
template <typename T>::testing::AssertionResult succeeded(const Result<T>& result)
{
    if (result.ok())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.message.toStdString();
}

} // namespace veltrana::test
