#pragma once
// SHA-1 of a byte string as 40 lower-case hex digits (Boost's implementation underneath).
// Used to turn machine identifiers into stable, non-reversible device ids; not for security.
#include <string>
#include <string_view>

namespace engine {

std::string sha1Hex(std::string_view data);

}  // namespace engine
