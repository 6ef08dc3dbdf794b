#include "napi_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The Node-API functions napi_support.cpp calls, standing in for a host: each string made is
// recorded, and a call can be made to fail.
namespace {

struct Host {
  int refused_string = -1;  // which call of napi_create_string_utf8 is refused, from 0; -1 none
  int string_calls = 0;
  bool exception_pending = false;
  std::vector<std::string> strings;
  int errors_made = 0;
  std::vector<std::string> properties_set;  // of the Errors made
  std::vector<napi_value> thrown;
};

Host host;

// A napi_value the stand-in host gives out: the address of a slot of its own.
napi_value value_at(int slot) {
  static char slots[64];
  return reinterpret_cast<napi_value>(&slots[slot]);
}

const napi_value kError = value_at(63);

}  // namespace

extern "C" {

napi_status NAPI_CDECL napi_create_string_utf8(napi_env, const char* str, size_t length,
                                               napi_value* result) {
  if (host.string_calls++ == host.refused_string) return napi_generic_failure;
  host.strings.emplace_back(str, length);
  *result = value_at(static_cast<int>(host.strings.size()));
  return napi_ok;
}

// As Node.js's: the code may be null (the Error then has none), the message may not.
napi_status NAPI_CDECL napi_create_error(napi_env, napi_value, napi_value msg, napi_value* result) {
  if (msg == nullptr) return napi_invalid_arg;
  ++host.errors_made;
  *result = kError;
  return napi_ok;
}

napi_status NAPI_CDECL napi_set_named_property(napi_env, napi_value, const char* utf8name,
                                               napi_value) {
  host.properties_set.emplace_back(utf8name);
  return napi_ok;
}

napi_status NAPI_CDECL napi_is_exception_pending(napi_env, bool* result) {
  *result = host.exception_pending;
  return napi_ok;
}

napi_status NAPI_CDECL napi_throw(napi_env, napi_value error) {
  host.thrown.push_back(error);
  return napi_ok;
}

}  // extern "C"

namespace quillet::binding {
namespace {

// A Node-API function of one argument and one result: doubles `given`, and fails with the
// status -`given` for a negative one after writing to its result anyway.
int calls = 0;
napi_status doubled(napi_env, int given, int* result) {
  ++calls;
  *result = 2 * given;
  return given < 0 ? static_cast<napi_status>(-given) : napi_ok;
}

napi_status checked_only(napi_env, int given) {
  return given < 0 ? static_cast<napi_status>(-given) : napi_ok;
}

constexpr std::string_view kMessage = "Failed to convert JavaScript value into a string";

class NapiSupportTest : public testing::Test {
 protected:
  void SetUp() override {
    host = Host{};
    calls = 0;
  }
};

TEST_F(NapiSupportTest, CheckedCallGivesTheResultOrTheFailureWithTheMessage) {
  EXPECT_EQ(napi_result(kMessage, doubled, nullptr, 21).value(), 42);
  EXPECT_TRUE(napi_checked(kMessage, checked_only, nullptr, 1).has_value());
  // A Node-API status is kept; any other number is folded to 1024, "Unknown".
  const struct {
    int given;
    int status;
  } failures[] = {{-napi_string_expected, napi_string_expected},
                  {-napi_pending_exception, napi_pending_exception},
                  {-21, 21},
                  {-22, 1024},
                  {-999, 1024}};
  for (const auto& failure : failures) {
    const Binding<int> read = napi_result(kMessage, doubled, nullptr, failure.given);
    ASSERT_FALSE(read.has_value()) << failure.given;
    EXPECT_EQ(read.error().status, failure.status) << failure.given;
    EXPECT_EQ(read.error().message, kMessage);
    const Binding<void> checked = napi_checked(kMessage, checked_only, nullptr, failure.given);
    ASSERT_FALSE(checked.has_value()) << failure.given;
    EXPECT_EQ(checked.error().status, failure.status) << failure.given;
    EXPECT_EQ(checked.error().message, kMessage);
  }
}

TEST_F(NapiSupportTest, AFailureMadeByAFunctionOfTheStatusIsMadeOnlyOnFailure) {
  std::vector<napi_status> asked;
  const auto refused = [&](napi_status status) {
    asked.push_back(status);
    return binding_failure(status, "the text is too long");
  };
  EXPECT_EQ(napi_result(refused, doubled, nullptr, 4).value(), 8);
  EXPECT_TRUE(asked.empty());
  const Binding<int> read = napi_result(refused, doubled, nullptr, -napi_invalid_arg);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().status, napi_invalid_arg);
  EXPECT_EQ(read.error().message, "the text is too long");
  EXPECT_EQ(asked, std::vector<napi_status>{napi_invalid_arg});
  EXPECT_EQ(calls, 2);
}

// The Error is made from its code and message; where the host refuses either string, no Error
// is made from the missing value and the failure value is null.
TEST_F(NapiSupportTest, FailureValueStopsAtTheFirstValueTheHostRefuses) {
  const BindingError error{napi_string_expected, std::string(kMessage)};
  EXPECT_EQ(failure_value(nullptr, error), kError);
  EXPECT_EQ(host.strings, (std::vector<std::string>{"StringExpected", std::string(kMessage)}));
  EXPECT_EQ(host.errors_made, 1);
  for (const int refused : {0, 1}) {
    host = Host{};
    host.refused_string = refused;
    EXPECT_EQ(failure_value(nullptr, error), nullptr) << refused;
    EXPECT_EQ(host.string_calls, refused + 1) << refused;
    EXPECT_EQ(host.errors_made, 0) << refused;
  }
}

// An engine failure's Error carries its kind; the UTF-16 class's is coded by it as well.
TEST_F(NapiSupportTest, AnEngineFailureValueCarriesItsKind) {
  const EngineError engine{ErrorKind::OutOfRange, "index out of range"};
  EXPECT_EQ(failure_value(nullptr, to_binding_error(engine)), kError);
  EXPECT_EQ(host.strings, (std::vector<std::string>{"GenericFailure",
                                                    "[quillet] Quillet Out of Range Error, index "
                                                    "out of range",
                                                    "OutOfRange"}));
  EXPECT_EQ(host.properties_set, std::vector<std::string>{"kind"});
  host = Host{};
  EXPECT_EQ(failure_value(nullptr, to_utf16_binding_error("remove(1, 9)", engine)), kError);
  EXPECT_EQ(host.strings.front(), "QUILLET_OUT_OF_RANGE");
  EXPECT_EQ(host.strings[1], "remove(1, 9): index out of range");
  host = Host{};
  host.refused_string = 2;
  EXPECT_EQ(failure_value(nullptr, to_binding_error(engine)), nullptr);
  EXPECT_TRUE(host.properties_set.empty());
}

TEST_F(NapiSupportTest, ThrowBindingErrorLeavesAPendingExceptionAndThrowsOnlyAnErrorMade) {
  const BindingError error{kOutOfMemoryStatus, "Out of memory"};
  throw_binding_error(nullptr, error);
  EXPECT_EQ(host.strings.front(), "QUILLET_OUT_OF_MEMORY");
  EXPECT_EQ(host.thrown, std::vector<napi_value>{kError});
  host = Host{};
  host.exception_pending = true;
  throw_binding_error(nullptr, error);
  EXPECT_TRUE(host.strings.empty());
  EXPECT_TRUE(host.thrown.empty());
  host = Host{};
  host.refused_string = 0;
  throw_binding_error(nullptr, error);
  EXPECT_TRUE(host.thrown.empty());
}

}  // namespace
}  // namespace quillet::binding
