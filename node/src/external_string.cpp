#include "external_string.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "latin1.h"
#include "utf16.h"
#include "utf8.h"

#if defined(__linux__) || defined(__APPLE__)
#include <dlfcn.h>
#endif

namespace quillet::binding {

namespace {

// Below this a copy costs little, and a finalizer per string would cost more.
constexpr std::size_t kShortestAdopted = std::size_t{1} << 16;  // bytes
// V8 holds strings of up to about 2^29 UTF-16 code units on 64-bit hosts; what might not fit is
// copied, so that the host's refusal comes back with its usual message.
constexpr std::size_t kLongestAdopted = std::size_t{1} << 28;  // bytes

template <typename Unit>
using CreateExternal = napi_status (*)(napi_env, Unit*, std::size_t, napi_finalize, void*,
                                       napi_value*, bool*);

struct ExternalStrings {
  CreateExternal<char> latin1 = nullptr;
  CreateExternal<char16_t> utf16 = nullptr;
};

template <typename Text>
void free_text(napi_env, void*, void* text) {
  delete static_cast<Text*>(text);
}

// True once the module cannot be unloaded. A worker's isolate frees its external strings when it
// ends, after the host has unloaded the worker's addons, so their finalizer must outlive that.
bool stays_loaded() {
#if defined(__linux__) || defined(__APPLE__)
  Dl_info module{};
  return dladdr(reinterpret_cast<void*>(&free_text<std::string>), &module) != 0 &&
         module.dli_fname != nullptr &&
         dlopen(module.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
#else
  return false;
#endif
}

const ExternalStrings& external_strings() {
  static const ExternalStrings found = [] {
    ExternalStrings functions;
    if (!stays_loaded()) return functions;
#if defined(__linux__) || defined(__APPLE__)
    functions.latin1 = reinterpret_cast<CreateExternal<char>>(
        dlsym(RTLD_DEFAULT, "node_api_create_external_string_latin1"));
    functions.utf16 = reinterpret_cast<CreateExternal<char16_t>>(
        dlsym(RTLD_DEFAULT, "node_api_create_external_string_utf16"));
#endif
    return functions;
  }();
  return found;
}

// Hands `owned` to the host; its finalizer frees it, also when the host copied it instead. On a
// failure the host has not taken it, and it is freed here.
template <typename Text, typename Unit = typename Text::value_type>
AdoptedString hand_over(napi_env env, CreateExternal<Unit> create, std::unique_ptr<Text> owned,
                        std::size_t units) {
  napi_value result = nullptr;
  bool copied = false;
  const napi_status status = create(env, owned->data(), owned->size(), free_text<Text>,
                                    owned.get(), &result, &copied);
  if (status == napi_ok) owned.release();
  return {status, result, units};
}

}  // namespace

std::optional<AdoptedString> adopt_as_string(napi_env env, std::string& text) {
  const ExternalStrings& host = external_strings();
  if (text.size() < kShortestAdopted || text.size() > kLongestAdopted || host.latin1 == nullptr ||
      host.utf16 == nullptr) {
    return std::nullopt;
  }
  if (latin1::fits(text)) {
    auto owned = std::make_unique<std::string>(std::move(text));
    if (!utf8::is_ascii(*owned)) latin1::narrow_in_place(*owned);
    const std::size_t units = owned->size();
    return hand_over(env, host.latin1, std::move(owned), units);
  }
  auto owned = std::make_unique<std::u16string>(utf16::from_utf8(text));
  std::string().swap(text);
  const std::size_t units = owned->size();
  return hand_over(env, host.utf16, std::move(owned), units);
}

}  // namespace quillet::binding
