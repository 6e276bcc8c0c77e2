// Content files broken as text: wrong encoding, cut short, duplicate keys, nesting too deep to build.
// Each must end in one ContentError line that names the file, never in a crash or a silent guess.
#include "engine/content/ContentLoader.h"
#include "engine/core/Transform.h"
#include "tests/engine/content/ContentTestTypes.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using engine::GameObject;
using engine::content::ContentError;
using engine::content::ContentLoader;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

namespace fs = std::filesystem;

fs::path makeTemporaryRoot() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and the X run has to stay at its end.
    std::string pattern = (fs::temp_directory_path() / "borderline-content-XXXXXX").string();
    // The fixture's root is initialized from this function, so a throw here stops the fixture from
    // being built, and its destructor, which deletes root, does not run.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

std::string repeat(std::string_view part, int times) {
    std::string out;
    // One allocation up front, because the deep cases are large: 200,000 copies of the
    // 10-character {"label": piece make 2,000,000 bytes. A negative count would turn into a huge
    // size here, so callers pass zero or more.
    out.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// A chain of `depth` objects named L1 (the outermost) to L<depth>; `innermost` replaces the last one's entry.
std::string chainObject(int depth, const std::string& innermost = "") {
    std::string text;
    // Opens depth - 1 objects and leaves their arrays open; the last loop closes them. Depth 2
    // gives {"name": "L1", "children": [{"name": "L2"}]}. Loops are used instead of recursion so
    // that 200,000 levels do not use up the test's own stack.
    for (int i = 1; i < depth; ++i) text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    // An empty innermost means the plain entry. A replacement stands at level depth, below depth -
    // 1 named objects.
    text += innermost.empty() ? R"({"name": "L)" + std::to_string(depth) + "\"}" : innermost;
    for (int i = 1; i < depth; ++i) text += "]}";
    return text;
}

std::string chainScene(int depth, const std::string& innermost = "") {
    return R"({"kind": "scene", "objects": [)" + chainObject(depth, innermost) + "]}";
}

class ContentTextTest : public testing_support::WorldTest {
protected:
    // Runs before the members are destroyed, so root still holds the path to delete.
    ~ContentTextTest() override { fs::remove_all(root); }

