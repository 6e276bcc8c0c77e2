/*
 * Turns content files into live objects: JSON scenes, templates and data assets, and other file
 * types through registered loaders. Loading runs inside guard, which turns inner failures into one
 * ContentError. A path is normalized, its text checked for UTF-8, and DocumentReader builds the
 * JSON document from the parser's events. LoaderState holds the caches and the stacks of files
 * being loaded, which reveal cycles. FileBuilder creates a file's objects first and sets fields
 * and overrides afterwards, calling back into LoaderState for the assets and templates they name.
 * Building objects needs a current World.
 */
#include "engine/content/ContentLoader.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <istream>
#include <map>
#include <sstream>
#include <streambuf>
#include <unordered_map>

namespace engine::content {

namespace {

using json = nlohmann::ordered_json;

// Thrown inside the loader; the public entry turns it into a ContentError with its own method name.
struct LoadFailure {
    std::string file;    // content path of the file at fault
    std::string place;   // "object 'Player/Arrow', component 'LineRenderer', field 'widht'"; may be empty
    std::string detail;  // what is wrong
    // Grows while the failure climbs: each file that was loading the faulty one appends its own
    // clause, so the nearest user comes first.
    std::string via;     // where that file was used from
};

// `file` is the content path without the root; toError puts the root in front when the message is
// made. `via` starts empty because the thrower does not know who asked for the file.
[[noreturn]] void fail(const std::string& file, const std::string& place, const std::string& detail) {
    throw LoadFailure{file, place, detail, ""};
}

// Builds a place from the outside in: "object 'Player'" and "field 'speed'" give "object 'Player',
// field 'speed'".
std::string joinPlace(const std::string& place, const std::string& more) { return place.empty() ? more : place + ", " + more; }

// Content paths are relative to the root, with forward slashes, and never climb out of it.
std::string normalizePath(std::string_view text) {
    // Throws ValueError rather than LoadFailure because no file is known yet; a caller that knows
    // the place adds it, otherwise guard reports the bare message.
    if (text.empty()) throw ValueError("", "the content path is empty");
    std::filesystem::path path{std::string(text)};
    if (path.is_absolute()) throw ValueError("", "'" + std::string(text) + "' is absolute; content paths are relative to the content root");
    // Works on the text alone and does not touch the disk. "ui/../a.json" and "./a.json" both
    // become "a.json", so the caches, which are keyed by this form, hold one entry for them.
    // Whatever still climbs out ends up at the front: "ui/../../a.json" becomes "../a.json", which
    // the next test refuses.
    std::string normal = path.lexically_normal().generic_string();
    if (normal == ".." || normal.starts_with("../"))
        throw ValueError("", "'" + std::string(text) + "' leaves the content root");
    return normal;
}

bool endsWith(std::string_view text, std::string_view suffix) { return text.size() >= suffix.size() && text.ends_with(suffix); }

// Gives the default name of a file that names nothing itself: "levels/cave.json" yields "cave".
std::string stemOf(const std::string& contentPath) { return std::filesystem::path(contentPath).stem().string(); }

// With a chain of a.json and b.json and a.json as `last`, the result is "a.json -> b.json ->
// a.json", so the message shows where the circle closes.
std::string joinChain(const std::vector<std::string>& chain, const std::string& last) {
    std::string out;
    for (const auto& p : chain) out += p + " -> ";
    return out + last;
}

// For the values the loader reads for itself, such as names, layers and vectors. They hold no
// references, so there is no resolver to pass.
const ReadOptions kStrictNoRefs{true, nullptr};

// Makes a misspelt key an error instead of a setting that silently does nothing. Callers first
// make sure that `object` is a JSON object, since items() on an array would hand out the indices
// as keys. `what` is a phrase for the message, such as "a scene file".
void checkKeys(const json& object, std::initializer_list<std::string_view> allowed, const std::string& file,
               const std::string& place, const char* what) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        std::string hint = nearestName(key, std::vector<std::string_view>(allowed));
        std::string known;
        for (std::string_view k : allowed) known += (known.empty() ? "" : ", ") + std::string(k);
        fail(file, place,
             "unknown key '" + key + "' in " + what + (hint.empty() ? "" : " (did you mean '" + hint + "'?)") + "; known: " + known);
    }
}

// The key must be present: at() throws nlohmann's own exception for a missing one, which guard
// does not translate. Callers therefore test contains() or report the missing key first.
template <class T> T readMember(const json& object, const char* key, const std::string& file, const std::string& place) {
    T value{};
    try {
        readValue(value, object.at(key), kStrictNoRefs);
    } catch (const ValueError& e) {
        fail(file, place, std::string("'") + key + "' " + e.message());
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------- reading a file's text

namespace {

// The parser skips this mark at the start of a text, but its three bytes still count in the byte
// offsets, so the code that turns offsets into columns has to allow for it.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Content text may hold control characters (a key with an escaped line break); a message stays one line.
std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed, and a byte above 0x7F would then be negative and pass for a
        // control character. As unsigned it goes through unchanged, which keeps UTF-8 characters
        // whole.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
        out += escape;
    }
    return out;
}

// "line 3, column 12": lines from 1, columns in characters as an editor counts them.
std::string lineAndColumn(std::string_view text, std::size_t offset) {
    // An offset past the end counts as the end of the text. Example: in "{", line break, two
    // spaces, "x", the x has offset 4; `before` holds one break at index 1, so the line is 2,
    // lineStart is 2 and the two spaces bring the column to 3.
    std::string_view before = text.substr(0, std::min(offset, text.size()));
    std::size_t lastBreak = before.rfind('\n');
    std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    auto line = 1 + std::count(before.begin(), before.end(), '\n');
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < before.size(); ++i)
        if ((static_cast<unsigned char>(before[i]) & 0xC0) != 0x80) ++column;  // continuation bytes add nothing
    // The mark's first byte was counted as one character and its other two are continuation bytes,
    // so taking off one corrects the column. This concerns the first line alone.
    if (lineStart == 0 && before.starts_with(kUtf8Mark)) --column;          // no editor shows the mark
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first byte that is not well-formed UTF-8 (overlong forms, surrogates and code points
// past U+10FFFF included), or npos.
std::size_t firstNonUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Content is mostly ASCII: eight bytes at a time while no high bit is set.
        std::uint64_t eight = 0;
        if (size - i >= sizeof eight) {
            // memcpy reads the eight bytes at whatever alignment `i` has. The mask tests the top
            // bit of each byte, so the byte order of the machine does not matter.
            std::memcpy(&eight, bytes + i, sizeof eight);
            if ((eight & 0x8080808080808080u) == 0) {
                i += sizeof eight;
                continue;
            }
        }
        // Reached when fewer than eight bytes are left or one of the next eight is not ASCII. One
        // character is then checked by itself, and the loop tries eight bytes again after it.
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Four lead bytes narrow this range. After E0 or F0 a smaller second byte would be an
        // overlong form; after ED anything above 9F would be a surrogate (U+D800 would be ED A0
        // 80); after F4 anything above 8F would pass U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Leads that begin no character: a lone continuation byte (80 to BF), C0 and C1, which
            // could only start overlong forms, and F5 to FF.
            return i;
        }
        // The length test has to come first: it keeps the reads of the second and later bytes
        // inside the text when a character is cut off at its end.
        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80) return i;
        i += length;
    }
    return std::string_view::npos;
}

