// Putting skins on the game ball and the shop's preview ball: mesh kind,
// atlas page and cell, the worn skin in "CurrentSkin", and owning skins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTestKit.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/io/File.h"
#include "platform/render/Mesh.h"
#include "platform/render/SceneRendering.h"
#include "platform/render/Texture.h"
#include "platform/serial/Nrbf.h"
#include "skins/BlankMaterials.h"
#include "skins/SkinDatabase.h"
#include "skins/SkinManager.h"

namespace {
using nlohmann::json;

// Tests build a small scene, put skins on one of its two balls through SkinManager, and read back
// the material, the mesh and the stored pref. Build has to run first: it marks both materials with
// values no skin would write, then loads the scene that creates the manager. UseTestCatalogue
// comes after it, because it refills the database which that scene created. The fixture and the
// manager hold the same material objects through the Assets cache, so what the manager writes is
// visible in the test directly.
const char* kPage0 = "textures/skins/SkinAtlas_0.png";
const char* kPage1 = "textures/skins/SkinAtlas_1.png";

// The scene: progress store, catalogue, the game ball, the preview ball,
// and the manager wired to both with its own blank materials.
json SkinScene(const json& atlas, bool withGameManager = false) {
    // The filter starts without a mesh, so a ball that no call has reached reads as "none" in
    // Kind.
    auto ball = [](const char* name) {
        return json{{"name", name}, {"components", json::array({{{"type", "MeshFilter"}}})}};
    };
    json objects = json::array();
    objects.push_back({{"name", "Progress"}, {"components", json::array({{{"type", "DataStream"}}})}});
    objects.push_back({{"name", "Skin Database"}, {"components", json::array({{{"type", "SkinDatabase"}}})}});
    objects.push_back({{"name", "Player"}, {"children", json::array({ball("Ball")})}});
    objects.push_back({{"name", "Shop"}, {"children", json::array({ball("Preview Ball")})}});
    // The two material paths must match those in Build, or the tests would watch materials the
    // manager doesn't write. The order of textureAtlas sets the page numbers.
    objects.push_back({{"name", "Skin Manager"},
                       {"components", json::array({{{"type", "SkinManager"},
                                                    {"ball", "Player/Ball"},
                                                    {"previewBall", "Shop/Preview Ball"},
                                                    {"playerMat", "test/ball.mat"},
                                                    {"playerPreviewMat", "test/preview.mat"},
                                                    {"textureAtlas", atlas}}})}});
    // With a GameManager the first frame puts a skin on by itself, so only the game start tests
    // ask for one.
    if (withGameManager)
        objects.push_back({{"name", "Game Manager"}, {"components", json::array({{{"type", "GameManager"}}})}});
    return {{"objects", objects}};
}

// Ids 0..31; the mesh kind alternates so every step to a neighbour changes it.
std::string TestCatalogue() {
    json skins = json::array();
    for (int id = 0; id < 32; ++id)
        skins.push_back({{"id", id},
                         {"name", "skin " + std::to_string(id)},
                         {"value", 100 * id},
                         {"texture", "skin_" + std::to_string(id)},
                         {"uv", id % 2 == 0 ? "full" : "half"}});
    return skins.dump();
}

// Atlas offsets run from 0 to 0.75, so reading 9 back proves that no offset was written.
const glm::vec2 kUntouched(9.0f, 9.0f);

class SkinManagerTest : public ::testing::Test {
protected:
    void Build(const json& atlas = json::array({kPage0, kPage1}), bool withGameManager = false) {
        // The blank loader has to be in place before the first material is loaded. The world
        // member already exists by now, so its own loaders can't replace this one afterwards.
        UseBlankMaterials();
        ball = BlankMaterial("test/ball.mat");
        preview = BlankMaterial("test/preview.mat");
        // Marks that show whether a call wrote the material at all.
        for (Material* m : {ball.get(), preview.get()}) {
            m->SetTexture(Material::kBaseMap, nullptr);
            m->SetTextureOffset(Material::kBaseMap, kUntouched);
            // A quarter on each axis: a page is a grid of 4 by 4 cells, 16 skins.
            m->SetTextureScale(Material::kBaseMap, glm::vec2(0.25f));
        }
        world.Load(SkinScene(atlas, withGameManager));
        manager = SkinManager::Instance();
        ASSERT_NE(manager, nullptr);
        // Reference copies of both spheres, which Kind compares the balls' meshes against.
        full = MeshFilter::LoadResource("FBX/Full_uv_sphere");
        half = MeshFilter::LoadResource("FBX/Half_uv_sphere");
        ASSERT_TRUE(full && half);
        ASSERT_NE(full->Data().uv0, half->Data().uv0) << "the two spheres must be told apart by their uvs";
    }
    // Swaps the real catalogue for one whose mesh kinds are known from the id, and drops the log
    // lines made so far, so that ErrorLogged reports only on the calls under test.
    void UseTestCatalogue() {
        SkinDatabase::Instance()->LoadFrom(TestCatalogue());
        Log::Clear();
    }
    // Nothing is checked for null here, so Build must have loaded the scene.
    MeshFilter& BallMesh() { return *world.GetScene().FindPath("Player/Ball")->GetComponent<MeshFilter>(); }
    MeshFilter& PreviewMesh() { return *world.GetScene().FindPath("Shop/Preview Ball")->GetComponent<MeshFilter>(); }
    // "full", "half" or "none": which sphere a ball wears.
    std::string Kind(const MeshFilter& mf) const {
        if (!mf.GetMesh()) return "none";
        // Compares uv contents and not pointers, because each skin change loads a new mesh object.
        if (mf.GetMesh()->Data().uv0 == full->Data().uv0) return "full";
        if (mf.GetMesh()->Data().uv0 == half->Data().uv0) return "half";
        return "other";
    }
    // The tests compare textures by pointer, which works because Assets returns the cached object
    // for a path already loaded.
    static std::shared_ptr<Texture> Page(const char* path) { return Assets::Load<Texture>(path); }
    static bool ErrorLogged() {
        for (const LogLine& l : Log::Lines())
            if (l.level == LogLevel::Error) return true;
        return false;
    }