    void write(const std::string& path, std::string_view bytes) {
        fs::create_directories((root / path).parent_path());
        // Binary mode and an explicit length keep the bytes exact, zero bytes and line breaks
        // included. The temporary stream closes at the end of this statement, so a load on the
        // next line sees the complete file, and an older file at that path is replaced.
        std::ofstream(root / path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The message a scene load ends with, or "(loaded)".
    std::string sceneError(const std::string& path) {
        // Only ContentError becomes a message; an exception of another type escapes and fails the
        // test, which is what the promise of one ContentError asks for.
        try {
            content.loadScene(path);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(loaded)";
    }
    // Uses forward slashes on every platform, as the expected messages do.
    std::string prefix(const std::string& path) const { return "[ContentLoader::loadScene] " + (root / path).generic_string() + ": "; }

    // Must stay declared before content, since members are initialized in declaration order and
    // the loader is built from this path.
    fs::path root = makeTemporaryRoot();
    ContentLoader content{root};
};

}  // namespace

TEST_F(ContentTextTest, BrokenTextGivesOneLineNamingTheFileAndThePlace) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;  // after "[ContentLoader::loadScene] <root>/scenes/T.json: "
    };
    // A fault at the end of the text is placed one past the last character: the string cut at "Pla
    // is 43 characters long, so the column is 44. The UTF-16 cases give their length (6 and 4
    // bytes), because a string built from the bare literal would stop at its first zero byte. In
    // the case of the line break, the raw literal holds a JSON escape, and the message must show
    // it escaped again to stay on one line.
    const std::vector<Case> cases{
        {"empty", "", "the file is empty; a content file holds one JSON object with a \"kind\""},
        {"only a byte-order mark", "\xEF\xBB\xBF", "the file is empty; a content file holds one JSON object with a \"kind\""},
        {"only comments", "  // nothing yet\n/* later */\n",
         "the file holds no JSON, only white space or comments; a content file holds one JSON object with a \"kind\""},
        {"cut inside a string", R"({"kind": "scene", "objects": [{"name": "Pla)",
         "line 1, column 44, in 'objects[0].name': the file ends inside its JSON; is it cut short? (syntax error while "
         "parsing value - invalid string: missing closing quote; last read: '\"Pla')"},
        {"cut after a comma", "{\"kind\": \"scene\",\n  \"objects\": [{}, \n",
         "line 3, column 1, in 'objects[1]': the file ends inside its JSON; is it cut short? (syntax error while parsing "
         "value - unexpected end of input; expected '[', '{', or a literal)"},
        {"text after the object", R"({"kind": "scene"} x)",
         "line 1, column 19: invalid JSON: syntax error while parsing value - invalid literal; last read: '\"scene\"} x'; "
         "expected end of input"},
        {"Latin-1 in a string", "{\"kind\": \"scene\", \"name\": \"Caf\xE9\"}",
         "line 1, column 31: is not UTF-8 text (byte 0xE9 begins no UTF-8 character); save the file as UTF-8"},
        {"Latin-1 in a comment", "{\"kind\": \"scene\",\n  // d\xE9j\xE0 vu\n  \"name\": \"Game\"}",
         "line 2, column 7: is not UTF-8 text (byte 0xE9 begins no UTF-8 character); save the file as UTF-8"},
        {"a UTF-8 surrogate", "{\"kind\": \"scene\", \"name\": \"\xED\xA0\x80\"}",
         "line 1, column 28: is not UTF-8 text (byte 0xED begins no UTF-8 character); save the file as UTF-8"},
        {"an overlong form", "{\"kind\": \"scene\", \"name\": \"\xC0\xAF\"}",
         "line 1, column 28: is not UTF-8 text (byte 0xC0 begins no UTF-8 character); save the file as UTF-8"},
        {"UTF-16 with its mark", std::string("\xFF\xFE{\0}\0", 6),
         "is UTF-16 text (it begins with a UTF-16 byte-order mark); save the file as UTF-8"},
        {"UTF-16 without its mark", std::string("{\0}\0", 4),
         "line 1, column 2: holds a zero byte, which UTF-8 text never does (is it UTF-16?); save the file as UTF-8"},
        {"a line break inside a key", R"({"kind": "scene", "objects": [{"na\nme": "x"}]})",
         "object '#0': unknown key 'na\\u000ame' in an object (did you mean 'name'?); known: name, tag, layer, active, "
         "transform, components, children"},
    };
    for (const Case& c : cases) {
        // All cases reuse one path and one loader, so this also relies on a failed load not being
        // remembered: the loader has to read the file anew each time.
        write("scenes/T.json", c.bytes);
        std::string message = sceneError("scenes/T.json");
        // An EXPECT lets the remaining cases run after a mismatch, and the case's label tells
        // which one failed.
        EXPECT_EQ(message, prefix("scenes/T.json") + c.message) << c.what;
        EXPECT_THAT(message, Not(HasSubstr("\n"))) << c.what;
    }
}

