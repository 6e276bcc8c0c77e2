// A save file as the store reads it: the binary wrapper (SaveFileCodec), then the record's JSON applied
// to the record (JsonSerializer, as BaseDatabase::loadGame and Database::getPreviousVersionNumber do),
// then read back by name (BaseScriptableObject::operator[]) and saved again.
//
// An input that starts with the stream header byte (0x00) is a whole save file. Any other input is the
// record's text, wrapped by SaveFileCodec::encode first: a mutated text rarely keeps its length prefix
// right, and this way the record apply is reached as often as the wrapper.
//
// Promises checked besides the sanitizers': the reader throws only SaveFileDecodeError and the apply
// (given every decoded text, as a caller may) only ContentError, each with its [Class::method] prefix;
// decodeObject is decode plus the object check; what is encoded decodes to itself; and a record saved
// after a load loads back to the same fields.
#include "fuzz/support/FuzzSupport.h"

#include "framework/persistence/SaveFileCodec.h"
#include "game/data/ConfigSO.h"
#include "game/data/DataSO.h"
#include "game/data/GameStateSO.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/FieldIndexer.h"
#include "engine/content/JsonSerializer.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

using engine::content::ContentError;
using engine::content::JsonSerializer;
using Tovik::SaveFileCodec;
using Tovik::SaveFileDecodeError;

// The progress record as the build ships it: the store loads saves over these values.
DataSO g_shippedData;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

[[noreturn]] void fault(const std::string& what) { fuzz::fault(what); }

// decode(), holding it to its promises; empty when the bytes are refused.
std::optional<std::string> decode(std::string_view bytes) {
    try {
        return SaveFileCodec::decode(bytes);
    } catch (const SaveFileDecodeError& e) {
        if (!startsWith(e.what(), "[SaveFileCodec::decode] ")) fault("decode threw without its prefix: " + std::string(e.what()));
        return std::nullopt;
    } catch (const std::exception& e) {
        fault("decode threw something else than SaveFileDecodeError: " + std::string(e.what()));
    }
}

// Applies the text the way the store does (as an Asset: the record's registered type); true when it fit.
bool applyText(engine::Asset& record, const std::string& text) {
    try {
        JsonSerializer::applyJsonText(record, text);
        return true;
    } catch (const ContentError& e) {
        if (!startsWith(e.what(), "[JsonSerializer::applyJsonText] "))
            fault("applyJsonText threw without its prefix: " + std::string(e.what()));
        return false;
    } catch (const std::exception& e) {
        if (fuzz::isKnownNumberOverflow(e)) return false;
        fault("applyJsonText threw something else than ContentError: " + std::string(e.what()));
    }
}

// Known fault: a float field takes a number beyond the float range as infinity (FieldCodec.h, readValue),
// and JSON writes infinity as null, which the field then refuses: such a record saves a file that does
// not load. True when the saved form holds such a number.
bool holdsUnsavableFloat(const engine::Asset& record, const nlohmann::ordered_json& saved) {
    engine::content::FieldIndexer fields(const_cast<engine::Asset&>(record));
    for (const engine::content::FieldInfo& field : fields.description().fields()) {
        const bool isFloat = field.type == typeid(float) || field.type == typeid(double);
        const nlohmann::ordered_json& member = saved.at(std::string(field.name));
        if (isFloat && member.is_number() && !std::isfinite(member.get<double>())) return true;
    }
    return false;
}

// What the store writes for the record must load back into a fresh one as the same fields.
template <class Record> void checkSavedAgain(const Record& loaded) {
    const nlohmann::ordered_json savedJson = JsonSerializer::toJson(static_cast<const engine::Asset&>(loaded));
    if (fuzz::steerAroundKnownFaults() && holdsUnsavableFloat(loaded, savedJson)) return;
    const std::string saved = savedJson.dump();
    std::string back;
    try {
        back = SaveFileCodec::decodeObject(SaveFileCodec::encode(saved));
    } catch (const std::exception& e) {
        fault("the reader refuses what the store writes for " + std::string(Record::staticTypeName()) + ": " + saved + ": " + e.what());
    }
    if (back != saved) fault("the saved text comes back different: " + saved + " -> " + back);
    Record again;
    if (!applyText(again, back)) fault("a saved " + std::string(Record::staticTypeName()) + " does not load back: " + saved);
    const std::string twice = JsonSerializer::toJsonText(static_cast<const engine::Asset&>(again));
    if (twice != saved) fault("a saved record loads back with other fields: " + saved + " -> " + twice);
}

// Every public field read by name gives what the record holds.
void checkFieldsByName(Tovik::BaseScriptableObject& record) {
    const nlohmann::ordered_json all = JsonSerializer::toJson(static_cast<const engine::Asset&>(record));
    engine::content::FieldIndexer fields(record);
    for (const engine::content::FieldInfo& field : fields.description().fields()) {
        if (!field.isPublic) continue;
        if (record[field.name].json() != all.at(std::string(field.name)))
            fault("record[\"" + std::string(field.name) + "\"] differs from the saved member");
    }
}

template <class Record> void load(const std::string& text, const Record& initial) {
    Record record = initial;
    if (!applyText(record, text)) return;
    checkFieldsByName(record);
    checkSavedAgain(record);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initProcess();
    engine::content::ContentLoader content(fuzz::contentDirectory());
    g_shippedData = *content.loadAsset<DataSO>("data/DataSO.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No world: records and the codec live outside every world.
    const std::string_view input = fuzz::text(data, size);

    std::string bytes;
    if (!input.empty() && input.front() == '\0') {
        bytes = std::string(input);
    } else {
        bytes = SaveFileCodec::encode(input);
    }

    const std::optional<std::string> text = decode(bytes);
    if (!input.empty() && input.front() != '\0' && text && *text != input) fault("decode(encode(text)) is not the text");
    if (text) {
        // What the store writes from this text must come back as the same text.
        const std::optional<std::string> again = decode(SaveFileCodec::encode(*text));
        if (!again || *again != *text) fault("a decoded text does not survive encode and decode");
    }

    // decodeObject is decode and the object check, nothing more.
    const bool isObject = text && SaveFileCodec::isJsonObject(*text);
    try {
        const std::string object = SaveFileCodec::decodeObject(bytes);
        if (!isObject || object != *text) fault("decodeObject accepts what decode and isJsonObject refuse");
    } catch (const SaveFileDecodeError& e) {
        if (isObject) fault("decodeObject refuses a JSON object that decode accepts: " + std::string(e.what()));
    } catch (const std::exception& e) {
        fault("decodeObject threw something else than SaveFileDecodeError: " + std::string(e.what()));
    }
    if (!text) return 0;

    // Every decoded text meets the records, objects or not: the apply refuses what is not an object.
    load(*text, g_shippedData);
    load(*text, DataSO());
    load(*text, ConfigSO());
    load(*text, GameStateSO());
    return 0;
}