    GameWorld world;
    SkinManager* manager = nullptr;
    std::shared_ptr<Material> ball, preview;
    std::shared_ptr<Mesh> full, half;
};

struct Cell {
    int id;
    int page;
    glm::vec2 offset;
};
// The page is id / 16 and the cell is id % 16, counted in rows of four from y 0.75 downwards. Id 5
// is column 1, row 1, giving x 0.25 and y 0.75 - 0.25 = 0.5. Id 17 is cell 1 of page 1: column 1,
// row 0, giving (0.25, 0.75). Ids 15 and 16 lie on either side of the page border.
const std::vector<Cell> kCells = {
    {0, 0, {0.0f, 0.75f}},   {5, 0, {0.25f, 0.5f}}, {15, 0, {0.75f, 0.0f}},
    {16, 1, {0.0f, 0.75f}},  {17, 1, {0.25f, 0.75f}}, {31, 1, {0.75f, 0.0f}},
};

TEST(SkinAtlas, IdSelectsPageAndCell) {
    for (const Cell& c : kCells) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        EXPECT_EQ(SkinManager::AtlasPage(c.id), c.page);
        // Exact comparison is fine for these floats, as multiples of a quarter have no rounding
        // error.
        EXPECT_EQ(SkinManager::AtlasOffset(c.id), c.offset);
    }
}

TEST_F(SkinManagerTest, ChangeSkinWritesPageOffsetMeshAndCurrentSkin) {
    Build();
    UseTestCatalogue();
    // All cells go onto the same ball in turn, so each step must also overwrite what the skin
    // before it left.
    for (const Cell& c : kCells) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        manager->ChangeSkin(c.id);
        EXPECT_EQ(ball->GetTexture(Material::kBaseMap), Page(c.page == 0 ? kPage0 : kPage1));
        EXPECT_EQ(ball->GetTextureOffset(Material::kBaseMap), c.offset);
        EXPECT_EQ(ball->GetTextureScale(Material::kBaseMap), glm::vec2(0.25f)) << "tiling is content, never written";
        EXPECT_EQ(Kind(BallMesh()), c.id % 2 == 0 ? "full" : "half");
        EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), c.id);
    }
    EXPECT_FALSE(ErrorLogged());
    // The preview ball was never involved.
    EXPECT_EQ(preview->GetTextureOffset(Material::kBaseMap), kUntouched);
    EXPECT_EQ(Kind(PreviewMesh()), "none");
}

TEST_F(SkinManagerTest, Pages15And16AreDifferentPages) {
    Build();
    UseTestCatalogue();
    // 15 and 16 are skin ids: the last cell of page 0 and the first cell of page 1.
    manager->ChangeSkin(15);
    const auto page15 = ball->GetTexture(Material::kBaseMap);
    manager->ChangeSkin(16);
    EXPECT_NE(ball->GetTexture(Material::kBaseMap), page15);
    // If both paths gave one texture object, the pointer comparisons in the other tests couldn't
    // tell the pages apart.
    ASSERT_NE(Page(kPage0), Page(kPage1));
}