TEST_F(ContentTextTest, AByteOrderMarkAndNonAsciiTextAreFine) {
    // The name mixes characters of one, two, three and four UTF-8 bytes, and the next line expects
    // those bytes back unchanged, without the mark from the start of the file.
    write("scenes/T.json", "\xEF\xBB\xBF{\"kind\": \"scene\", \"name\": \"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8D\"}");
    EXPECT_EQ(content.loadScene("scenes/T.json").name, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8D");
}

// The column of a fault counts characters, not bytes, so that it matches an editor's.
TEST_F(ContentTextTest, ColumnsCountCharacters) {
    // The two characters in the name take two and three bytes. Counted as characters, the second
    // "name" starts at column 33; counted as bytes it would be column 36.
    write("scenes/T.json", "{\"kind\": \"scene\", \"name\": \"\xC3\xA9\xE2\x82\xAC\", \"name\": \"x\"}");
    EXPECT_EQ(sceneError("scenes/T.json"), prefix("scenes/T.json") +
                                               "line 1, column 33: the key 'name' appears twice in this object (first at line 1, "
                                               "column 19); keep one");
}

TEST_F(ContentTextTest, DuplicateKeysAreRefusedWhereverTheyStand) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The reported columns are those of the keys' opening quotes. In the first text the keys start
    // at columns 2 and 19. In the last one the escaped key takes 11 characters from column 19,
    // which puts the plain "name" at column 37.
    const std::vector<Case> cases{
        {R"({"kind": "scene", "kind": "scene"})",
         "line 1, column 19: the key 'kind' appears twice in this object (first at line 1, column 2); keep one"},
        {"{\"kind\": \"scene\", \"objects\": [\n  {\"name\": \"A\"},\n  {\"name\": \"B\", \"tag\": \"x\", \"name\": \"C\"}\n]}",
         "line 3, column 29, in 'objects[1]': the key 'name' appears twice in this object (first at line 3, column 4); keep "
         "one"},
        // Inside a record of a field, which the loader hands on to the field codec.
        {R"({"kind": "scene", "objects": [{"components": [{"type": "Mover", "fields": {"_route": [{"label": "a", "label": "b"}]}}]}]})",
         "line 1, column 102, in 'objects[0].components[0].fields._route[0]': the key 'label' appears twice in this object "
         "(first at line 1, column 88); keep one"},
        // Keys that differ only after escapes are read are the same key.
        {R"({"kind": "scene", "n\u0061me": "a", "name": "b"})",
         "line 1, column 37: the key 'name' appears twice in this object (first at line 1, column 19); keep one"},
    };
    for (const Case& c : cases) {
        write("scenes/T.json", c.text);
        EXPECT_EQ(sceneError("scenes/T.json"), prefix("scenes/T.json") + c.message) << c.text;
    }
}

// Objects with many members are checked for duplicates just as well as small ones.
TEST_F(ContentTextTest, DuplicateKeysAreFoundInLargeObjects) {
    std::string fields;
    // The names f0 to f199 are no fields of Marker, so the expected message also requires
    // duplicates to be reported ahead of unknown fields. The first entry starts at column 77 and
    // each one-digit entry takes 9 characters, so f7 stands at 77 + 7 * 9 = 140. The trailing
    // comma leaves room for the second f7.
    for (int i = 0; i < 200; ++i) fields += "\"f" + std::to_string(i) + "\": 0, ";
    write("scenes/T.json", R"({"kind": "scene", "objects": [{"components": [{"type": "Marker", "fields": {)" + fields +
                               R"("f7": 1}}]}]})");
    EXPECT_THAT(sceneError("scenes/T.json"),
                HasSubstr("in 'objects[0].components[0].fields': the key 'f7' appears twice in this object (first at line 1, "
                          "column 140); keep one"));
}

