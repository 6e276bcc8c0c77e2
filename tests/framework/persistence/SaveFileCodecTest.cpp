/*
 * Pins down the binary layout of a save file byte by byte: a fixed 22-byte header, a
 * variable-length size, the UTF-8 text and one closing byte. encode builds that layout and decode
 * takes it apart, throwing SaveFileDecodeError with a reason and offset on a deviation.
 * decodeObject additionally requires the text to be a single JSON object of limited depth, the
 * check that isJsonObject offers on its own. The header constant is shared by the tests that
 * assemble files by hand.
 */
#include "framework/persistence/SaveFileCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tovik::SaveFileCodec;
using Tovik::SaveFileDecodeError;

namespace {

// Takes ints so that values above 0x7F can be written without narrowing errors; the cast then
// keeps the low eight bits.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// By offset: record kind at 0, root id at 1, header id at 5, major version at 9, minor version at
// 13, string record kind at 17 and string id at 18. The numbers are four bytes, lowest byte first.
const std::string kHeader = bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0, 0, 0});

}  // namespace

TEST(SaveFileCodec, EncodesTheExactLayout) {
    std::string payload = R"({"landId":0})";
    // The payload is shorter than 128 bytes, so its size fits in a single prefix byte.
    std::string expected = kHeader + bytes({static_cast<int>(payload.size())}) + payload + bytes({0x0B});
    EXPECT_EQ(SaveFileCodec::encode(payload), expected);
}

TEST(SaveFileCodec, LengthPrefixUsesSevenBitGroups) {
    struct Case { std::size_t length; std::string prefix; };
    // Each byte carries seven bits, lowest group first, and its top bit says that another byte
    // follows. 300 is 2 * 128 + 44, so it becomes 0x2C with the top bit set, 0xAC, and then 0x02.
    const std::vector<Case> cases = {
        {0, bytes({0x00})},
        {127, bytes({0x7F})},
        {128, bytes({0x80, 0x01})},
        {300, bytes({0xAC, 0x02})},
        {16384, bytes({0x80, 0x80, 0x01})},
    };
    for (const auto& c : cases) {
        std::string payload(c.length, 'a');
        std::string encoded = SaveFileCodec::encode(payload);
        EXPECT_EQ(encoded.substr(22, c.prefix.size()), c.prefix) << c.length;
        // Header, prefix and text are followed by the one closing byte.
        EXPECT_EQ(encoded.size(), 22 + c.prefix.size() + c.length + 1) << c.length;
        EXPECT_EQ(SaveFileCodec::decode(encoded), payload) << c.length;
    }
}

TEST(SaveFileCodec, RoundTripsUtf8Text) {
    std::string payload = "{\"name\":\"T\xC3\xBCrkiye \xE2\x9C\x93 \xF0\x9F\x8F\xB3\"}";
    EXPECT_EQ(SaveFileCodec::decode(SaveFileCodec::encode(payload)), payload);
}

TEST(SaveFileCodec, RejectsEverythingButTheLayout) {
    const std::string good = SaveFileCodec::encode("{}");
    // Changes one byte of a valid file, so that each such case differs from an accepted file in a
    // single place.
    auto patched = [&](std::size_t at, int value) {
        std::string s = good;
        s[at] = static_cast<char>(value);
        return s;
    };
    struct Case { const char* name; std::string data; };
    // The sample file has 26 bytes: 22 of header, one of length, two of text and the end record.
    // Hand-built cases start from the valid header so that decoding gets as far as the length or
    // the text. Five length bytes can hold at most 2147483647, which is why the fifth may not
    // exceed 7.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"truncated header", good.substr(0, 10)},
        {"truncated text", good.substr(0, good.size() - 2)},
        {"missing end record", good.substr(0, good.size() - 1)},
        {"wrong first record kind", patched(0, 0x01)},
        {"wrong root id", patched(1, 2)},
        {"wrong header id", patched(5, 0)},
        {"wrong major version", patched(9, 2)},
        {"wrong minor version", patched(13, 1)},
        {"root is not a string", patched(17, 0x05)},
        {"wrong string id", patched(18, 7)},
        {"wrong end record", patched(good.size() - 1, 0x0C)},
        {"trailing bytes", good + "x"},
        {"length past the end", kHeader + bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07}) + "{}" + bytes({0x0B})},
        {"fifth length byte above 7", kHeader + bytes({0x80, 0x80, 0x80, 0x80, 0x08}) + bytes({0x0B})},
        {"length never ends", kHeader + bytes({0x80, 0x80})},
        {"invalid UTF-8", kHeader + bytes({2, 0xC3, 0x28, 0x0B})},
        {"overlong UTF-8", kHeader + bytes({2, 0xC0, 0xAF, 0x0B})},
        {"UTF-16 surrogate", kHeader + bytes({3, 0xED, 0xA0, 0x80, 0x0B})},
        {"cut multi-byte sequence", kHeader + bytes({1, 0xE2, 0x0B})},
    };
    for (const auto& c : cases) EXPECT_THROW(SaveFileCodec::decode(c.data), SaveFileDecodeError) << c.name;
}