struct UvCase {
    const char* name;
    std::string uv;
    const char* kind;
};
void PrintTo(const UvCase& c, std::ostream* os) { *os << '"' << c.uv << "\" -> " << c.kind; }
// The uv text decides the mesh: an exact "full" gives the full sphere, and anything else, even an
// empty text, falls back to the half sphere without an error.
class MeshKind : public SkinManagerTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(MeshKind, OnlyExactlyFullSelectsTheFullSphere) {
    Build();
    // A catalogue of one skin with id 0, so the uv text is the only thing that varies between
    // cases.
    const json one = json::array({{{"id", 0}, {"name", "x"}, {"value", 0}, {"texture", "t"}, {"uv", GetParam().uv}}});
    SkinDatabase::Instance()->LoadFrom(one.dump());
    manager->ChangeSkin(0);
    EXPECT_EQ(Kind(BallMesh()), GetParam().kind);
    // The preview ball has to follow the same rule as the game ball.
    manager->ChangeSkinPreview(0);
    EXPECT_EQ(Kind(PreviewMesh()), GetParam().kind);
}
INSTANTIATE_TEST_SUITE_P(SkinManager, MeshKind,
                         ::testing::Values(UvCase{"full", "full", "full"}, UvCase{"capital", "Full", "half"},
                                           UvCase{"trailingBlank", "full ", "half"}, UvCase{"upper", "FULL", "half"},
                                           UvCase{"half", "half", "half"}, UvCase{"empty", "", "half"}),
                         [](const ::testing::TestParamInfo<UvCase>& i) { return std::string(i.param.name); });

TEST_F(SkinManagerTest, WearingTheWornSkinAgainRewritesTheSameValues) {
    Build();
    UseTestCatalogue();
    manager->ChangeSkin(5);
    const auto firstMesh = BallMesh().GetMesh();
    // Disturb everything the call writes.
    ball->SetTexture(Material::kBaseMap, nullptr);
    ball->SetTextureOffset(Material::kBaseMap, kUntouched);
    BallMesh().SetMesh(nullptr);
    // Any value but 5 would do; it shows that the pref is written again too.
    Prefs::SetInt(PrefKeys::CurrentSkin, 0);
    // A shortcut for a skin that is already worn would leave the disturbed values in place and
    // fail the checks below.
    manager->ChangeSkin(5);
    EXPECT_EQ(ball->GetTexture(Material::kBaseMap), Page(kPage0));
    EXPECT_EQ(ball->GetTextureOffset(Material::kBaseMap), glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(Kind(BallMesh()), "half");
    EXPECT_NE(BallMesh().GetMesh(), firstMesh) << "the mesh is loaded again";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 5);
}

TEST_F(SkinManagerTest, PageBeyondTheAtlasStopsAfterTheMeshChange) {
    Build(json::array({kPage0}));
    UseTestCatalogue();
    // A skin that works comes first, so there are known values to keep. Skin 4 is "full" and 17 is
    // "half", which makes the mesh change visible.
    manager->ChangeSkin(4);
    ASSERT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 4);
    ASSERT_EQ(Kind(BallMesh()), "full");
    Log::Clear();
    // Skin 17 is in the catalogue but needs page 1, and this atlas has only page 0. The new mesh
    // is set before the page is looked up; texture, offset and pref come after it and so keep the
    // values of skin 4.
    manager->ChangeSkin(17);
    EXPECT_TRUE(ErrorLogged());
    EXPECT_EQ(Kind(BallMesh()), "half") << "the mesh change comes before the failing step";
    EXPECT_EQ(ball->GetTexture(Material::kBaseMap), Page(kPage0));
    EXPECT_EQ(ball->GetTextureOffset(Material::kBaseMap), SkinManager::AtlasOffset(4));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 4);
}

TEST_F(SkinManagerTest, PageBeyondTheAtlasOnTheFirstCallLeavesCurrentSkinAbsent) {
    Build(json::array({kPage0}));
    UseTestCatalogue();
    manager->ChangeSkin(17);
    EXPECT_TRUE(ErrorLogged());
    // HasKey tells a missing key from a stored 0, which is a valid skin id.
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::CurrentSkin));
    EXPECT_EQ(ball->GetTextureOffset(Material::kBaseMap), kUntouched);
}

class UnknownId : public SkinManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnknownId, LogsAnErrorAndChangesNothing) {
    Build();
    UseTestCatalogue();
    // Both balls wear skin 3 first, so an unwanted write would replace known values.
    manager->ChangeSkin(3);
    manager->ChangeSkinPreview(3);
    const auto ballMesh = BallMesh().GetMesh();
    const auto previewMesh = PreviewMesh().GetMesh();
    Log::Clear();
    manager->ChangeSkin(GetParam());
    EXPECT_TRUE(ErrorLogged());
    // Cleared between the two calls, so each has to log an error of its own.
    Log::Clear();
    manager->ChangeSkinPreview(GetParam());
    EXPECT_TRUE(ErrorLogged());
    // The same mesh object as before: an unknown id fails before the mesh step, unlike a missing
    // atlas page, which fails after it.
    EXPECT_EQ(BallMesh().GetMesh(), ballMesh);
    EXPECT_EQ(PreviewMesh().GetMesh(), previewMesh);
    for (Material* m : {ball.get(), preview.get()}) {
        EXPECT_EQ(m->GetTexture(Material::kBaseMap), Page(kPage0));
        EXPECT_EQ(m->GetTextureOffset(Material::kBaseMap), SkinManager::AtlasOffset(3));
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 3);
}
// 32 is the first id past the catalogue. -16 divides evenly by 16, so its cell would look valid
// and only its page, -1, would not.
INSTANTIATE_TEST_SUITE_P(SkinManager, UnknownId, ::testing::Values(32, -1, -16, 1000));

