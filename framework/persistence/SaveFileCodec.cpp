/*
 * Wraps a save's JSON text in a small binary envelope and unwraps it again. encode writes a fixed
 * header, a string record, the text's length, the text and an end byte; decode walks the same
 * sequence through a Reader that only moves forward, and reports a mismatch with its byte offset.
 * decodeObject adds the check that the text is one JSON object. The two directions share no layout
 * table, so a change to one must be made in the other.
 */
#include "framework/persistence/SaveFileCodec.h"

#include "engine/content/JsonSerializer.h"
#include "engine/core/Assert.h"

#include <array>
#include <cstdint>

namespace Tovik {
namespace {

constexpr std::uint8_t kStreamHeader = 0x00;
constexpr std::uint8_t kStringObject = 0x06;
constexpr std::uint8_t kEndOfStream = 0x0B;

// Lowest byte first, whatever the machine's byte order. Going through unsigned keeps the shifts
// well defined for negative values: -1 is written as four FF bytes.
void putInt32(std::string& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

[[noreturn]] void fail(const std::string& what, std::size_t offset) {
    throw SaveFileDecodeError("[SaveFileCodec::decode] " + what + " at byte " + std::to_string(offset) + ".");
}

// A cursor over the file's bytes. It holds a view and copies nothing, so the bytes must outlive it
// and the views it hands out. _pos never passes the end, which keeps remaining() from wrapping
// below zero.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    std::size_t offset() const { return _pos; }
    std::size_t remaining() const { return _bytes.size() - _pos; }

    std::uint8_t byte(const char* what) {
        if (remaining() < 1) fail(std::string("file ends before ") + what, _pos);
        return static_cast<std::uint8_t>(_bytes[_pos++]);
    }
    std::int32_t int32(const char* what) {
        if (remaining() < 4) fail(std::string("file ends inside ") + what, _pos);
        std::uint32_t u = 0;
        // The inner cast to uint8_t stops a byte of 0x80 or more from being sign-extended and
        // filling the higher bits with ones.
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_pos + i])) << (8 * i);
        _pos += 4;
        return static_cast<std::int32_t>(u);
    }
    void expectByte(std::uint8_t expected, const char* what) {
        // Taken before the read moves the position, so the error names the byte that was wrong and
        // not the one after it.
        std::size_t at = _pos;
        std::uint8_t b = byte(what);
        if (b != expected) fail(std::string("expected ") + what + " but found another byte", at);
    }
    void expectInt32(std::int32_t expected, const char* what) {
        std::size_t at = _pos;
        if (int32(what) != expected) fail(std::string("unexpected value of ") + what, at);
    }
    std::string_view take(std::size_t n) {
        // decode checks the length against what is left first; substr would quietly shorten the text.
        BL_ASSERT(n <= remaining(), "taking more bytes than the file has left");
        std::string_view s = _bytes.substr(_pos, n);
        _pos += n;
        return s;
    }

private:
    std::string_view _bytes;
    std::size_t _pos = 0;
};

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<std::uint8_t>(s[i]);
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        // The lead byte gives the count of continuation bytes and the top bits of the code point;
        // each continuation adds six more. E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else return false;
        // The last continuation byte would lie at i + extra, so a sequence cut off by the end of
        // the text is refused before it is read.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto cc = static_cast<std::uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::array<std::uint32_t, 4> minimum{0, 0x80, 0x800, 0x10000};
        // minimum is indexed by the number of continuation bytes: C0 80 decodes to 0, below the
        // 0x80 a two-byte form must reach, and is refused.
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string SaveFileCodec::encode(std::string_view payload) {
    std::string out;
    // 28 is the largest envelope: 17 header bytes, 5 for the string record's tag and id, up to 5
    // for the length and 1 for the end.
    out.reserve(payload.size() + 28);
    out.push_back(static_cast<char>(kStreamHeader));
    putInt32(out, 1);
    putInt32(out, -1);
    putInt32(out, 1);
    putInt32(out, 0);
    out.push_back(static_cast<char>(kStringObject));
    putInt32(out, 1);
    auto n = static_cast<std::uint64_t>(payload.size());
    // The length goes out in groups of seven bits, lowest first, with the high bit set while more
    // follow: 200 becomes C8 01. The do-while makes an empty text still write one zero byte.
    do {
        auto group = static_cast<std::uint8_t>(n & 0x7F);
        n >>= 7;
        out.push_back(static_cast<char>(n ? (group | 0x80) : group));
    } while (n);
    out.append(payload);
    out.push_back(static_cast<char>(kEndOfStream));
    return out;
}

std::string SaveFileCodec::decode(std::string_view bytes) {
    if (bytes.empty()) fail("the file is empty", 0);
    Reader r(bytes);
    r.expectByte(kStreamHeader, "the stream header record");
    r.expectInt32(1, "the root object id");
    r.expectInt32(-1, "the header object id");
    r.expectInt32(1, "the layout major version");
    r.expectInt32(0, "the layout minor version");
    r.expectByte(kStringObject, "a string object record");
    r.expectInt32(1, "the string object id");

    // 64 bits wide, so neither the shift of the fifth group nor the length + 1 below can overflow.
    std::uint64_t length = 0;
    for (int i = 0;; ++i) {
        std::size_t at = r.offset();
        std::uint8_t b = r.byte("the end of the text length");
        // Five groups carry 35 bits; a 32-bit length leaves at most three bits in the fifth byte.
        if (i == 4 && b > 0x07) fail("the text length does not fit in 32 bits", at);
        length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        // A clear high bit ends the length. A fifth byte with that bit set is above 0x07 and has
        // already been refused, so at most five bytes are read.
        if (!(b & 0x80)) break;
    }
    if (length > 0x7FFFFFFF) fail("the text length is negative", r.offset());
    // The text and the end record must fit in what is left: no allocation on a lying prefix.
    if (length + 1 > r.remaining()) fail("the text length " + std::to_string(length) + " runs past the end of the file", r.offset());
    std::size_t textAt = r.offset();
    std::string_view text = r.take(static_cast<std::size_t>(length));
    if (!validUtf8(text)) fail("the text is not valid UTF-8", textAt);
    // The text is the record's JSON as written: a byte-order mark or a NUL byte is never part of it (a
    // JSON reader skips the one and may stop at the other, taking what follows for nothing).
    if (text.substr(0, 3) == "\xEF\xBB\xBF") fail("the text starts with a UTF-8 byte-order mark", textAt);
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) fail("the text holds a NUL byte", textAt + nul);
    r.expectByte(kEndOfStream, "the end-of-stream record");
    // The end byte must be the file's last, so a save with anything appended is refused as a
    // whole.
    if (r.remaining() != 0) fail("unexpected bytes after the end of the stream", r.offset());
    return std::string(text);
}

bool SaveFileCodec::isJsonObject(std::string_view text) {
    // Streamed, building nothing: a bad text is an answer here, not an error.
    return engine::content::JsonSerializer::checkObjectText(text).empty();
}

std::string SaveFileCodec::decodeObject(std::string_view bytes) {
    std::string text = decode(bytes);
    std::string problem = engine::content::JsonSerializer::checkObjectText(text);
    // The text is followed by exactly one end byte, so this is where it starts: for "{}" in a
    // 26-byte file, 26 - 1 - 2 = 23.
    if (!problem.empty()) fail("the text is not one JSON object (" + problem + ")", bytes.size() - 1 - text.size());
    return text;
}

}  // namespace Tovik
