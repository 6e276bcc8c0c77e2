// Only the Bullet backend (engine/physics/bullet/) sees Bullet: no other source file includes a
// Bullet header, or the backend's own headers, which include Bullet's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Takes the text between the quotes or brackets. Bullet's own headers are known by file name or
// leading directory: btVector3.h and LinearMath/btVector3.h match, btree.h doesn't, as a capital
// must follow bt. The backend's headers are known by their path prefix.
bool namesBullet(const std::string& header) {
    static const std::regex bullet(R"(^(bt[A-Z]\w*\.h|(BulletCollision|BulletDynamics|BulletSoftBody|LinearMath|Bullet3\w*|bullet)/.*))");
    return std::regex_match(header, bullet) || header.rfind("engine/physics/bullet/", 0) == 0;
}

TEST(PhysicsBoundary, OnlyTheBulletBackendIncludesBullet) {
    const fs::path root = fs::path(BORDERLINE_TESTS_DIR).parent_path();
    const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> offenders;
    int scanned = 0;
    int backendIncludes = 0;
    for (const char* top : {"engine", "framework", "game", "apps", "tests", "bench"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc")) continue;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            // generic_string gives forward slashes on every platform, so this prefix test works on
            // Windows paths too.
            const bool inBackend = relative.rfind("engine/physics/bullet/", 0) == 0;
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                std::smatch m;
                // The search is textual, line by line. The pattern is anchored at the line's
                // start, so an include behind // is passed over, but one inside an inactive #if
                // block still counts.
                if (!std::regex_search(line, m, include) || !namesBullet(m[1].str())) continue;
                if (inBackend) ++backendIncludes;
                else offenders.push_back(relative + ":" + std::to_string(number) + ": " + m[1].str());
            }
            ++scanned;
        }
    }
    EXPECT_GT(scanned, 100);        // the walk found the sources
    EXPECT_GT(backendIncludes, 0);  // and would see an include of Bullet
    EXPECT_TRUE(offenders.empty()) << [&] {
        std::string all;
        for (const auto& o : offenders) all += "\n  " + o;
        return "Bullet is included outside engine/physics/bullet/:" + all;
    }();
}

}  // namespace