TEST_F(SkinManagerTest, PreviewNeverTouchesCurrentSkinOrTheGameBall) {
    Build();
    UseTestCatalogue();
    manager->ChangeSkinPreview(17);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::CurrentSkin));
    EXPECT_EQ(preview->GetTexture(Material::kBaseMap), Page(kPage1));
    EXPECT_EQ(preview->GetTextureOffset(Material::kBaseMap), glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(Kind(PreviewMesh()), "half");
    EXPECT_EQ(Kind(BallMesh()), "none");
    EXPECT_EQ(ball->GetTextureOffset(Material::kBaseMap), kUntouched);
    EXPECT_EQ(ball->GetTexture(Material::kBaseMap), nullptr);

    // Now with a worn skin in place: the later preview of 5 must leave the pref, mesh and offset
    // of skin 2 alone.
    manager->ChangeSkin(2);
    manager->ChangeSkinPreview(5);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 2);
    EXPECT_EQ(Kind(BallMesh()), "full");
    EXPECT_EQ(ball->GetTextureOffset(Material::kBaseMap), SkinManager::AtlasOffset(2));
}

TEST_F(SkinManagerTest, UnlockingAnOwnedSkinAddsASecondCopyAndSaves) {
    Build();
    DataStream* ds = DataStream::Instance();
    ASSERT_NE(ds, nullptr);
    // A fresh progress store owns skin 0 from the start, so unlocking 0 below is a true duplicate.
    ASSERT_EQ(ds->unlockedSkins.Items(), std::vector<int32_t>{0});
    manager->UnlockSkin(0);
    manager->UnlockSkin(9);
    // UnlockSkin appends without looking for the id first, so a caller that wants no duplicates
    // has to check ownership itself.
    EXPECT_EQ(ds->unlockedSkins.Items(), (std::vector<int32_t>{0, 0, 9}));
    // Saved at once: the file holds both copies before anything else runs.
    auto bytes = File::ReadBytes(world.SavePath("UnlockedSkins.save"));
    ASSERT_TRUE(bytes.has_value());
    // Reads the saved bytes back instead of asking the DataStream, whose list in memory would look
    // right even if nothing had been saved.
    const NrbfValue v = ReadNrbf(*bytes);
    ASSERT_NE(v.IntList(), nullptr);
    EXPECT_EQ(v.IntList()->Items(), (std::vector<int32_t>{0, 0, 9}));
    EXPECT_EQ(v.IntList()->Version(), 3);
    EXPECT_FALSE(ErrorLogged());
}

TEST_F(SkinManagerTest, GameStartWithoutAStoredSkinWearsSkinZero) {
    Build(json::array({kPage0, kPage1}), true);
    // Loading the scene must not write the key; the first frame does that.
    ASSERT_FALSE(Prefs::HasKey(PrefKeys::CurrentSkin));
    world.Frames(1);
    EXPECT_TRUE(Prefs::HasKey(PrefKeys::CurrentSkin));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 0);
    // This test keeps the real catalogue, so the expected sphere is taken from its entry for skin
    // 0 instead of being fixed here.
    const SkinDatabase::Skin* zero = SkinDatabase::Instance()->FetchSkinByID(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(Kind(BallMesh()), zero->UV() == "full" ? "full" : "half");
    EXPECT_EQ(ball->GetTexture(Material::kBaseMap), Page(kPage0));
    EXPECT_EQ(ball->GetTextureOffset(Material::kBaseMap), glm::vec2(0.0f, 0.75f));
}

TEST_F(SkinManagerTest, GameStartWearsTheStoredSkin) {
    // Set before Build, so the pref is already there when the game starts. Skin 17 differs from
    // the default skin 0 in both page and cell, so a start that ignored the pref would show.
    Prefs::SetInt(PrefKeys::CurrentSkin, 17);
    Build(json::array({kPage0, kPage1}), true);
    world.Frames(1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 17);
    EXPECT_EQ(ball->GetTexture(Material::kBaseMap), Page(kPage1));
    EXPECT_EQ(ball->GetTextureOffset(Material::kBaseMap), glm::vec2(0.25f, 0.75f));
}
}  // namespace