// Nothing but white space and comments.
bool isBlank(std::string_view text) {
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (text.substr(i, 2) == "//") {
            // A comment on the last line may have no line break after it. find then gives npos,
            // which is past the size, so the loop ends and the text counts as blank.
            i = text.find('\n', i);
        } else if (text.substr(i, 2) == "/*") {
            std::size_t end = text.find("*/", i + 2);
            // An unclosed comment does not count as blank, so parse_error does not report such a
            // file as one that merely holds no JSON.
            if (end == std::string_view::npos) return false;
            i = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

// A JSON path from its parts (".objects", "[0]", ".name"): "objects[0].name", the middle left out when long.
std::string joinJsonPath(const std::vector<std::string>& parts) {
    // Up to seven parts are shown in full. With eight, the first three and the last three stay and
    // the gap stands for the two between, so the dots do not replace a single part.
    constexpr std::size_t kept = 3;  // at each end
    std::string out;
    bool afterGap = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts.size() > 2 * kept + 1 && i == kept) {
            out += "...";
            // One less than the first part to show, because the loop's own increment follows: with
            // eight parts i becomes 4, and the next turn shows part 5.
            i = parts.size() - kept - 1;
            afterGap = true;
            continue;
        }
        // The dot in front of a member name is dropped at the very start and after a gap, which
        // gives "objects[0]" rather than ".objects[0]" and avoids a fourth dot after the three.
        out += afterGap && parts[i].starts_with('.') ? parts[i].substr(1) : parts[i];
        afterGap = false;
    }
    return out;
}

// An object path of a deep tree, its middle left out: "L1/L2/L3/.../L255/L256/L257".
std::string shortObjectPath(const std::string& path) {
    constexpr std::size_t kept = 3;  // at each end
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos; rest.remove_prefix(slash + 1))
        parts.push_back(rest.substr(0, slash));
    parts.push_back(rest);
    // Seven parts or fewer come back as they are, the same limit as in joinJsonPath.
    if (parts.size() <= 2 * kept + 1) return path;
    std::string out;
    for (std::size_t i = 0; i < kept; ++i) out += std::string(parts[i]) + "/";
    out += "...";
    for (std::size_t i = parts.size() - kept; i < parts.size(); ++i) out += "/" + std::string(parts[i]);
    return out;
}

// The get area over a text, so that the reader can tell how far the parser has read.
class TextBuffer final : public std::streambuf {
public:
    // Keeps no copy, so the text has to outlive the buffer. No refill is defined: when the get
    // area is used up, the stream reports the end of the file.
    explicit TextBuffer(std::string_view text) {
        char* begin = const_cast<char*>(text.data());  // a get area is only ever read
        setg(begin, begin, begin + text.size());
    }
    // Exact because nlohmann's stream input takes one character at a time from the buffer and does
    // not read ahead in blocks. Inside an event, the character before this offset is the last one
    // the parser took.
    std::size_t consumed() const { return static_cast<std::size_t>(gptr() - eback()); }
};

// Builds the document from the parser's events, and refuses what the parser lets through: a key given
// twice in one object (the last would win unseen) and nesting deeper than MAX_JSON_DEPTH. Neither the
// parser nor this recurses, so a deep text costs no stack before it is refused.
class DocumentReader {
public:
    // Filled by parse_error or refuse and read once sax_parse has returned false. `offset` counts
    // bytes from the start of the text, a mark included.
    struct Fault {
        bool placed = true;  // false: the whole file is at fault, no line and column
        std::size_t offset = 0;
        std::string path;
        std::string detail;
    };

    // Keeps references to both, so they must outlive the reader, and the buffer must run over this
    // same text, or the offsets it gives would point at the wrong characters.
    DocumentReader(std::string_view text, const TextBuffer& buffer) : _text(text), _buffer(buffer) {}

    // Handed out by reference so that the caller can move the result out. It is complete only when
    // sax_parse returned true.
    json& document() { return _root; }
    const Fault& fault() const { return _fault; }

