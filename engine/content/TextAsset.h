#pragma once
// A text file in content (a .csv or .txt table), read whole. Its name is the file name without the
// extension, so "localization/pt-BR.csv" is named "pt-BR".
#include "engine/core/Asset.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class TextAsset : public Asset {
    BL_ASSET(TextAsset)
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string text);

    // Throws when the file cannot be read.
    static std::shared_ptr<TextAsset> load(const std::filesystem::path& file);

    const std::string& text() const { return _text; }
    void setText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

}  // namespace engine