// Nesting that deep would exhaust the stack in anything that walks the tree; it is refused while the
// text is read, before any tree exists.
TEST_F(ContentTextTest, NestingBeyondTheLimitIsRefusedWhileReading) {
    struct Case {
        std::string what;
        std::string text;
    };
    std::vector<Case> cases;
    for (int levels : {20'000, 200'000}) {
        std::string n = std::to_string(levels);
        // Each object with children opens a brace and a bracket, so 20,000 objects nest 40,001
        // levels deep once the scene's own two are counted.
        cases.push_back({n + " levels of children", chainScene(levels)});
        cases.push_back({n + " arrays in a field",
                         R"({"kind": "scene", "objects": [{"components": [{"type": "Mover", "fields": {"_checkpoints": )" +
                             repeat("[", levels) + repeat("]", levels) + "}}]}]}"});
        cases.push_back({n + " objects in a field",
                         R"({"kind": "scene", "objects": [{"components": [{"type": "Mover", "fields": {"_route": [)" +
                             repeat(R"({"label": )", levels) + "0" + repeat("}", levels) + "]}}]}]}"});
        // A top-level array is no content object either, but the depth must be reported first,
        // since the reader gives up before it knows what the whole text is.
        cases.push_back({n + " arrays as the whole file", repeat("[", levels) + repeat("]", levels)});
        // With no closing brackets at all, the limit still has to be met before the end of the
        // text, so the message is about depth and not about a cut file.
        cases.push_back({n + " arrays, cut short", repeat("[", levels)});
    }
    for (const Case& c : cases) {
        write("scenes/T.json", c.text);
        std::string message = sceneError("scenes/T.json");
        // Every text here is a single line, so the line is fixed, while the column depends on the
        // form and is left open.
        EXPECT_THAT(message, StartsWith(prefix("scenes/T.json") + "line 1, column ")) << c.what;
        // Built from the loader's constants, so the expectation follows when either limit changes.
        EXPECT_THAT(message, HasSubstr(": arrays and objects nest deeper than " + std::to_string(ContentLoader::MAX_JSON_DEPTH) +
                                       " levels here; an object tree may be at most " +
                                       std::to_string(ContentLoader::MAX_OBJECT_DEPTH) + " objects deep"))
            << c.what;
        EXPECT_LT(message.size(), 400u) << c.what;  // the place is abbreviated, not a thousand levels long
    }
}

TEST_F(ContentTextTest, ObjectTreesNestUpToTheLimit) {
    const int limit = ContentLoader::MAX_OBJECT_DEPTH;
    write("scenes/Deepest.json", chainScene(limit));
    // Loading the description is not enough for this test: the world has to build the scene, so
    // that real objects reach the full depth.
    world->setBuildList({content.loadScene("scenes/Deepest.json")});
    world->loadScene(0);
    std::string path;
    // Starts at L2 because the search begins at L1's transform and looks below it. With a limit of
    // 256 the path reads L2/L3/.../L256.
    for (int i = 2; i <= limit; ++i) path += (path.empty() ? "L" : "/L") + std::to_string(i);
    // An ASSERT, because the next line indexes the first root and must not run without one.
    ASSERT_EQ(world->activeScene().rootCount(), 1);
    EXPECT_NE(world->activeScene().rootGameObjects()[0]->transform().find(path), nullptr);

    write("scenes/TooDeep.json", chainScene(limit + 1));
    // These numbers are written out, unlike the chain length above, so a change of
    // MAX_OBJECT_DEPTH means editing this text as well.
    EXPECT_EQ(sceneError("scenes/TooDeep.json"),
              prefix("scenes/TooDeep.json") +
                  "object 'L1/L2/L3/.../L255/L256/L257': the object tree is 257 objects deep here; trees nest at most 256 "
                  "objects deep");
    EXPECT_EQ(world->templateStore().rootCount(), 0);  // the refused trial build left nothing behind
}

