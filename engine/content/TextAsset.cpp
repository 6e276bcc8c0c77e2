/*
 * Builds a text asset from a given name and string, or from a file's bytes, kept exactly as
 * stored.
 */
#include "engine/content/TextAsset.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

TextAsset::TextAsset(std::string name, std::string text) : _text(std::move(text)) { setName(std::move(name)); }

std::shared_ptr<TextAsset> TextAsset::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("[TextAsset::load] Cannot open '" + file.string() + "'; check that the file exists and is readable.");
    // The extra parentheses keep this line from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_shared<TextAsset>(file.stem().string(), std::move(text));
}

}  // namespace engine