TEST(SaveFileCodec, ErrorNamesTheOffset) {
    std::string s = SaveFileCodec::encode("{}");
    s[17] = 0x05;
    try {
        SaveFileCodec::decode(s);
        FAIL() << "decode accepted a non-string root";
    } catch (const SaveFileDecodeError& e) {
        EXPECT_EQ(std::string(e.what()), "[SaveFileCodec::decode] expected a string object record but found another byte at byte 17.");
    }
}

// A byte-order mark before the text and a NUL byte in it are outside the layout: a JSON reader would skip
// the one and stop at the other, so `{"landId":2}\0garbage` would load as if the garbage were not there.
TEST(SaveFileCodec, RejectsAByteOrderMarkAndANulByte) {
    auto reason = [](const std::string& payload) {
        try {
            SaveFileCodec::decode(SaveFileCodec::encode(payload));
        } catch (const SaveFileDecodeError& e) {
            return std::string(e.what());
        }
        return std::string("(accepted)");
    };
    EXPECT_EQ(reason("\xEF\xBB\xBF{\"landId\":2}"), "[SaveFileCodec::decode] the text starts with a UTF-8 byte-order mark at byte 23.");
    // The text starts at byte 23, after the header and a one-byte length. Twelve characters come
    // before the NUL, which puts it at 35. The explicit size of 20 keeps the literal from ending
    // at the NUL.
    EXPECT_EQ(reason(std::string("{\"landId\":2}\0garbage", 20)), "[SaveFileCodec::decode] the text holds a NUL byte at byte 35.");
    EXPECT_EQ(reason(std::string("\0", 1)), "[SaveFileCodec::decode] the text holds a NUL byte at byte 23.");
    // A mark or a NUL written as an escape inside a string is text like any other.
    EXPECT_EQ(reason(R"({"name":"\ufeff\u0000"})"), "(accepted)");
}

TEST(SaveFileCodec, TheObjectCheckStreamsAndRefusesDeepTexts) {
    // The object itself adds one level to the 100,000 arrays. The nesting is balanced, so depth is
    // the only reason to refuse the text.
    const std::string deep = R"({"landId":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(SaveFileCodec::isJsonObject(deep));
    try {
        SaveFileCodec::decodeObject(SaveFileCodec::encode(deep));
        FAIL() << "a text 100,001 levels deep was accepted";
    } catch (const SaveFileDecodeError& e) {
        // Byte 25 is where the text begins: 200,011 characters need a three-byte length after the
        // 22-byte header.
        EXPECT_EQ(std::string(e.what()),
                  "[SaveFileCodec::decode] the text is not one JSON object (it nests deeper than 64 levels) at byte 25.");
    }
    EXPECT_TRUE(SaveFileCodec::isJsonObject(R"({"landId":[[[1]]]})"));
    EXPECT_FALSE(SaveFileCodec::isJsonObject("[1]"));
    EXPECT_FALSE(SaveFileCodec::isJsonObject(std::string("{}\0{", 4)));
}
