// What the WebAssembly build needs from the JavaScript that instantiates it (the "quillet"
// import module), and the mark an allocation failure leaves on the object of its call.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>

extern "C" {
// The longest string the JavaScript engine can make, in UTF-16 code units. Making a longer one
// throws inside the host, through the module's frames, instead of returning a status.
__attribute__((import_module("quillet"), import_name("max_string_length"))) std::uint32_t
quillet_host_max_string_length();

// The UTF-8 form of the JavaScript string `value` (a napi_value already known to be a string),
// written at `buffer` up to `capacity` bytes; returns the bytes written. A surrogate that is not
// half of a pair becomes U+FFFD, as V8 writes it. emnapi's own conversions copy a string one code
// unit at a time, and its UTF-8 one joins a lone surrogate with the character after it.
__attribute__((import_module("quillet"), import_name("write_utf8"))) std::uint32_t
quillet_host_write_utf8(napi_value value, char* buffer, std::uint32_t capacity);

// The length in UTF-16 code units of the JavaScript string `value` names, or -1 when it names
// no string (emnapi's napi_get_value_string_utf16 writes the length through a view of the
// memory it makes at every call).
__attribute__((import_module("quillet"), import_name("string_units"))) std::int32_t
quillet_host_string_units(napi_value value);

// The byte length of that UTF-8 form.
__attribute__((import_module("quillet"), import_name("utf8_length"))) std::uint32_t
quillet_host_utf8_length(napi_value value);

// The JavaScript number `value` names (a napi_value already known to be a number). emnapi's
// conversions of numbers make a view of the module's memory at every call to write their result
// through.
__attribute__((import_module("quillet"), import_name("number"))) double quillet_host_number(
    napi_value value);

// The pointer the external `value` names holds, or null when `value` names no external.
__attribute__((import_module("quillet"), import_name("external"))) void* quillet_host_external(
    napi_value value);

// The JavaScript boolean `value` names (a napi_value already known to be a boolean).
__attribute__((import_module("quillet"), import_name("flag"))) bool quillet_host_flag(
    napi_value value);

// Throws the coded Error of a failed allocation of `bytes` bytes (a double: sizes near 2^32 stay
// exact, and JavaScript reads it as a plain number), which says whether the instance the call was
// on is lost. The throw leaves through the module's frames: the host puts the stack pointer back
// where calls start.
__attribute__((import_module("quillet"), import_name("out_of_memory"))) void
quillet_host_out_of_memory(double bytes, bool instance_lost);
}

namespace quillet::binding {

// Marks the object of the running call, if any, with the size of an allocation that failed in
// it (see call_guard.h); returns whether there was one.
bool record_allocation_failure(std::size_t size);

}  // namespace quillet::binding
