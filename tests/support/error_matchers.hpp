#pragma once

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// EXPECT_THROW_MESSAGE(statement, ExceptionType, "exact message"): the statement throws exactly
// that kind of error (or a subtype) with exactly that message.
#define EXPECT_THROW_MESSAGE(statement, exception_type, message)                          \
  EXPECT_THAT([&] { statement; },                                                         \
              ::testing::ThrowsMessage<exception_type>(::testing::StrEq(std::string(message))))
