/*
 * Picks the folder the game reads its content from, or throws an error that says where it looked.
 * forThisProgram() gathers the candidates for the running process and hands them to find(), which
 * tests them in order and returns the first one that is a folder. Nothing is remembered between
 * calls, so a repeated call looks at the disk again.
 */
#include "engine/platform/ContentDirectory.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& p) {
    // With an error_code, a missing or unreadable path answers false instead of throwing.
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Both sides are resolved first, so a build tree reached through a symlink still counts.
bool isInside(const fs::path& file, fs::path folder) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    folder = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    if (folder.filename().empty()) folder = folder.parent_path();
    // Whole path components are compared: against /b/build, /b/build/bin/app gives bin/app and is
    // inside, while /b/build2/app gives ../build2/app and is not.
    const fs::path rel = f.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

fs::path ContentDirectory::find(const Search& search) {
    if (search.given) {
        if (isFolder(*search.given)) return *search.given;
        throw std::runtime_error("[ContentDirectory::find] --content " + search.given->string() +
                                 " is not a folder; give the game's content folder, the one holding scenes/ and data/.");
    }
    // /usr/bin/borderline leads to /usr/share/borderline/content; the ".." is folded in the text
    // alone, without asking the disk.
    const fs::path installed = (search.executable.parent_path() / INSTALLED_RELATIVE).lexically_normal();
    if (isFolder(installed)) return installed;
    std::string looked = installed.string();
    if (!search.buildTree.empty() && isInside(search.executable, search.buildTree)) {
        if (isFolder(search.developmentContent)) return search.developmentContent;
        looked += " and " + search.developmentContent.string();
    }
    throw std::runtime_error("[ContentDirectory::find] No content folder for " + search.executable.string() +
                             ": looked in " + looked +
                             "; install the game with its content (cmake --install) or pass --content DIR.");
}

fs::path ContentDirectory::executablePath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw std::runtime_error("[ContentDirectory::executablePath] Cannot read /proc/self/exe (" + ec.message() +
                                 "), so the installed content cannot be found; pass --content DIR.");
    return p;
}

fs::path ContentDirectory::forThisProgram(const std::optional<fs::path>& given) {
    Search search;
    search.given = given;
    // A named folder settles the search in find(), so --content still works where /proc/self/exe
    // cannot be read.
    if (!given) {
        search.executable = executablePath();
        search.buildTree = BORDERLINE_BUILD_DIR;
        search.developmentContent = BORDERLINE_CONTENT_DIR;
    }
    return find(search);
}

}  // namespace engine