// A template instance brings its template's depth with it, whichever file holds it.
TEST_F(ContentTextTest, TemplateInstancesCountWithTheirTemplatesDepth) {
    const int limit = ContentLoader::MAX_OBJECT_DEPTH;
    // Any height below the limit would do for the sums, but the expected messages spell out 200,
    // 201 and 257.
    const int height = 200;
    write("templates/Tall.json", R"({"kind": "template", "object": )" + chainObject(height) + "}");
    write("templates/TallHolder.json", R"({"kind": "template", "object": {"name": "H", "children": [{"template": "templates/Tall.json"}]}})");

    const std::string instance = R"({"template": "templates/Tall.json"})";
    // The chain length is 256 - 200 + 1 = 57, and the instance takes the place of L57. That leaves
    // 56 objects above a tree of 200, which is exactly 256.
    write("scenes/Fits.json", chainScene(limit - height + 1, instance));
    EXPECT_EQ(sceneError("scenes/Fits.json"), "(loaded)");

    // One more object above the instance: 57 + 200 = 257, the smallest depth that is refused.
    write("scenes/Over.json", chainScene(limit - height + 2, instance));
    // The place ends in Tall, after the template's file, although the root object in that file is
    // named L1.
    EXPECT_EQ(sceneError("scenes/Over.json"),
              prefix("scenes/Over.json") + "object 'L1/L2/L3/.../L56/L57/Tall': the template templates/Tall.json is 200 objects "
                                           "deep, so the tree is 257 objects deep here; trees nest at most 256 objects deep");

    // One level further out, inside another template: the holder template is 201 deep.
    write("scenes/OverThroughHolder.json", chainScene(limit - height + 1, R"({"template": "templates/TallHolder.json"})"));
    // The chain is as long as in the scene that fits, with 56 objects above the instance, but the
    // holder adds one level: 56 + 201 = 257. The message names the holder, which the scene refers
    // to, and not the template inside it.
    EXPECT_THAT(sceneError("scenes/OverThroughHolder.json"),
                HasSubstr("the template templates/TallHolder.json is 201 objects deep, so the tree is 257 objects deep here"));
}

namespace {

const std::string kSamples = std::string(BORDERLINE_TESTS_DIR) + "/content";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string and no error, so callers have to check
    // the size.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Texts loaded against the sample content, as a fuzz target or a tool would load them.
class ContentTextLoadTest : public testing_support::WorldTest {
protected:
    // The text is taken by value and moved on, so large samples are not copied a second time here.
    std::string textError(const std::string& path, std::string text) {
        try {
            content.loadText(path, std::move(text));
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(loaded)";
    }

    // GoogleTest builds a new fixture for each test, so each test starts with a loader that has
    // read no path yet. That matters because a path can be given to loadText once per loader.
    ContentLoader content{kSamples};
};

}  // namespace

TEST_F(ContentTextLoadTest, ATextBecomesWhatItsKindSaysAndStandsInForItsFile) {
    auto level = content.loadText("fuzz/Level.json", R"({"kind": "asset", "type": "LevelConfigSO", "fields": {"aiFactor": 9}})");
    // The result has a slot for a scene, a template root and an asset, and the text's kind decides
    // which one is filled; the other two must stay empty.
    EXPECT_FALSE(level.scene);
    EXPECT_EQ(level.templateRoot, nullptr);
    auto config = std::dynamic_pointer_cast<content_test::LevelConfigSO>(level.asset);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->aiFactor, 9);
    // The text gives no name, so the asset is called after the last part of its path, without the
    // extension.
    EXPECT_EQ(config->name(), "Level");
    // Compares pointers: the loader must hand back the very asset it made from the text, not an
    // equal one built again.
    EXPECT_EQ(content.loadAsset("fuzz/Level.json"), level.asset);

