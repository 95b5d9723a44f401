#pragma once

#include <gmock/gmock.h>

#include <string>

#include "velmora/core/errors.hpp"

namespace velmora::testing {

// Matches a callable that throws a ValidationError whose message is exactly `message`.
inline auto throws_validation_error(const std::string& message) {
  return ::testing::ThrowsMessage<ValidationError>(::testing::StrEq(message));
}

}  // namespace velmora::testing
