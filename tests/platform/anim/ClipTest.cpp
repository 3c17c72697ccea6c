/*
 * Checks clip data without a frame loop: what Parse and LoadFile refuse and how they say so, how
 * keys are read and sampled, and how Apply writes sampled values to objects. Malformed documents
 * and sample points are table rows, while the other tests build a clip or file and inspect it.
 * ClipOf serves documents that must parse; Parse is called directly where it must fail, so that
 * the error text can be read.
 */
#include <filesystem>
#include <fstream>

#include "AnimTestKit.h"
#include "platform/anim/AnimationProperties.h"
#include "platform/core/Assets.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace {

// Keys are passed through unchecked, so a case can hand over malformed ones. An empty path means
// the object Apply is given.
json Track(const std::string& property, json keys, const std::string& interp = "linear", const std::string& path = "") {
    return {{"path", path}, {"property", property}, {"interpolation", interp}, {"keys", keys}};
}

// One document that must be refused, with a fragment of the error it must give. GoogleTest finds
// PrintTo through the argument type and so names a failing case by its label.
struct BadClip {
    const char* what;
    json doc;
    const char* message;
    friend void PrintTo(const BadClip& c, std::ostream* os) { *os << c.what; }
};

class HostileClips : public ::testing::TestWithParam<BadClip> {};

TEST_P(HostileClips, AreRefusedWithAMessageSayingWhere) {
    const BadClip& c = GetParam();
    std::string err;
    EXPECT_EQ(AnimationClip::Parse(c.doc, "bad", &err), nullptr) << c.what;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find("animation 'bad'"), std::string::npos) << err;
}

// All keys are alike, at time 0. The case using them expects their count to be reported, not the
// repeated times.
json Keys(int n) {
    json k = json::array();
    for (int i = 0; i < n; ++i) k.push_back({{"t", 0}, {"v", 1}});
    return k;
}

// Each row breaks one rule; where a message gives a place, tracks, keys and events count from 0.
// Keys at 0.5 and then 0.2 are reported at key 1, the one that steps back. A length of 1e30 is
// finite and still refused, so the range has an upper limit, and kMaxKeys + 1 is one past the key
// limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileClips,
    ::testing::Values(
        BadClip{"not an object", json::array({1, 2}), "expected a JSON object"},
        BadClip{"no length", {{"tracks", json::array()}}, "\"length\""},
        BadClip{"negative length", {{"length", -1}}, "\"length\" must be"},
        BadClip{"endless length", {{"length", 1e30}}, "\"length\" must be"},
        BadClip{"unknown entry", {{"length", 1}, {"speed", 2}}, "unknown entry \"speed\""},
        BadClip{"tracks not an array", {{"length", 1}, {"tracks", 3}}, "\"tracks\" must be an array"},
        BadClip{"unknown property", {{"length", 1}, {"tracks", {Track("wobble", {{{"t", 0}, {"v", 1}}})}}},
                "track 0: unknown property 'wobble'"},
        BadClip{"no keys", {{"length", 1}, {"tracks", {Track("alpha", json::array())}}}, "\"keys\" must be"},
        BadClip{"keys out of order",
                {{"length", 1}, {"tracks", {Track("alpha", {{{"t", 0.5}, {"v", 1}}, {{"t", 0.2}, {"v", 0}}})}}},
                "track 0, key 1: keys must be in time order"},
        BadClip{"key after the end", {{"length", 1}, {"tracks", {Track("alpha", {{{"t", 2}, {"v", 1}}})}}},
                "time out of the clip's range"},
        BadClip{"mixed value sizes",
                {{"length", 1}, {"tracks", {Track("position", {{{"t", 0}, {"v", {1, 2}}}, {{"t", 1}, {"v", {1, 2, 3}}}})}}},
                "same number of values"},
        BadClip{"wrong size for the property", {{"length", 1}, {"tracks", {Track("rotation", {{{"t", 0}, {"v", {1, 2}}}})}}},
                "wrong number of values for 'rotation'"},
        BadClip{"active as a number", {{"length", 1}, {"tracks", {Track("active", {{{"t", 0}, {"v", 1}}})}}},
                "true or false"},
        BadClip{"bad colour", {{"length", 1}, {"tracks", {Track("color", {{{"t", 0}, {"v", "#12345G"}}})}}}, "bad colour"},
        BadClip{"key without a value", {{"length", 1}, {"tracks", {Track("alpha", {{{"t", 0}}})}}}, "key 0"},
        BadClip{"bad interpolation", {{"length", 1}, {"tracks", {Track("alpha", {{{"t", 0}, {"v", 1}}}, "bouncy")}}},
                "\"interpolation\""},
        BadClip{"too many keys", {{"length", 1}, {"tracks", {Track("alpha", Keys(AnimationClip::kMaxKeys + 1))}}},
                "too many keys"},
        BadClip{"event without a handler", {{"length", 1}, {"events", {{{"t", 0.5}}}}}, "event 0"},
        BadClip{"event after the end", {{"length", 1}, {"events", {{{"t", 1.5}, {"handler", "Ping"}}}}},
                "event 0: time out of the clip's range"}));