    // In this and the other events, true lets the parser go on and false stops it at once. Plain
    // values go through put, containers through open and close.
    bool null() { return put(json(nullptr)); }
    bool boolean(bool value) { return put(json(value)); }
    bool number_integer(json::number_integer_t value) { return put(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return put(json(value)); }
    bool number_float(json::number_float_t value, const std::string&) { return put(json(value)); }
    bool string(std::string& value) { return put(json(value)); }
    bool binary(json::binary_t& value) { return put(json(value)); }  // JSON text has none
    bool start_object(std::size_t) { return open(json(json::value_t::object)); }
    bool start_array(std::size_t) { return open(json(json::value_t::array)); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& name) {
        // A key arrives only inside an object, so at least one level is open and the innermost one
        // is that object.
        Level& top = _levels[_depth - 1];
        // As the vector it is: ordered_map's own lookups search member by member.
        json::object_t::Container& members = top.node->get_ref<json::object_t&>();
        const std::size_t end = _buffer.consumed() - 1;  // the parser has read up to the closing quote
        std::size_t earlier = std::string::npos;
        // Searching one by one costs little in a small object but grows with the square of the
        // member count, so larger objects switch to the hash index.
        if (members.size() < kIndexedFrom) {
            for (std::size_t i = 0; i < members.size() && earlier == std::string::npos; ++i)
                if (members[i].first == name) earlier = i;
        } else {
            // Built when the object first reaches the limit: the 17th key finds 16 members,
            // indexes them all and then adds itself as number 16. From then on try_emplace keeps
            // the index in step, one key at a time.
            if (top.index.empty())
                for (std::size_t i = 0; i < members.size(); ++i) top.index.emplace(members[i].first, i);
            auto [it, added] = top.index.try_emplace(name, members.size());
            if (!added) earlier = it->second;
        }
        if (earlier != std::string::npos)
            return refuse(keyStart(end), where(false),
                          "the key '" + name + "' appears twice in this object (first at " +
                              lineAndColumn(_text, keyStart(top.keyEnds[earlier])) + "); keep one");
        // The null holds the place of the value, which place() writes into this last member when
        // it comes. Appending to the vector directly avoids a second search for the key.
        members.emplace_back(name, nullptr);
        // Has to stay in step with the members, because a position found in the member list or the
        // index is used to look up the first key's place here.
        top.keyEnds.push_back(end);
        top.awaitingValue = true;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const json::exception& error) {
        // nlohmann says "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ...";
        // the place is given by the loader, in characters rather than bytes.
        std::string what = error.what();
        if (auto close = what.find("] "); what.starts_with("[json.exception.") && close != std::string::npos) what.erase(0, close + 2);
        if (what.starts_with("parse error"))
            if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        // An unfinished string can make the last token as long as the rest of the file. The token
        // is shortened on its own and also where nlohmann quotes it in its message; the 12 below
        // is the length of "last read: '".
        std::string shownToken = shorten(lastToken);
        if (shownToken != lastToken)
            if (auto at = what.find("last read: '" + lastToken + "'"); at != std::string::npos)
                what.replace(at + 12, lastToken.size(), shownToken);

        Fault fault;
        fault.path = where(true);
        if (error.id == 406) {  // a number too large for a double
            // `position` counts the characters read up to the end of the number, so taking off the
            // token's length gives its start: 1e999 at offset 5 is reported with position 10, and
            // 10 - 5 = 5.
            fault.offset = position >= lastToken.size() ? position - lastToken.size() : 0;
            fault.detail = "the number " + shownToken + " is too large to read; write a smaller one";
        } else if (position > _text.size()) {  // the parser ran out of text
            // Nothing placed and nothing but blanks means there is no JSON to point into, so the
            // message speaks of the file as a whole. If a value had begun, the end of the text is
            // the place to show.
            if (!_started && isBlank(_text)) {
                fault.placed = false;
                fault.detail = _text.empty() || _text == kUtf8Mark
                                   ? "the file is empty; " + std::string(kHolds)
                                   : "the file holds no JSON, only white space or comments; " + std::string(kHolds);
            } else {
                fault.offset = _text.size();
                fault.detail = "the file ends inside its JSON; is it cut short? (" + what + ")";
            }
        } else {
            // `position` counts from 1 and includes the offending character, so that character
            // sits one before it.
            fault.offset = position == 0 ? 0 : position - 1;
            fault.detail = "invalid JSON: " + what;
        }
        _fault = std::move(fault);
        return false;
    }

private:
    static constexpr std::size_t kIndexedFrom = 16;  // members; fewer are searched one by one
    static constexpr const char* kHolds = "a content file holds one JSON object with a \"kind\"";

    struct Level {
        // Points into the document under _root. It stays valid because a parent gets its next
        // element only after this level has closed, so the parent's storage does not move in the
        // meantime.
        json* node = nullptr;
        std::vector<std::size_t> keyEnds;                    // per member, its key's closing quote
        std::unordered_map<std::string, std::size_t> index;  // key to member, once the object is large
        bool awaitingValue = false;                          // a key is read, its value not yet
    };

    // Where the next value goes; the containers above it stay where they are while it is open.
    json* place(json&& value) {
        // With no level open the value is the document itself. Otherwise the innermost container
        // takes it: an array appends it, an object puts it into the member that key() has just
        // added.
        if (_depth == 0) {
            _root = std::move(value);
            _started = true;
            return &_root;
        }
        Level& top = _levels[_depth - 1];
        if (top.node->is_array()) {
            auto& items = top.node->get_ref<json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        top.awaitingValue = false;
        json& slot = top.node->get_ref<json::object_t&>().back().second;
        slot = std::move(value);
        return &slot;
    }

    bool put(json&& value) {
        place(std::move(value));
        return true;
    }

    bool open(json&& container) {
        if (_depth >= static_cast<std::size_t>(ContentLoader::MAX_JSON_DEPTH))
            return refuse(_buffer.consumed() - 1, where(true),
                          "arrays and objects nest deeper than " + std::to_string(ContentLoader::MAX_JSON_DEPTH) +
                              " levels here; an object tree may be at most " + std::to_string(ContentLoader::MAX_OBJECT_DEPTH) +
                              " objects deep");
        // Placed before the level is set up, since the level needs the container's final address
        // and not that of the argument.
        json* node = place(std::move(container));
        // _levels can be longer than _depth. A level that is used again keeps the memory of its
        // vector and map, so sibling objects do not allocate afresh; that is why its contents are
        // cleared below.
        if (_depth == _levels.size()) _levels.emplace_back();  // levels are kept for reuse
        Level& level = _levels[_depth++];
        level.node = node;
        level.keyEnds.clear();
        level.index.clear();
        level.awaitingValue = false;
        return true;
    }

    bool close() {
        // Leaves the entry in _levels for reuse. Entries at or beyond _depth are stale and must
        // not be read.
        --_depth;
        return true;
    }

    // Returning false from an event ends sax_parse without a call to parse_error, so the fault
    // stored here is the one the loader reports.
    bool refuse(std::size_t offset, std::string path, std::string detail) {
        _fault = Fault{true, offset, std::move(path), std::move(detail)};
        return false;
    }

    // The opening quote of the key whose closing quote is at `end`: the first quote before it that no
    // backslash escapes.
    std::size_t keyStart(std::size_t end) const {
        // Walks back from the closing quote. For the raw key "a\"b" the closing quote is at 5; the
        // quote at 3 has one backslash before it and is passed over; the one at 0 has none, so the
        // result is 0.
        for (std::size_t i = end; i-- > 0;) {
            if (_text[i] != '"') continue;
            std::size_t backslashes = 0;
            while (backslashes < i && _text[i - 1 - backslashes] == '\\') ++backslashes;
            // An even number of backslashes escape each other and leave the quote real; an odd
            // number means that the last one escapes it.
            if (backslashes % 2 == 0) return i;
        }
        return end;
    }

    // "objects[0].components[1].fields": the member or element each open level is reading. With
    // `intoTop`, the innermost level names the value it is reading too; without, the path ends at it.
    std::string where(bool intoTop) const {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < _depth; ++i) {
            const Level& level = _levels[i];
            const bool top = i + 1 == _depth;
            if (top && !intoTop) break;
            if (level.node->is_array()) {
                // An outer array already holds the container being read, so its index is count -
                // 1. The innermost array has not yet received the value in question, which would
                // become number `count`. Inside {"objects": [{"name": the parts are ".objects",
                // "[0]" and ".name".
                std::size_t count = level.node->size();
                parts.push_back("[" + std::to_string(top ? count : count - 1) + "]");
            } else if (!top || level.awaitingValue) {
                const auto& members = level.node->get_ref<const json::object_t&>();
                if (!members.empty()) parts.push_back("." + members.back().first);
            }
        }
        return joinJsonPath(parts);
    }

    // A token as a message shows it: at most 40 characters, cut at a character's start.
    static std::string shorten(const std::string& token) {
        constexpr std::size_t most = 40;
        if (token.size() <= most) return token;
        // Keeps 37 bytes and adds three dots, 40 in all. Stepping back over continuation bytes
        // keeps the cut from splitting a character.
        std::size_t cut = most - 3;
        while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
        return token.substr(0, cut) + "...";
    }

    std::string_view _text;
    const TextBuffer& _buffer;
    json _root;
    bool _started = false;
    std::vector<Level> _levels;
    // How many containers are open; the innermost is _levels[_depth - 1].
    std::size_t _depth = 0;
    Fault _fault;
};

}  // namespace

