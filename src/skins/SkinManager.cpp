/*
 * Dresses the game ball or the shop's preview ball in a skin. Both go through Apply, which finds
 * the skin, sets the sphere mesh and points the material at one cell of an atlas page. ChangeSkin
 * stores the id as worn only if Apply succeeds, while ChangeSkinPreview ignores the result.
 * UnlockSkin records ownership and changes no ball.
 */
#include "platform/core/Scene.h"
#include "skins/SkinManager.h"

#include <cstdlib>

#include "common/Singleton.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/SceneRendering.h"
#include "platform/render/Texture.h"
#include "skins/SkinDatabase.h"

void SkinManager::Describe(TypeInfo<SkinManager>& t) {
    t.Order(35);
    t.Field("ball", &SkinManager::ball);
    t.Field("previewBall", &SkinManager::previewBall);
    t.Field("playerMat", &SkinManager::playerMat);
    t.Field("playerPreviewMat", &SkinManager::playerPreviewMat);
    t.Field("textureAtlas", &SkinManager::textureAtlas);
    t.Handler("WearGift", &SkinManager::WearGift);
}

SkinManager* SkinManager::Instance() { return IsLive(_instance) ? _instance.Get() : nullptr; }

void SkinManager::OnCreate() { ClaimInstance(_instance, this); }

// Rows are flipped, so the first row gets the largest vertical offset. Id 22 is cell 6, column 2,
// row 1, which gives (0.5, 0.5); id 0 gives (0, 0.75).
glm::vec2 SkinManager::AtlasOffset(int id) {
    const int cell = id % 16;
    const int column = cell % 4;
    const int row = cell / 4;
    return {column * 0.25f, static_cast<float>(std::abs(row - 3)) * 0.25f};
}

bool SkinManager::Apply(int id, SceneObject* target, Material* mat) {
    SkinDatabase* db = SkinDatabase::Instance();
    const SkinDatabase::Skin* skin = db ? db->FetchSkinByID(id) : nullptr;
    if (!skin) {
        Log::Error("SkinManager: no skin with id " + std::to_string(id));
        return false;
    }
    // Only the exact text "full" picks the full sphere; any other value gets the half one.
    const char* meshPath = skin->UV() == "full" ? "FBX/Full_uv_sphere" : "FBX/Half_uv_sphere";
    std::shared_ptr<Mesh> mesh = MeshFilter::LoadResource(meshPath);
    // A missing MeshFilter is logged but does not stop the texture from being set.
    if (MeshFilter* mf = target ? target->GetComponent<MeshFilter>() : nullptr)
        mf->SetMesh(mesh);
    else
        Log::Error("SkinManager: the ball has no MeshFilter");
    const int page = AtlasPage(id);
    // Id 35 is on page 2, so it needs at least three textures in the atlas list.
    if (page < 0 || static_cast<size_t>(page) >= textureAtlas.size()) {
        Log::Error("SkinManager: skin " + std::to_string(id) + " is on atlas page " + std::to_string(page) +
                   ", beyond the " + std::to_string(textureAtlas.size()) + " pages there are");
        return false;
    }
    if (!mat) {
        Log::Error("SkinManager: no material for the ball");
        return false;
    }
    mat->SetTexture("_BaseMap", textureAtlas[page]);
    mat->SetTextureOffset("_BaseMap", AtlasOffset(id));
    return true;
}

// Ownership is not tested here; the shop does that before it calls.
void SkinManager::ChangeSkin(int id) {
    if (Apply(id, ball.Get(), playerMat.get())) Prefs::SetInt(PrefKeys::CurrentSkin, id);
}

void SkinManager::WearGift() {
    // Skin 0 is a valid gift, so the test is against negative values.
    if (gifted_ >= 0) ChangeSkin(gifted_);
}

void SkinManager::ChangeSkinPreview(int id) { Apply(id, previewBall.Get(), playerPreviewMat.get()); }

void SkinManager::UnlockSkin(int id) {
    DataStream* ds = DataStream::Instance();
    if (!ds) {
        Log::Error("SkinManager: no progress store to record skin " + std::to_string(id));
        return;
    }
    // No coins move here, so the skins are saved on their own.
    ds->unlockedSkins.Add(id);
    ds->SaveSkins();
}