    // A template that holds a template of the root and the asset given above.
    auto squad = content.loadText("fuzz/Squad.json", R"({"kind": "template", "object": {"name": "Squad",
        "components": [{"type": "LandProbe", "fields": {"_config": "fuzz/Level.json"}}],
        "children": [{"template": "templates/Group.json"}]}})");
    EXPECT_FALSE(squad.scene);
    EXPECT_EQ(squad.asset, nullptr);
    ASSERT_NE(squad.templateRoot, nullptr);
    EXPECT_TRUE(squad.templateRoot->isTemplate());
    // The field refers to the asset by content path, and it must resolve to the same object that
    // the first text produced.
    EXPECT_EQ(squad.templateRoot->getComponent<content_test::LandProbe>()->config(), config);
    EXPECT_NE(squad.templateRoot->transform().find("Group/Flag"), nullptr);
    // Compares addresses, so a second build of the template would fail here.
    EXPECT_EQ(&content.loadTemplate("fuzz/Squad.json"), squad.templateRoot);

    auto arena = content.loadText("fuzz/Arena.json", R"({"kind": "scene", "objects": [{"template": "fuzz/Squad.json"}]})");
    EXPECT_EQ(arena.templateRoot, nullptr);
    EXPECT_EQ(arena.asset, nullptr);
    ASSERT_TRUE(arena.scene);
    EXPECT_EQ(arena.scene->name, "Arena");

    // A later world builds the template again, from the text.
    world.reset();
    // The old world is already gone at this point, so the two do not exist side by side. The asset
    // in config survives because it is shared, but squad.templateRoot came from the old world and
    // is not used below this line.
    world = std::make_unique<engine::World>();
    // The scene refers to fuzz/Squad.json, which was given as text, so the same loader has to
    // supply it again for the new world.
    world->setBuildList({*arena.scene});
    world->loadScene(0);
    ASSERT_EQ(world->activeScene().rootCount(), 1);
    GameObject& copy = *world->activeScene().rootGameObjects()[0];
    EXPECT_EQ(copy.name(), "Squad");
    // The rebuilt copy must still share the first config object: a new world rebuilds templates,
    // while assets stay with the loader.
    EXPECT_EQ(copy.getComponent<content_test::LandProbe>()->config(), config);
    EXPECT_NE(copy.transform().find("Group/Flag"), nullptr);
}

