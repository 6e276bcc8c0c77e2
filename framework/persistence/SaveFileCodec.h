#pragma once
// The save file's binary wrapper around a record's JSON text:
//   00 | 01000000 | FFFFFFFF | 01000000 | 00000000   stream header: root 1, no header object, layout 1.0
//   06 | 01000000 | <7-bit length, 1-5 bytes> | <UTF-8 text>   the root string object
//   0B                                              end of stream
// The reader accepts exactly this layout and nothing else.
#include <stdexcept>
#include <string>
#include <string_view>

namespace Tovik {

class SaveFileDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveFileCodec {
public:
    static std::string encode(std::string_view payload);
    // The payload text; throws SaveFileDecodeError naming what is wrong and where.
    static std::string decode(std::string_view bytes);
    // decode(), and the text must also be one JSON object, as every saved record is.
    static std::string decodeObject(std::string_view bytes);
    // Whether the text parses as one JSON object.
    static bool isJsonObject(std::string_view text);
};

}  // namespace Tovik
