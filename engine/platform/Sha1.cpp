#include "engine/platform/Sha1.h"

#include <boost/uuid/detail/sha1.hpp>

#include <cstdio>

namespace engine {

std::string sha1Hex(std::string_view data) {
    boost::uuids::detail::sha1 hash;
    hash.process_bytes(data.data(), data.size());
    boost::uuids::detail::sha1::digest_type digest;
    hash.get_digest(digest);
    // Five 32-bit words, most significant byte first: the usual hex form.
    std::string hex;
    char word[9];
    for (unsigned int part : digest) {
        std::snprintf(word, sizeof word, "%08x", part);
        hex += word;
    }
    return hex;
}

}  // namespace engine