TEST_F(ContentTextLoadTest, TextErrorsNameTheGivenPath) {
    // These two loads prepare the cases about paths already read, one through a file and one
    // through a text, so they have to run before the loop.
    content.loadAsset("data/DataSO.json");
    content.loadText("fuzz/Once.json", R"({"kind": "scene"})");
    const std::string r = kSamples + "/";
    struct Case {
        std::string path;
        std::string text;
        std::string message;
    };
    // The cut asset text is 66 characters long, so its fault is at column 67. Notes.txt is refused
    // for its extension, although a .txt loader is registered for files. The path that leaves the
    // root is reported as given, without the root in front, unlike the others.
    const std::vector<Case> cases{
        {"fuzz/Bad.json", R"({"kind": "scene", "objects": [{"name": "A", "layer": 40}]})",
         r + "fuzz/Bad.json: object 'A': 'layer' 40 is outside 0..31"},
        {"fuzz/Cut.json", R"({"kind": "asset", "type": "LevelConfigSO", "fields": {"aiFactor": )",
         r + "fuzz/Cut.json: line 1, column 67, in 'fields.aiFactor': the file ends inside its JSON; is it cut short? "
             "(syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal)"},
        {"fuzz/Kind.json", R"({"kind": "prefab"})", r + "fuzz/Kind.json: \"kind\" is 'prefab'; say \"scene\", \"template\" or \"asset\""},
        {"fuzz/Notes.txt", "Hold the line.", r + "fuzz/Notes.txt: a content text is JSON, so its content path ends in .json"},
        {"fuzz/Once.json", R"({"kind": "scene"})",
         r + "fuzz/Once.json: this loader has read that content path already; give the text a path of its own, or use a "
             "new loader"},
        {"data/DataSO.json", R"({"kind": "scene"})",
         r + "data/DataSO.json: this loader has read that content path already; give the text a path of its own, or use a "
             "new loader"},
        {"../Outside.json", R"({"kind": "scene"})", "'../Outside.json' leaves the content root"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textError(c.path, c.text), "[ContentLoader::loadText] " + c.message) << c.path;
}

// What a fuzz target checks, over the cuts and dropped bytes of a file that uses every form: each text
// loads, or throws one ContentError line that names it (as the file at fault or as the one that led there).
TEST_F(ContentTextLoadTest, EveryCutOrDroppedByteOfASceneLoadsOrGivesOneLine) {
    const std::string sample = readFile(kSamples + "/scenes/Sample.json");
    // An empty sample would make rfind return npos, which wraps to 0 when 1 is added, and the cut
    // loop would then check nothing.
    ASSERT_GT(sample.size(), 1000u);
    int loaded = 0;
    // Counts the texts that load and checks the message of those that do not. Each call needs a
    // path of its own, because the loader refuses one it has already read.
    auto check = [&](const std::string& path, std::string text) {
        std::string message = textError(path, std::move(text));
        if (message == "(loaded)") {
            ++loaded;
            return;
        }
        // The file at fault may be another one that the text refers to, so the start is checked
        // against the sample root alone; the next check finds the text's own path anywhere in the
        // message.
        EXPECT_THAT(message, StartsWith("[ContentLoader::loadText] " + kSamples + "/")) << path;
        EXPECT_THAT(message, HasSubstr(kSamples + "/" + path + ": ")) << path;
        EXPECT_THAT(message, Not(HasSubstr("\n"))) << path;
    };
    const std::size_t whole = sample.rfind('}') + 1;  // what follows is white space
    // Stops below whole, so even the longest cut lacks the final brace.
    for (std::size_t cut = 0; cut < whole; ++cut) check("fuzz/cut/" + std::to_string(cut) + ".json", sample.substr(0, cut));
    EXPECT_EQ(loaded, 0);  // no cut of a JSON object is whole
    // Here the white space at the end is included. For the last byte, substr starts exactly at the
    // size, which is allowed and gives an empty string.
    for (std::size_t drop = 0; drop < sample.size(); ++drop)
        check("fuzz/drop/" + std::to_string(drop) + ".json", sample.substr(0, drop) + sample.substr(drop + 1));
    EXPECT_GT(loaded, 0);  // dropping a space changes nothing
}

// A double that rounds to a float is taken; one past the float's range is out of range, not infinity.
TEST_F(ContentTextLoadTest, FloatFieldsTakeWhatAFloatHolds) {
    struct Case {
        std::string number;
        bool loads;
        float speed;
    };
    const float largest = std::numeric_limits<float>::max();
    // The largest float is about 3.40282347e38, and the midpoint to the next step about
    // 3.40282357e38. So 3.40282356e38 still rounds down to the largest float, while 3.4028236e38
    // lies past the midpoint and is refused. 1e-60 is far below the smallest float above zero and
    // becomes 0. The speed given with a refused number is not read.
    const std::vector<Case> cases{
        {"3.4028235e38", true, largest},    {"-3.4028235e38", true, -largest}, {"3.40282356e38", true, largest},
        {"1e-60", true, 0.0f},              {"3.4028236e38", false, 0.0f},     {"-1e300", false, 0.0f},
    };
    int index = 0;
    for (const Case& c : cases) {
        std::string path = "fuzz/Float" + std::to_string(index++) + ".json";
        // A callable, because ThrowsMessage has to run the load itself. It is called once per
        // case, either there or further down, since a second call would meet a path already read.
        auto load = [&] {
            return content.loadText(path, R"({"kind": "template", "object": {"components": [{"type": "Mover", "fields": {"_speed": )" +
                                              c.number + "}}]}}");
        };
        if (!c.loads) {
            // Compares only the first two characters, "3." or "-1", so the test does not depend on
            // how the message prints the remaining digits.
            EXPECT_THAT(load, ::testing::ThrowsMessage<ContentError>(
                                  HasSubstr("component 'Mover', field '_speed': " + c.number.substr(0, 2))))
                << c.number;
            continue;
        }
        GameObject* root = load().templateRoot;
        ASSERT_NE(root, nullptr) << c.number;
        // Exact equality is intended, since the expected value is the rounded float itself.
        EXPECT_EQ(root->getComponent<content_test::Mover>()->speed(), c.speed) << c.number;
    }
}