// ---------------------------------------------------------------- shared state

struct detail::LoaderState {
    std::filesystem::path root;
    std::map<std::string, std::string, std::less<>> texts;  // given to loadText; they stand in for files
    // Keyed by normalized path and filled only with finished assets. The loader holds a share in
    // each, so an asset lives at least as long as this state.
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
    // The assets in progress, outermost first. Meeting a path that is already in here means a
    // cycle. templatesLoading does the same for templates.
    std::vector<std::string> assetsLoading;
    // A Ref does not keep its object alive. templateRoot tests it before use and builds the
    // template again when the object is gone.
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
    std::map<std::string, int, std::less<>> templateDepths;  // objects deep, the root counted; the same in every world
    std::vector<std::string> templatesLoading;

    std::string display(const std::string& contentPath) const { return (root / contentPath).generic_string(); }

    // Gives messages such as "[ContentLoader::loadScene] content/cave.json: object 'Player': ...".
    // Only here does the content path get its root. The whole text passes through oneLine because
    // names and keys from the file may hold line breaks.
    ContentError toError(const char* method, const LoadFailure& f) const {
        std::string text = std::string("[ContentLoader::") + method + "] " + display(f.file) + ": ";
        if (!f.place.empty()) text += f.place + ": ";
        return ContentError(oneLine(text + f.detail + f.via));
    }

    // The return type is taken from the body as it is, so a body that returns a reference stays a
    // reference. Exceptions other than the two caught here pass through unchanged.
    template <class F> auto guard(const char* method, F&& body) -> decltype(body()) {
        try {
            return body();
        } catch (const LoadFailure& f) {
            // LoadFailure is not derived from std::exception, so it must not leave the loader
            // untranslated: a caller that catches std::exception would miss it.
            throw toError(method, f);
        } catch (const ValueError& e) {
            throw ContentError(oneLine(std::string("[ContentLoader::") + method + "] " + e.message()));
        }
    }

    std::string readText(const std::string& contentPath) const;
    // An empty `kind` takes any of the three.
    json parseDocument(const std::string& contentPath, std::string_view text, std::string_view kind) const;
    json readDocument(const std::string& contentPath, std::string_view kind) const {
        return parseDocument(contentPath, readText(contentPath), kind);
    }
    // `document`, when given, is the file's already parsed text.
    std::shared_ptr<Asset> asset(const std::string& contentPath, json* document = nullptr);
    GameObject& templateRoot(const std::string& contentPath, json* document = nullptr);
    void buildScene(const std::string& contentPath, const json& document, Scene scene);
    void checkScene(const std::string& contentPath, const json& document);
};

std::string detail::LoaderState::readText(const std::string& contentPath) const {
    // A text given to loadText wins over a file of the same path on disk, and this also holds when
    // another file refers to it.
    if (auto given = texts.find(contentPath); given != texts.end()) return given->second;
    std::filesystem::path file = root / contentPath;
    std::error_code ignored;
    // Tested first because on some systems a folder can be opened like a file and fails only when
    // read. If the test itself fails, the error is dropped and opening the file decides.
    if (std::filesystem::is_directory(file, ignored)) fail(contentPath, "", "is a folder, not a file");
    // Binary mode keeps line ends as they are on disk, so that offsets count the file's real
    // bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) fail(contentPath, "", "cannot open the file");
    std::ostringstream text;
    // An empty file sets the fail bit of `text`, not the bad bit of `in`. The result is then an
    // empty string, which the parser step reports as an empty file.
    text << in.rdbuf();
    if (in.bad()) fail(contentPath, "", "cannot read the file");
    return std::move(text).str();
}

json detail::LoaderState::parseDocument(const std::string& contentPath, std::string_view text, std::string_view kind) const {
    // The encoding first: the parser checks UTF-8 only inside strings, and its messages would quote the bad bytes.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        fail(contentPath, "", "is UTF-16 text (it begins with a UTF-16 byte-order mark); save the file as UTF-8");
    // Needs a test of its own because zero is valid ASCII and firstNonUtf8 would let it pass.
    // UTF-16 text without a byte-order mark usually shows itself this way, since its ASCII
    // characters have a zero as every second byte.
    if (std::size_t zero = text.find('\0'); zero != std::string_view::npos)
        fail(contentPath, lineAndColumn(text, zero),
             "holds a zero byte, which UTF-8 text never does (is it UTF-16?); save the file as UTF-8");
    if (std::size_t bad = firstNonUtf8(text); bad != std::string_view::npos) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[bad])));
        fail(contentPath, lineAndColumn(text, bad),
             "is not UTF-8 text (byte " + std::string(byte) + " begins no UTF-8 character); save the file as UTF-8");
    }

    // Parsed through a stream over this buffer, not from the string directly, because the reader
    // asks the buffer how far the parser has come. Text, buffer and reader must stay together
    // until the fault has been turned into a message.
    TextBuffer buffer(text);
    std::istream stream(&buffer);
    DocumentReader reader(text, buffer);
    if (!json::sax_parse(stream, &reader, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true)) {
        const DocumentReader::Fault& f = reader.fault();
        std::string place;
        if (f.placed) place = lineAndColumn(text, f.offset) + (f.path.empty() ? "" : ", in '" + f.path + "'");
        fail(contentPath, place, f.detail);
    }
    json& document = reader.document();
    if (!document.is_object()) fail(contentPath, "", "a content file holds one JSON object");
    // Checked before anything else in the document, so that a file of the wrong kind is reported
    // as such and not by the keys that do not fit.
    auto k = document.find("kind");
    if (k == document.end() || !k->is_string())
        fail(contentPath, "", "missing \"kind\": say \"scene\", \"template\" or \"asset\"");
    const auto& given = k->get_ref<const std::string&>();
    if (kind.empty() && given != "scene" && given != "template" && given != "asset")
        fail(contentPath, "", "\"kind\" is '" + given + "'; say \"scene\", \"template\" or \"asset\"");
    if (!kind.empty() && given != kind)
        fail(contentPath, "", "is a '" + given + "' file where a '" + std::string(kind) + "' file was expected");
    // `document` is a reference into the reader, so without std::move the whole tree would be
    // copied.
    return std::move(document);
}

// ---------------------------------------------------------------- assets

namespace {

// Assets live outside every world, so they may refer to other assets but never to objects.
class AssetResolver final : public ReferenceResolver {
public:
    // Passed to the field reader while one asset's fields are set. Each asset path found there
    // leads back into LoaderState::asset, so assets load the assets they need, depth first.
    explicit AssetResolver(detail::LoaderState& state) : _state(state) {}
    Object* resolveObject(std::string_view) override {
        throw ValueError("", "a data asset cannot refer to objects or templates; hold those in a component");
    }
    std::shared_ptr<Asset> resolveAsset(std::string_view path) override;

private:
    detail::LoaderState& _state;
};

}  // namespace

