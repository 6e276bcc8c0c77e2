#pragma once
// Where the game's content folder is, for the apps. In order:
//   1. the folder the user names (--content), and nothing else when one is named;
//   2. ../share/borderline/content from the program's own folder, the installed layout
//      (<prefix>/bin/borderline beside <prefix>/share/borderline/content);
//   3. the source tree's content, but only for a program that runs from the build tree it was
//      compiled in, so that an installed copy never quietly reads a checkout.
// None there is an error naming every place looked at.
#include <filesystem>
#include <optional>

namespace engine {

class ContentDirectory {
public:
    // The installed content, relative to the folder that holds the program.
    static constexpr const char* INSTALLED_RELATIVE = "../share/borderline/content";

    struct Search {
        std::optional<std::filesystem::path> given;  // --content
        std::filesystem::path executable;            // the running program, symlinks resolved
        std::filesystem::path buildTree;             // empty: no development fallback
        std::filesystem::path developmentContent;    // the source tree's content
    };

    // Throws std::runtime_error, one line, when the search finds no folder.
    static std::filesystem::path find(const Search& search);
    // find() for this process: its own path from /proc/self/exe and the build and source trees it was
    // compiled with.
    static std::filesystem::path forThisProgram(const std::optional<std::filesystem::path>& given);
    // The running program's path; throws when /proc/self/exe cannot be read.
    static std::filesystem::path executablePath();
};

}  // namespace engine