TEST(ClipKeys, CompactKeysReadAsTheLongForm) {
    auto longForm = ClipOf({{"length", 1},
                            {"tracks", {Track("position", {{{"t", 0}, {"v", {1, 2}}}, {{"t", 1}, {"v", {3, 4}}}})}}});
    // The first key is flat, [0, 1, 2], and the second nests its values, [1, [3, 4]]. Neither
    // starts with a string, so the JSON library builds arrays from the braces and not objects.
    auto compact = ClipOf({{"length", 1}, {"tracks", {Track("position", {{0, 1, 2}, {1, {3, 4}}})}}});
    ASSERT_TRUE(longForm && compact);
    ASSERT_EQ(compact->tracks[0].keys.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(compact->tracks[0].keys[i].time, longForm->tracks[0].keys[i].time);
        EXPECT_EQ(compact->tracks[0].keys[i].value, longForm->tracks[0].keys[i].value);
    }
    EXPECT_EQ(compact->tracks[0].components, 2);
    std::string err;
    EXPECT_EQ(AnimationClip::Parse({{"length", 1}, {"tracks", {Track("alpha", {json::array({0.5})})}}}, "bad", &err),
              nullptr);
    EXPECT_NE(err.find("key 0"), std::string::npos) << err;
}

TEST(ClipFiles, UnreadableOversizedAndEscapingFilesAreRefused) {
    Log::SetEcho(false);
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("gt_anim_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "animations");
    std::string err;
    EXPECT_EQ(AnimationClip::LoadFile((dir / "animations/missing.json").string(), &err), nullptr);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    std::ofstream(dir / "animations/broken.json") << "{\"length\": 1,";
    EXPECT_EQ(AnimationClip::LoadFile((dir / "animations/broken.json").string(), &err), nullptr);
    EXPECT_NE(err.find("not valid JSON"), std::string::npos) << err;
    {
        // The inner scope closes the stream, so all bytes are written before LoadFile reads the
        // file. The error must be about size, although blanks alone are not valid JSON either.
        std::ofstream big(dir / "animations/big.json");
        big << std::string(AnimationClip::kMaxFileBytes + 1, ' ');
    }
    EXPECT_EQ(AnimationClip::LoadFile((dir / "animations/big.json").string(), &err), nullptr);
    EXPECT_NE(err.find("larger than"), std::string::npos) << err;

    std::ofstream(dir / "animations/Wave.json") << R"({"length": 2, "loop": true})";
    // Assets::Load takes paths relative to the content root, unlike LoadFile, which is given the
    // full path. Root and loader are therefore set before the load.
    AnimationClip::SetContentRoot(dir.string());
    AnimationClip::RegisterLoader();
    Assets::ClearCache();
    auto wave = Assets::Load<AnimationClip>("animations/Wave.json", &err);
    ASSERT_TRUE(wave) << err;
    EXPECT_EQ(wave->name, "Wave");  // the file stem when the file names none
    EXPECT_TRUE(wave->loop);
    // The path climbs out of the content folder. The expected text shows it is refused for its
    // form and not because no file was found.
    EXPECT_EQ(Assets::Load<AnimationClip>("../animations/Wave.json", &err), nullptr);
    EXPECT_NE(err.find("relative to the content folder"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

struct SampleCase {
    const char* interpolation;
    float t;
    float value;
    friend void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.interpolation << " at " << c.t; }
};

class Sampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(Sampling, KeysInterpolateAsTheTrackSays) {
    const SampleCase& c = GetParam();
    // The keys sit at 0.5 and 1.5 s in a 2 s clip, which leaves half a second on each side for the
    // held values. Between them the fraction is u = t - 0.5.
    auto clip = ClipOf({{"length", 2},
                        {"tracks", {Track("alpha", {{{"t", 0.5}, {"v", 0}}, {{"t", 1.5}, {"v", 1}}}, c.interpolation)}}});
    EXPECT_NEAR(clip->tracks[0].Sample(c.t).x, c.value, 1e-5f) << c.interpolation << " at " << c.t;
}

// The smooth rows follow 3u^2 - 2u^3: at 0.75 s u is 0.25, giving 0.1875 - 0.03125 = 0.15625. A
// step track keeps the old value right up to the next key, so 1.49 s reads 0 and 1.5 s reads 1.
INSTANTIATE_TEST_SUITE_P(Cases, Sampling,
                         ::testing::Values(SampleCase{"linear", 0.0f, 0.0f},   // before the first key: held
                                           SampleCase{"linear", 0.75f, 0.25f}, SampleCase{"linear", 1.5f, 1.0f},
                                           SampleCase{"linear", 2.0f, 1.0f},  // after the last key: held
                                           SampleCase{"smooth", 0.75f, 0.15625f}, SampleCase{"smooth", 1.0f, 0.5f},
                                           SampleCase{"smooth", 1.25f, 0.84375f}, SampleCase{"step", 1.49f, 0.0f},
                                           SampleCase{"step", 1.5f, 1.0f}));

class Apply : public AnimTest {};

TEST_F(Apply, EachPropertyReachesItsTarget) {
    float fov = 0;
    // Registered before the clip is parsed, because Parse refuses property names it does not know.
    AnimationProperties::Register("fov", [&fov](SceneObject&, float v) { fov = v; });
    scene.LoadJson(
        {{"objects",
          json::array({{{"name", "Root"},
                        {"children",
                         json::array({{{"name", "Panel"},
                                       {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Image"}}})},
                                       {"children", json::array({{{"name", "Title"},
                                                                  {"active", false},
                                                                  {"components", json::array({{{"type", "TextLabel"}}})}}})}},
                                      {{"name", "Ball"}}})}}})}},
        "apply.json");
    // Paths are relative to Root, with a slash for each level down and empty for Root itself.
    // Position takes two values on the UI panel and three on the plain Ball.
    auto clip = ClipOf({{"length", 1},
                        {"tracks",
                         {Track("position", {{{"t", 0}, {"v", {0, -100}}}, {{"t", 1}, {"v", {0, 100}}}}, "linear", "Panel"),
                          Track("position", {{{"t", 0}, {"v", {1, 2, 3}}}, {{"t", 1}, {"v", {3, 2, 1}}}}, "linear", "Ball"),
                          Track("scale", {{{"t", 0}, {"v", 0}}, {{"t", 1}, {"v", 2}}}, "linear", "Ball"),
                          Track("rotation", {{{"t", 0}, {"v", 0}}, {{"t", 1}, {"v", 180}}}, "linear", "Panel"),
                          Track("color", {{{"t", 0}, {"v", "#FF0000"}}, {{"t", 1}, {"v", "#0000FF"}}}, "linear", "Panel"),
                          Track("alpha", {{{"t", 0}, {"v", 0}}, {{"t", 1}, {"v", 1}}}, "linear", "Panel/Title"),
                          Track("active", {{{"t", 0}, {"v", false}}, {{"t", 0.5}, {"v", true}}}, "linear", "Panel/Title"),
                          Track("fov", {{{"t", 0}, {"v", 60}}, {{"t", 1}, {"v", 40}}}, "linear", "")}}});
    SceneObject* root = scene.Find("Root");
    // Halfway, a numeric track gives the mean of its two keys: panel y (-100 + 100) / 2 = 0, fov
    // (60 + 40) / 2 = 50.
    clip->Apply(*root, 0.5f);
    SceneObject* panel = scene.FindPath("Root/Panel");
    EXPECT_EQ(panel->GetComponent<RectTransform>()->AnchoredPosition(), glm::vec2(0, 0));
    EXPECT_EQ(panel->GetTransform().LocalPosition(), glm::vec3(0));  // UI moves by its anchored position
    SceneObject* ball = scene.FindPath("Root/Ball");
    EXPECT_EQ(ball->GetTransform().LocalPosition(), glm::vec3(2, 2, 2));
    EXPECT_EQ(ball->GetTransform().LocalScale(), glm::vec3(1));
    // A single rotation number is degrees about z; the tolerance covers the conversion to a
    // rotation and back.
    EXPECT_NEAR(Transform::EulerAngles(panel->GetTransform().LocalRotation()).z, 90.0f, 0.01f);
    const glm::vec4 c = panel->GetComponent<Image>()->Color();
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(c.b, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);  // a colour without alpha keeps it
    SceneObject* title = panel->GetTransform().FindChild("Title")->Owner();
    // Title began inactive, yet its path resolved. The active track switches at its key without
    // blending, so 0.5 s already reads true.
    EXPECT_TRUE(title->ActiveSelf());
    EXPECT_FLOAT_EQ(title->GetComponent<TextLabel>()->Color().a, 0.5f);
    EXPECT_FLOAT_EQ(title->GetComponent<TextLabel>()->Color().r, 1.0f);
    EXPECT_FLOAT_EQ(fov, 50.0f);
    // The result depends on the time given, so going back before the key hides Title again.
    clip->Apply(*root, 0.49f);
    EXPECT_FALSE(title->ActiveSelf());
}

TEST_F(Apply, MissingTargetsAreSkipped) {
    SceneObject* hero = Hero();
    auto clip = ClipOf({{"length", 1},
                        {"tracks",
                         {Track("scale", {{{"t", 0}, {"v", 3}}}, "linear", "Nobody/Here"),
                          Track("scale", {{{"t", 0}, {"v", 2}}}, "linear", "Arm")}}});
    // The first track leads nowhere. It must neither stop the second nor fall back to hero, whose
    // scale stays 1.
    clip->Apply(*hero, 0.0f);
    EXPECT_EQ(scene.FindPath("Hero/Arm")->GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_EQ(hero->GetTransform().LocalScale(), glm::vec3(1));
}

}  // namespace
