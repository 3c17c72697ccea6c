#pragma once
// The catalogue of ball skins, read once from the JSON resource "Skins".
// Ids are positions: skin i is entry i.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"

class SkinDatabase final : public Component {
public:
    // The highest price a skin may have, as for a world.
    static constexpr int kMaxPrice = 1000000000;
    class Skin {
    public:
        Skin(int id, std::string name, int value, std::string texture, std::string uv)
            : id_(id), name_(std::move(name)), value_(value), texture_(std::move(texture)), uv_(std::move(uv)) {}
        int ID() const { return id_; }
        void ID(int v) { id_ = v; }
        const std::string& Name() const { return name_; }
        void Name(std::string v) { name_ = std::move(v); }
        int Value() const { return value_; }
        void Value(int v) { value_ = v; }
        const std::string& Texture() const { return texture_; }
        void Texture(std::string v) { texture_ = std::move(v); }
        const std::string& UV() const { return uv_; }
        void UV(std::string v) { uv_ = std::move(v); }

    private:
        int id_;
        std::string name_;
        int value_;
        std::string texture_;
        std::string uv_;
    };

    static void Describe(TypeInfo<SkinDatabase>& t);
    static SkinDatabase* Instance();

    const std::vector<Skin>& Skins() const { return database; }
    // The first skin with that id, or null.
    const Skin* FetchSkinByID(int id) const;

    // Builds the list from the text of the resource; errors go to the log.
    void LoadFrom(const std::string& text);

private:
    void OnCreate() override;

    static inline Ref<SkinDatabase> _instance;
    std::vector<Skin> database;
    nlohmann::json skinData;
};