std::shared_ptr<Asset> AssetResolver::resolveAsset(std::string_view path) { return _state.asset(normalizePath(path)); }

std::shared_ptr<Asset> detail::LoaderState::asset(const std::string& contentPath, json* given) {
    // Must come before the cycle test: a finished asset may be shared by many others, and only one
    // still in progress makes a cycle.
    if (auto it = assets.find(contentPath); it != assets.end()) return it->second;
    if (std::find(assetsLoading.begin(), assetsLoading.end(), contentPath) != assetsLoading.end())
        fail(contentPath, "", "data assets refer to each other in a cycle: " + joinChain(assetsLoading, contentPath));
    assetsLoading.push_back(contentPath);
    // Takes the path off the stack on a throw as well. If it stayed, the next attempt to load this
    // file would be reported as a cycle.
    struct Pop {
        std::vector<std::string>& list;
        ~Pop() { list.pop_back(); }
    } pop{assetsLoading};

    std::shared_ptr<Asset> made;
    // Compared as written, so ".JSON" is not the built-in format and goes to the registered
    // loaders like an image or a sound.
    std::string extension = std::filesystem::path(contentPath).extension().string();
    if (extension != ".json") {
        const FileAssetLoader* loader = TypeRegistry::instance().fileLoader(extension);
        if (!loader) fail(contentPath, "", "no asset loader is registered for '" + extension + "' files");
        try {
            made = (*loader)(root / contentPath, contentPath);
        } catch (const LoadFailure&) {
            throw;
        } catch (const std::exception& e) {
            fail(contentPath, "", e.what());
        }
        if (!made) fail(contentPath, "", "the '" + extension + "' loader made no asset");
    } else {
        // loadText has parsed its text already and hands the document over; it is moved from here
        // and empty for the caller afterwards.
        json document = given ? std::move(*given) : readDocument(contentPath, "asset");
        checkKeys(document, {"kind", "type", "name", "fields"}, contentPath, "", "a data asset file");
        if (!document.contains("type")) fail(contentPath, "", "missing \"type\": the registered asset type name");
        auto typeName = readMember<std::string>(document, "type", contentPath, "");
        const AssetType* type = TypeRegistry::instance().asset(typeName);
        if (!type) {
            std::string hint = TypeRegistry::instance().suggestAsset(typeName);
            fail(contentPath, "", "unknown asset type '" + typeName + "'" + (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
        }
        made = type->create();
        if (document.contains("name")) made->setName(readMember<std::string>(document, "name", contentPath, ""));
        // Without "fields" the asset keeps the values it was created with.
        if (auto f = document.find("fields"); f != document.end()) {
            AssetResolver resolver(*this);
            try {
                type->fields->apply(type->self(*made), *f, ReadOptions{true, &resolver});
            } catch (const ValueError& e) {
                fail(contentPath, "field '" + e.location() + "'", e.message());
            } catch (LoadFailure& inner) {
                // Caught by reference, so the text is added to the exception in flight and the
                // bare throw passes that same object on.
                inner.via += " (referred to by " + display(contentPath) + ")";
                throw;
            }
        }
    }
    // A name from the file or set by a registered loader stays; only an empty one is replaced.
    if (made->name().empty()) made->setName(stemOf(contentPath));
    made->setPath(contentPath);
    // Done last, so an asset that failed on the way does not get into the cache and a later call
    // starts afresh.
    assets.emplace(contentPath, made);
    return made;
}

// ---------------------------------------------------------------- object trees

namespace {

// Builds the objects of one file in two passes: first every object and component, then the fields,
// so that a reference may name an object that comes later in the file.
class FileBuilder final : public ReferenceResolver {
public:
    // Roots go into `scene`, or under `holder` (a template-store object) when one is given.
    FileBuilder(detail::LoaderState& state, std::string file, Scene scene, Transform* holder)
        : _state(state), _file(std::move(file)), _scene(scene), _holder(holder) {}

    // The entries must stay alive until this returns, since the queued jobs keep pointers into
    // them. Overrides come after the fields, so that an override which sets the same value wins.
    void build(const std::vector<const json*>& rootEntries) {
        for (const json* entry : rootEntries) _roots.push_back(&object(*entry, nullptr, "", 1));
        for (const FieldJob& job : _fieldJobs) applyFields(job);
        for (const OverrideJob& job : _overrideJobs) applyOverrides(job);
    }

    const std::vector<GameObject*>& roots() const { return _roots; }
    // How many objects deep the deepest tree built is, template instances with their templates' depth.
    int depth() const { return _depth; }

    Object* resolveObject(std::string_view path) override {
        // The ending decides what a reference means: "enemies/Bat.json" is a template, loaded now
        // if need be, while "Player/Arrow" is an object of this file.
        if (endsWith(path, ".json")) return &_state.templateRoot(normalizePath(path));
        if (path.empty()) throw ValueError("", "an empty object path");
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        // Roots may share a name. When the rest of the path is not found under the first match,
        // the search goes on to the next root of that name, and the first hit in file order wins.
        for (GameObject* root : _roots) {
            if (root->name() != head) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
        throw ValueError("", "no object '" + std::string(path) + "' in this file");
    }

    std::shared_ptr<Asset> resolveAsset(std::string_view path) override { return _state.asset(normalizePath(path)); }

private:
    struct FieldJob {
        // The address of the component or transform the values go into. It must stay put until the
        // job has run, which holds because the game object owns it by then.
        void* self;
        const TypeDescription* fields;
        const json* values;
        std::string place;
    };
    struct OverrideJob {
        GameObject* instance;
        const json* overrides;
        std::string path;
    };

    std::string placeOf(const std::string& path) const { return "object '" + path + "'"; }

    // `depth` counts the objects from the file's root down to this one, itself included.
    GameObject& object(const json& entry, Transform* parent, const std::string& parentPath, int depth) {
        // Until the object exists, messages name it by what the entry says.
        std::string given = "#" + std::to_string(parentPath.empty() ? _roots.size() : 0);
        if (entry.is_object()) {
            if (auto n = entry.find("name"); n != entry.end() && n->is_string()) given = n->get<std::string>();
            else if (auto t = entry.find("template"); t != entry.end() && t->is_string()) given = stemOf(t->get<std::string>());
        }
        std::string unnamed = parentPath.empty() ? given : parentPath + "/" + given;
        // Before anything is built: every walk over a tree (waking, copying, destroying) recurses on its depth.
        if (depth > ContentLoader::MAX_OBJECT_DEPTH) failTooDeep(unnamed, depth, "");
        if (!entry.is_object()) fail(_file, placeOf(unnamed), "an object entry is a JSON object");
        bool isInstance = entry.contains("template");
        if (isInstance)
            checkKeys(entry, {"template", "name", "tag", "layer", "active", "transform", "overrides", "children"}, _file,
                      placeOf(unnamed), "a template instance");
        else
            checkKeys(entry, {"name", "tag", "layer", "active", "transform", "components", "children"}, _file, placeOf(unnamed),
                      "an object");

        // A child goes under its parent, a root under the holder if there is one. Null is left for
        // the roots of a scene build, which go straight into _scene.
        Transform* attachTo = parent ? parent : _holder;
        GameObject* go = nullptr;
        std::string name;
        if (isInstance) {
            std::string templatePath;
            try {
                templatePath = normalizePath(readMember<std::string>(entry, "template", _file, placeOf(unnamed)));
            } catch (const ValueError& e) {
                fail(_file, placeOf(unnamed), "'template' " + e.message());
            }
            GameObject* original = nullptr;
            try {
                // May load the template now, with a FileBuilder of its own, and fails there if
                // templates contain each other.
                original = &_state.templateRoot(templatePath);
            } catch (LoadFailure& inner) {
                inner.via += " (used by " + _state.display(_file) + ": " + placeOf(unnamed) + ")";
                throw;
            }
            // The copy's root stands at `depth` and is itself the template's first level, hence
            // the - 1: a template 4 deep placed at depth 3 fills levels 3, 4, 5 and 6. Checked
            // before the copy is made.
            int reach = depth + _state.templateDepths.at(templatePath) - 1;
            if (reach > ContentLoader::MAX_OBJECT_DEPTH) failTooDeep(unnamed, reach, templatePath);
            _depth = std::max(_depth, reach);
            go = &World::current().instantiate(*original, attachTo);
            if (entry.contains("name")) go->setName(readMember<std::string>(entry, "name", _file, placeOf(unnamed)));
            // Read back from the copy, because without a "name" in the entry it is the template
            // that determines it. Later messages use this name.
            name = go->name();
        } else {
            name = entry.contains("name") ? readMember<std::string>(entry, "name", _file, placeOf(unnamed)) : "GameObject";
            // Made before the object because create() takes the transform over; null means that
            // the entry asks for no special type.
            std::unique_ptr<Transform> transform = makeTransform(entry, placeOf(parentPath.empty() ? name : parentPath + "/" + name));
            go = &GameObject::create(name, std::move(transform), attachTo ? World::current().templateStore() : _scene);
            _depth = std::max(_depth, depth);
            // `false` keeps the local placement; applySettings sets what the entry gives right
            // after this.
            if (attachTo) go->transform().setParent(attachTo, false);
        }
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string place = placeOf(path);

        // An instance already has its template's transform, whose type cannot be exchanged, so
        // "type" is refused there.
        applySettings(*go, entry, place, /*allowTransformType=*/!isInstance);
        if (!isInstance) addComponents(*go, entry, place);
        if (auto children = entry.find("children"); children != entry.end()) {
            if (!children->is_array()) fail(_file, place, "'children' expects an array of objects");
            // The recursion is bounded by the depth test at the top of object(). Children of an
            // instance are added beside those its template brought along.
            for (const json& child : *children) object(child, &go->transform(), path, depth + 1);
        }
        if (isInstance) {
            if (auto overrides = entry.find("overrides"); overrides != entry.end()) {
                if (!overrides->is_array()) fail(_file, place, "'overrides' expects an array");
                // Queued, because an override may refer to an object that comes later in the file.
                _overrideJobs.push_back({go, &*overrides, path});
            }
        }
        return *go;
    }

    [[noreturn]] void failTooDeep(const std::string& path, int depth, const std::string& templatePath) const {
        std::string tree = "the object tree is " + std::to_string(depth) + " objects deep here";
        if (!templatePath.empty())
            tree = "the template " + templatePath + " is " + std::to_string(_state.templateDepths.at(templatePath)) +
                   " objects deep, so the tree is " + std::to_string(depth) + " objects deep here";
        fail(_file, placeOf(shortObjectPath(path)),
             tree + "; trees nest at most " + std::to_string(ContentLoader::MAX_OBJECT_DEPTH) + " objects deep");
    }

    std::unique_ptr<Transform> makeTransform(const json& entry, const std::string& place) {
        auto block = entry.find("transform");
        // A block that is not an object also gives null here; applyTransform reports it a moment
        // later with a proper message.
        if (block == entry.end() || !block->is_object() || !block->contains("type")) return nullptr;
        auto typeName = readMember<std::string>(*block, "type", _file, place);
        const ComponentType* type = TypeRegistry::instance().component(typeName);
        if (!type || !type->isTransform)
            fail(_file, place, "unknown transform type '" + typeName + "'; register it like a component");
        std::unique_ptr<Component> made = type->create();
        // The downcast is valid because isTransform was tested above. Ownership passes from one
        // pointer to the other without a gap that could throw.
        return std::unique_ptr<Transform>(static_cast<Transform*>(made.release()));
    }

    // Name aside, what an object entry and an override share: tag, layer, active flag, placement.
    void applySettings(GameObject& go, const json& entry, const std::string& place, bool allowTransformType) {
        try {
            // Each setting is touched only when its key is present, so an instance or an override
            // keeps the template's value for whatever it leaves out.
            if (entry.contains("tag")) go.setTag(readMember<std::string>(entry, "tag", _file, place));
            if (entry.contains("layer")) {
                int layer = readMember<int>(entry, "layer", _file, place);
                if (layer < 0 || layer > 31) fail(_file, place, "'layer' " + std::to_string(layer) + " is outside 0..31");
                go.setLayer(layer);
            }
            if (entry.contains("active")) go.setActive(readMember<bool>(entry, "active", _file, place));
            if (auto block = entry.find("transform"); block != entry.end()) applyTransform(go, *block, place, allowTransformType);
        } catch (const LoadFailure&) {
            throw;
        } catch (const std::exception& e) {
            // Gives errors thrown by the setters a file and a place; without this they would leave
            // the loader as bare exceptions.
            fail(_file, place, e.what());
        }
    }

    void applyTransform(GameObject& go, const json& block, const std::string& place, bool allowType) {
        if (!block.is_object()) fail(_file, place, "'transform' expects an object");
        checkKeys(block, {"type", "position", "rotation", "scale", "fields"}, _file, place, "a transform block");
        if (!allowType && block.contains("type"))
            fail(_file, place, "an instance or override keeps its template's transform type; leave out 'type'");
        Transform& t = go.transform();
        // `current` starts as the present value and is overwritten by the file's. A missing key
        // returns before `set`, so a rotation the file leaves out is not written back from its
        // Euler angles.
        auto part = [&](const char* key, glm::vec3 current, auto&& set) {
            auto it = block.find(key);
            if (it == block.end()) return;
            try {
                readValue(current, *it, kStrictNoRefs);
            } catch (const ValueError& e) {
                fail(_file, place, std::string("transform '") + key + e.location() + "' " + e.message());
            }
            set(current);
        };
        part("position", t.localPosition(), [&](const glm::vec3& v) { t.setLocalPosition(v); });
        part("rotation", t.localEulerAngles(), [&](const glm::vec3& v) { t.setLocalEulerAngles(v); });
        part("scale", t.localScale(), [&](const glm::vec3& v) { t.setLocalScale(v); });
        if (auto fields = block.find("fields"); fields != block.end()) {
            // Asked of the transform itself, since the block of an instance may not name a type.
            const ComponentType* type = TypeRegistry::instance().componentOf(t);
            if (!type) fail(_file, place, "the transform type is not registered, so it has no fields to set");
            _fieldJobs.push_back({type->self(t), type->fields, &*fields, joinPlace(place, "transform '" + type->name + "'")});
        }
    }

    void addComponents(GameObject& go, const json& entry, const std::string& place) {
        auto list = entry.find("components");
        if (list == entry.end()) return;
        if (!list->is_array()) fail(_file, place, "'components' expects an array");
        for (const json& c : *list) {
            if (!c.is_object() || !c.contains("type")) fail(_file, place, "each component is an object with a \"type\"");
            checkKeys(c, {"type", "enabled", "fields"}, _file, place, "a component entry");
            auto typeName = readMember<std::string>(c, "type", _file, place);
            std::string componentPlace = joinPlace(place, "component '" + typeName + "'");
            const ComponentType* type = TypeRegistry::instance().component(typeName);
            if (!type) {
                std::string hint = TypeRegistry::instance().suggestComponent(typeName);
                fail(_file, componentPlace, "unknown component type" + (hint.empty() ? "" : " (did you mean '" + hint + "'?)"));
            }
            // An object gets its transform when it is created, so one listed here as a component
            // would be a second.
            if (type->isTransform) fail(_file, componentPlace, "the transform is set by the object's 'transform' block");
            std::unique_ptr<Component> made = type->create();
            // Set while the component is still on its own, so that it joins the object in the
            // state the file asks for.
            if (c.contains("enabled")) made->setEnabled(readMember<bool>(c, "enabled", _file, componentPlace));
            Component& added = go.addComponent(std::move(made));
            // The fields wait for the second pass, as they may name objects not built yet. The job
            // points at the added component, which the object now owns.
            if (auto fields = c.find("fields"); fields != c.end())
                _fieldJobs.push_back({type->self(added), type->fields, &*fields, componentPlace});
        }
    }

    void applyFields(const FieldJob& job) {
        try {
            // Passes this builder as the resolver, so object paths are looked up among this file's
            // roots, and templates and assets in the shared state.
            job.fields->apply(job.self, *job.values, ReadOptions{true, this});
        } catch (const ValueError& e) {
            fail(_file, joinPlace(job.place, "field '" + e.location() + "'"), e.message());
        } catch (LoadFailure& inner) {
            // The failure lies in another file. This adds which object here led to it and leaves
            // the original file and place in front.
            inner.via += " (referred to by " + _state.display(_file) + ": " + job.place + ")";
            throw;
        }
    }

    void applyOverrides(const OverrideJob& job) {
        std::string instancePlace = placeOf(job.path);
        for (const json& o : *job.overrides) {
            if (!o.is_object()) fail(_file, instancePlace, "each override is a JSON object");
            checkKeys(o, {"path", "active", "tag", "layer", "transform", "components"}, _file, instancePlace, "an override");
            // Without a "path", or with an empty one, the override is for the instance's own root.
            GameObject* target = job.instance;
            std::string path = job.path;
            if (o.contains("path")) {
                auto inner = readMember<std::string>(o, "path", _file, instancePlace);
                if (!inner.empty()) {
                    // The path starts below the instance, without the instance's name: "Arm/Hand"
                    // and not "Robot/Arm/Hand".
                    Transform* t = job.instance->transform().find(inner);
                    if (!t) fail(_file, instancePlace, "override path '" + inner + "' names no object inside the instance");
                    target = &t->gameObject();
                    path += "/" + inner;
                }
            }
            std::string place = placeOf(path);
            applySettings(*target, o, place, false);
            auto list = o.find("components");
            if (list == o.end()) continue;
            if (!list->is_array()) fail(_file, place, "'components' expects an array");
            for (const json& c : *list) {
                if (!c.is_object() || !c.contains("type")) fail(_file, place, "each component override is an object with a \"type\"");
                checkKeys(c, {"type", "enabled", "fields"}, _file, place, "a component override");
                auto typeName = readMember<std::string>(c, "type", _file, place);
                std::string componentPlace = joinPlace(place, "component '" + typeName + "'");
                // The first component of that type is taken. If an object has two of the same
                // type, the second cannot be reached by an override.
                Component* component = nullptr;
                for (Component* candidate : target->components())
                    if (candidate->typeName() == typeName) {
                        component = candidate;
                        break;
                    }
                if (!component) fail(_file, componentPlace, "the instance has no such component to override");
                if (c.contains("enabled")) component->setEnabled(readMember<bool>(c, "enabled", _file, componentPlace));
                if (auto fields = c.find("fields"); fields != c.end()) {
                    const ComponentType* type = TypeRegistry::instance().componentOf(*component);
                    if (!type) fail(_file, componentPlace, "the component type is not registered");
                    // Applied at once instead of queued: every object of the file exists by now,
                    // so references can be resolved.
                    applyFields({type->self(*component), type->fields, &*fields, componentPlace});
                }
            }
        }
    }

    detail::LoaderState& _state;
    std::string _file;
    Scene _scene;
    Transform* _holder;
    std::vector<GameObject*> _roots;
    int _depth = 0;
    std::vector<FieldJob> _fieldJobs;
    std::vector<OverrideJob> _overrideJobs;
};

// A template-store object that owns a trial or partial build and removes it when the build is done.
class Holder {
public:
    // Created in the current World and destroyed there too, so the same world must be current for
    // as long as the holder lives.
    Holder() : _object(&GameObject::createTemplate("[content loader]")) {}
    // Takes everything below it along, which is how a build that threw halfway is cleared away.
    // The Ref is null if the object has gone already, and then nothing is done.
    ~Holder() {
        if (GameObject* go = _object.get()) World::current().destroyImmediate(*go);
    }
    // Two holders must not claim the same object.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    Transform& transform() { return _object->transform(); }

private:
    Ref<GameObject> _object;
};

std::vector<const json*> sceneRoots(const json& document, const std::string& file) {
    std::vector<const json*> roots;
    auto objects = document.find("objects");
    // "objects" may be left out; the scene is then empty. The pointers returned lead into
    // `document`, which must outlive them.
    if (objects == document.end()) return roots;
    if (!objects->is_array()) fail(file, "", "'objects' expects an array of objects");
    for (const json& entry : *objects) roots.push_back(&entry);
    return roots;
}

}  // namespace

GameObject& detail::LoaderState::templateRoot(const std::string& contentPath, json* given) {
    // An entry whose object has been destroyed counts as missing. The template is then read and
    // built again, and the entry is replaced at the end.
    if (auto it = templates.find(contentPath); it != templates.end() && it->second) return *it->second;
    if (std::find(templatesLoading.begin(), templatesLoading.end(), contentPath) != templatesLoading.end())
        fail(contentPath, "", "templates contain each other in a cycle: " + joinChain(templatesLoading, contentPath));
    templatesLoading.push_back(contentPath);
    struct Pop {
        std::vector<std::string>& list;
        ~Pop() { list.pop_back(); }
    } pop{templatesLoading};

    // A local that lives to the end of the function, because the builder's jobs point into it.
    json document = given ? std::move(*given) : readDocument(contentPath, "template");
    checkKeys(document, {"kind", "object"}, contentPath, "", "a template file");
    auto object = document.find("object");
    if (object == document.end() || !object->is_object()) fail(contentPath, "", "a template file holds one \"object\"");
    // Everything is built below this object, so if the build throws, its destructor removes the
    // parts that were made.
    Holder holder;
    FileBuilder builder(*this, contentPath, World::current().templateStore(), &holder.transform());
    builder.build({&*object});
    // Recorded before the template is handed out, since object() looks the depth up with at() as
    // soon as it has the root.
    templateDepths[contentPath] = builder.depth();
    GameObject& root = *builder.roots().front();
    // Out of the holder and into the template store as a root of its own; local placement unchanged.
    root.transform().setParent(nullptr, false);
    // Assigned, not emplaced, because a dead entry from an earlier build may still be there. The
    // holder is empty by now, so its destruction leaves the template alone.
    templates[contentPath] = Ref<GameObject>(root);
    return root;
}

void detail::LoaderState::checkScene(const std::string& contentPath, const json& document) {
    // The trial objects go when this returns. Templates and assets loaded for them stay in the
    // caches, where the real build finds them.
    Holder holder;
    FileBuilder builder(*this, contentPath, World::current().templateStore(), &holder.transform());
    builder.build(sceneRoots(document, contentPath));
}

void detail::LoaderState::buildScene(const std::string& contentPath, const json& document, Scene scene) {
    // No holder: the roots are created directly in `scene`.
    FileBuilder builder(*this, contentPath, scene, nullptr);
    try {
        builder.build(sceneRoots(document, contentPath));
    } catch (...) {
        // A half-built scene would only hide the error: leave it empty.
        for (GameObject* root : builder.roots())
            if (!root->isDestroyed()) World::current().destroyImmediate(*root);
        throw;
    }
}

namespace {

// Checks a scene's document by a trial build and gives the definition that builds it on each load.
SceneDefinition sceneOf(const std::shared_ptr<detail::LoaderState>& state, const std::string& path,
                        std::shared_ptr<const json> document) {
    checkKeys(*document, {"kind", "name", "objects"}, path, "", "a scene file");
    std::string name = document->contains("name") ? readMember<std::string>(*document, "name", path, "") : stemOf(path);
    // Brings errors in objects, fields and references to light when the scene is loaded, not when
    // it is first entered.
    state->checkScene(path, *document);
    // The definition may outlive the ContentLoader, so it shares ownership of the state and the
    // document. The document is const and each build reads it anew.
    return SceneDefinition{name, [state, path, document](Scene scene) {
                               // Needs a guard of its own, since this runs long after loadScene's
                               // guard has returned; its messages begin with
                               // "[ContentLoader::buildScene]".
                               state->guard("buildScene", [&] { state->buildScene(path, *document, scene); });
                           }};
}

}  // namespace

// ---------------------------------------------------------------- public entry points

ContentLoader::ContentLoader(std::filesystem::path contentRoot) : _state(std::make_shared<detail::LoaderState>()) {
    // Nothing is read or checked here; a root that does not exist shows up as a file that cannot
    // be opened at the first load.
    _state->root = std::move(contentRoot);
}

const std::filesystem::path& ContentLoader::root() const { return _state->root; }

std::shared_ptr<Asset> ContentLoader::loadAsset(std::string_view contentPath) {
    // Calls for the same file, however its path is spelled, return the same shared asset, so a
    // change made to it is seen by everyone who holds it.
    return _state->guard("loadAsset", [&] { return _state->asset(normalizePath(contentPath)); });
}

GameObject& ContentLoader::loadTemplate(std::string_view contentPath) {
    // The return type is spelled out because a lambda without it would return a GameObject by
    // value.
    return _state->guard("loadTemplate", [&]() -> GameObject& { return _state->templateRoot(normalizePath(contentPath)); });
}

SceneDefinition ContentLoader::loadScene(std::string_view contentPath) {
    return _state->guard("loadScene", [&] {
        std::string path = normalizePath(contentPath);
        // Scenes are not cached: each call reads the file and does the trial build again.
        return sceneOf(_state, path, std::make_shared<const json>(_state->readDocument(path, "scene")));
    });
}

std::vector<SceneDefinition> ContentLoader::loadScenes(const std::vector<std::string>& contentPaths) {
    std::vector<SceneDefinition> scenes;
    // Keeps the given order. The first file that fails throws, and the definitions made before it
    // are dropped.
    for (const std::string& path : contentPaths) scenes.push_back(loadScene(path));
    return scenes;
}

ContentLoader::LoadedText ContentLoader::loadText(std::string_view contentPath, std::string text) {
    return _state->guard("loadText", [&] {
        std::string path = normalizePath(contentPath);
        // The ending matters later: asset() takes only ".json" for its own format, and
        // resolveObject knows a template by it.
        if (!endsWith(path, ".json")) fail(path, "", "a content text is JSON, so its content path ends in .json");
        // What is already in a cache would win over the new text, so such a path is refused.
        if (_state->texts.contains(path) || _state->assets.contains(path) || _state->templates.contains(path))
            fail(path, "", "this loader has read that content path already; give the text a path of its own, or use a new loader");
        // Kept for good, as a template that has to be rebuilt reads its text again. The reference
        // stays valid because a map does not move its entries when others are added.
        const std::string& kept = _state->texts.emplace(path, std::move(text)).first->second;
        json document = _state->parseDocument(path, kept, "");
        // Copied out of the document, which is moved away in the lines that follow.
        std::string kind = document["kind"].get<std::string>();
        LoadedText loaded;
        if (kind == "scene") loaded.scene = sceneOf(_state, path, std::make_shared<const json>(std::move(document)));
        else if (kind == "template") loaded.templateRoot = &_state->templateRoot(path, &document);
        else loaded.asset = _state->asset(path, &document);
        return loaded;
    });
}

void ContentLoader::throwWrongAssetType(std::string_view contentPath, const Asset& asset, std::string_view expected) {
    // Does not go through guard, so it writes the method's name itself and shows the path as it
    // was passed in, without the root.
    throw ContentError("[ContentLoader::loadAsset] " + std::string(contentPath) + " is a " + std::string(asset.assetTypeName()) +
                       ", not a " + std::string(expected) + ".");
}

}  // namespace engine::content
