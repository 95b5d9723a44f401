#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>

#include "velmora/core/errors.hpp"

namespace velmora::test {

// Matches a callable that throws `Error` (or a subtype) whose what() is exactly `message`.
template <typename Error>
auto throws_error(const std::string& message) {
  return ::testing::ThrowsMessage<Error>(::testing::StrEq(message));
}

inline auto throws_validation_error(const std::string& message) { return throws_error<ValidationError>(message); }

// Runs `call` and expects it to throw `Error` (or a subtype) whose what() is exactly `message`.
// Returns the caught exception for further checks, or null when the expectation failed.
template <typename Error, typename Call>
std::exception_ptr expect_error(Call&& call, std::string_view message) {
  try {
    call();
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), message);
    return std::current_exception();
  } catch (const std::exception& error) {
    ADD_FAILURE() << "unexpected exception type, message: " << error.what();
    return nullptr;
  }
  ADD_FAILURE() << "no exception; expected: " << message;
  return nullptr;
}

// The exception `error` holds as its cause (std::throw_with_nested), or null when it has none.
inline std::exception_ptr cause_of(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::nested_exception& nested) {
    return nested.nested_ptr();
  } catch (...) {
    return nullptr;
  }
}

// The what() of an exception, or "" for null or a non-standard exception.
inline std::string message_of(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return {};
  }
}

// True when `error` holds an exception of type `Error` or a subtype.
template <typename Error>
bool holds(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const Error&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace velmora::test
