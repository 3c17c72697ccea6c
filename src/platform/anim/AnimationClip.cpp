/*
 * Turns clip JSON into checked lists of tracks and events, and poses scene objects from them at a
 * given time. LoadFile limits the size, reads the file and hands the document to Parse, which
 * returns a whole clip or null. Sample and Apply lean on what Parse has established: keys in time
 * order and at least one per track, times within the clip, a value count that fits the property.
 * Apply finds a track's target, samples the track and writes the result to the object; firing the
 * clip's events is left to the caller. The content folder is process-wide state that the
 * registered loader reads on each load, so set it before loading from anywhere but the default.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/anim/AnimationProperties.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/core/ContentJson.h"

using json = nlohmann::json;

namespace {

// A function-local static is built on first use, so the folder is ready even for a call made while
// other globals are still being initialised. SetContentRoot assigns through the returned
// reference.
std::string& Root() {
    static std::string r = "content";
    return r;
}

// Reading stops at the first fault; the message says where it was.
struct Reader {
    // The name shown in messages: the fallback name at first, then the document's own once Parse
    // has accepted it.
    std::string clip;
    // Borrowed from the caller and may be null; a fault still clears ok then, but no text is
    // written.
    std::string* error;
    bool ok = true;

    // The result is false in every case, so a check can return it directly. Parse writes "return
    // r.Fail(...), nullptr", where the comma operator records the message and then yields null.
    // Once ok is false later messages are dropped, so the first fault is the one reported.
    bool Fail(const std::string& where, const std::string& what) {
        if (ok && error) *error = "animation '" + clip + "'" + (where.empty() ? "" : ", " + where) + ": " + what;
        ok = false;
        return false;
    }

    bool Time(const json& j, const std::string& where, float length, float& out) {
        if (!j.is_number()) return Fail(where, "\"t\" must be a number");
        const double t = j.get<double>();
        // The length was narrowed to float while t is still a double, so a key placed exactly at
        // the end can seem to lie past it: a length of 0.7 is stored as about 0.69999999, just
        // below a t of 0.7. The tolerance accepts such a key, and the min below pulls it back, so
        // no stored time exceeds the length.
        if (!std::isfinite(t) || t < 0 || t > length + 1e-4) return Fail(where, "time out of the clip's range");
        out = static_cast<float>(std::min<double>(t, length));
        return true;
    }

    // A number, a bool, "#RRGGBB[AA]" or an array of one to four numbers.
    bool Value(const json& j, const std::string& where, glm::vec4& out, int& count) {
        // Components the JSON leaves out keep these defaults.
        out = glm::vec4(0, 0, 0, 1);
        if (j.is_boolean()) {
            out.x = j.get<bool>() ? 1.0f : 0.0f;
            count = 1;
            return true;
        }
        if (j.is_number()) {
            const double v = j.get<double>();
            if (!std::isfinite(v)) return Fail(where, "value must be finite");
            out.x = static_cast<float>(v);
            count = 1;
            return true;
        }
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Fail(where, "colour must be #RRGGBB or #RRGGBBAA");
            // Steps over the digit pairs: i = 1, 3, 5, 7 fills components 0, 1, 2, 3. "#FF8000"
            // gives 1.0, 128/255 (about 0.502) and 0.
            for (size_t i = 1; i < s.size(); i += 2) {
                const std::string byte = s.substr(i, 2);
                // Both digits are checked first because stoi throws on text with no number in it
                // and quietly stops at the first bad character otherwise. The casts matter:
                // isxdigit is undefined for a negative char.
                if (!std::isxdigit(static_cast<unsigned char>(byte[0])) ||
                    !std::isxdigit(static_cast<unsigned char>(byte[1])))
                    return Fail(where, "bad colour '" + s + "'");
                out[static_cast<int>((i - 1) / 2)] = static_cast<float>(std::stoi(byte, nullptr, 16)) / 255.0f;
            }
            // Six digits count as four values too, with alpha left at 1. So "#RRGGBB" makes the
            // target opaque, while an array of three numbers keeps the target's own alpha (see
            // Apply).
            count = 4;
            return true;
        }
        if (j.is_array()) {
            if (j.empty() || j.size() > 4) return Fail(where, "value must have one to four numbers");
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number() || !std::isfinite(j[i].get<double>()))
                    return Fail(where, "value must hold finite numbers");
                out[static_cast<int>(i)] = j[i].get<float>();
            }
            count = static_cast<int>(j.size());
            return true;
        }
        return Fail(where, "value must be a number, a bool, a colour or an array of numbers");
    }
};

// Leaves p untouched when the name is not built in; Parse then tries the registered properties.
// Float is missing from the table because it is reached only by that second route.
bool PropertyOf(const std::string& s, AnimationClip::Property& p) {
    using P = AnimationClip::Property;
    static const std::pair<const char*, P> names[] = {
        {"position", P::Position}, {"scale", P::Scale}, {"rotation", P::Rotation}, {"color", P::Color},
        {"colour", P::Color},      {"alpha", P::Alpha}, {"active", P::Active}};
    for (const auto& [n, v] : names)
        if (s == n) {
            p = v;
            return true;
        }
    return false;
}

// The counts Apply can tell apart. Two numbers for position or scale keep the target's z, one for
// scale covers all axes, one for rotation turns about z, and three for colour keep the alpha. A
// count added here needs a matching branch in Apply.
bool CountFits(AnimationClip::Property p, int n) {
    using P = AnimationClip::Property;
    switch (p) {
        case P::Position: return n == 2 || n == 3;
        case P::Scale: return n >= 1 && n <= 3;
        case P::Rotation: return n == 1 || n == 3;
        case P::Color: return n == 3 || n == 4;
        case P::Alpha:
        case P::Active:
        case P::Float: return n == 1;
    }
    return false;
}

}  // namespace

// The order of the steps matters: the length is settled before tracks and events because their
// times are checked against it, and the name comes early so later messages carry it. The clip is
// handed out only at the end, so a caller never sees a half-filled one.
std::shared_ptr<AnimationClip> AnimationClip::Parse(const json& doc, const std::string& fallbackName,
                                                    std::string* error) {
    Reader r{fallbackName, error};
    auto clip = std::make_shared<AnimationClip>();
    clip->name = fallbackName;
    if (!doc.is_object()) return r.Fail("", "expected a JSON object"), nullptr;
    // Entries not listed here are refused, so a misspelt "lenght" is reported instead of ignored.
    // A new top-level entry has to be added to this list as well as read below.
    static const char* known[] = {"name", "length", "loop", "tracks", "events", "reducedMotion"};
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }) ==
            std::end(known))
            return r.Fail("", "unknown entry \"" + it.key() + "\""), nullptr;
    if (doc.contains("name")) {
        if (!doc["name"].is_string() || doc["name"].get<std::string>().empty() ||
            doc["name"].get<std::string>().size() > 256)
            return r.Fail("", "\"name\" must be a non-empty string"), nullptr;
        clip->name = r.clip = doc["name"].get<std::string>();
    }
    if (doc.contains("loop")) {
        if (!doc["loop"].is_boolean()) return r.Fail("", "\"loop\" must be true or false"), nullptr;
        clip->loop = doc["loop"].get<bool>();
    }
    if (!doc.contains("length") || !doc["length"].is_number())
        return r.Fail("", "\"length\" (seconds) is required"), nullptr;
    // Tested as a double, before narrowing. Zero is allowed and describes a single pose, with
    // every key at time 0.
    const double len = doc["length"].get<double>();
    if (!std::isfinite(len) || len < 0 || len > kMaxLength)
        return r.Fail("", "\"length\" must be between 0 and " + std::to_string(static_cast<int>(kMaxLength))), nullptr;
    clip->length = static_cast<float>(len);

    // Stands in for a missing array. The document is const, and operator[] on a const object must
    // not be given an absent key. It is a named local so that the references below stay valid for
    // the whole function.
    const json empty = json::array();
    const json& tracks = doc.contains("tracks") ? doc["tracks"] : empty;
    if (!tracks.is_array()) return r.Fail("", "\"tracks\" must be an array"), nullptr;
    if (tracks.size() > kMaxTracks) return r.Fail("", "too many tracks"), nullptr;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const json& tj = tracks[i];
        const std::string where = "track " + std::to_string(i);
        if (!tj.is_object()) return r.Fail(where, "expected an object"), nullptr;
        Track track;
        if (tj.contains("path")) {
            if (!tj["path"].is_string() || tj["path"].get<std::string>().size() > 1024)
                return r.Fail(where, "\"path\" must be a string"), nullptr;
            track.path = tj["path"].get<std::string>();
        }
        if (!tj.contains("property") || !tj["property"].is_string())
            return r.Fail(where, "\"property\" is required"), nullptr;
        const std::string prop = tj["property"].get<std::string>();
        // Built-in names are tried first, so a registered property of the same name would not be
        // reached. Registered ones are looked up while parsing, so a property must be registered
        // before any clip that uses it is loaded.
        if (!PropertyOf(prop, track.property)) {
            if (!AnimationProperties::Find(prop))
                return r.Fail(where, "unknown property '" + prop +
                                         "' (position, scale, rotation, color, alpha, active or a registered one)"),
                       nullptr;
            track.property = Property::Float;
            track.floatName = prop;
        }
        // When both spellings are present "interpolation" wins. A value that is not a string ends
        // in the error branch, like an unknown word.
        if (tj.contains("interpolation") || tj.contains("interp")) {
            const json& ij = tj.contains("interpolation") ? tj["interpolation"] : tj["interp"];
            const std::string s = ij.is_string() ? ij.get<std::string>() : "";
            if (s == "linear")
                track.interpolation = Interpolation::Linear;
            else if (s == "smooth")
                track.interpolation = Interpolation::Smooth;
            else if (s == "step")
                track.interpolation = Interpolation::Step;
            else
                return r.Fail(where, "\"interpolation\" must be linear, smooth or step"), nullptr;
        }
        // An on/off flag has nothing in between.
        if (track.property == Property::Active) track.interpolation = Interpolation::Step;
        if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
            return r.Fail(where, "\"keys\" must be a non-empty array"), nullptr;
        const json& keys = tj["keys"];
        if (keys.size() > kMaxKeys) return r.Fail(where, "too many keys"), nullptr;
        track.keys.reserve(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string kw = where + ", key " + std::to_string(k);
            // Keys are {"t": seconds, "v": value}, or compactly [seconds, value...].
            json compact;
            // Rewrites the short form into the long one so that a single path checks both: [0.5,
            // 1, 2] becomes {"t": 0.5, "v": [1, 2]}. With just two entries the value is taken as
            // it is, not wrapped in an array, because Value reads bools and colour strings only
            // when they stand alone.
            if (keys[k].is_array() && keys[k].size() >= 2) {
                json v = keys[k].size() == 2 ? keys[k][1] : json(std::vector<json>(keys[k].begin() + 1, keys[k].end()));
                compact = {{"t", keys[k][0]}, {"v", v}};
            }
            // Still null for the long form, and for an array too short to hold a time and a value;
            // the latter then fails the object check below.
            const json& kj = compact.is_null() ? keys[k] : compact;
            if (!kj.is_object() || !kj.contains("t") || !kj.contains("v"))
                return r.Fail(kw, "expected {\"t\": seconds, \"v\": value} or [seconds, value...]"), nullptr;
            Key key;
            int count = 0;
            if (!r.Time(kj["t"], kw, clip->length, key.time)) return nullptr;
            if (!r.Value(kj["v"], kw, key.value, count)) return nullptr;
            // Value has already turned true into 1, so a plain number would pass the count check;
            // the JSON itself has to be asked.
            if (track.property == Property::Active && !kj["v"].is_boolean())
                return r.Fail(kw, "\"active\" keys take true or false"), nullptr;
            if (!CountFits(track.property, count))
                return r.Fail(kw, "wrong number of values for '" + prop + "'"), nullptr;
            // The first key fixes the count for the track. Apply reads components once per track,
            // not per key, so mixed counts would make it use defaults as if they were data.
            if (k == 0)
                track.components = count;
            else if (count != track.components)
                return r.Fail(kw, "every key of a track needs the same number of values"), nullptr;
            // Equal times are allowed and make a jump inside a track: with keys at 1, 2, 2 and 3
            // seconds, Sample heads for the first key at 2 and from 2 onwards starts from the
            // second.
            if (!track.keys.empty() && key.time < track.keys.back().time)
                return r.Fail(kw, "keys must be in time order"), nullptr;
            track.keys.push_back(key);
        }
        clip->tracks.push_back(std::move(track));
    }

    const json& events = doc.contains("events") ? doc["events"] : empty;
    if (!events.is_array()) return r.Fail("", "\"events\" must be an array"), nullptr;
    if (events.size() > kMaxEvents) return r.Fail("", "too many events"), nullptr;
    for (size_t i = 0; i < events.size(); ++i) {
        const json& ej = events[i];
        const std::string where = "event " + std::to_string(i);
        if (!ej.is_object() || !ej.contains("t") || !ej.contains("handler") || !ej["handler"].is_string() ||
            ej["handler"].get<std::string>().empty())
            return r.Fail(where, "expected {\"t\": seconds, \"handler\": name[, \"arg\": value]}"), nullptr;
        ClipEvent ev;
        if (!r.Time(ej["t"], where, clip->length, ev.time)) return nullptr;
        ev.handler = ej["handler"].get<std::string>();
        if (ej.contains("arg")) ev.arg = ej["arg"];
        clip->events.push_back(std::move(ev));
    }
    // Unlike keys, events may be written in any order. The stable sort keeps events that share a
    // time in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });

    // The clip as played for a player who asked for less motion: its own
    // tracks, and the full clip's length, looping and events unless it says.
    if (doc.contains("reducedMotion")) {
        const json& rj = doc["reducedMotion"];
        if (!rj.is_object()) return r.Fail("reducedMotion", "expected an object with \"tracks\""), nullptr;
        // Lays the reduced entries over a copy of the document and parses the result as a clip of
        // its own; whatever is left out is inherited. Erasing "reducedMotion" first ends the
        // recursion after one level. Inherited times are checked against the new length: an event
        // at 1.5 s with a reduced length of 1 fails unless the reduced part brings its own events.
        json full = doc;
        full.erase("reducedMotion");
        for (auto it = rj.begin(); it != rj.end(); ++it) {
            if (it.key() == "reducedMotion" || it.key() == "name")
                return r.Fail("reducedMotion", "unknown entry \"" + it.key() + "\""), nullptr;
            full[it.key()] = it.value();
        }
        // Collected separately so the note about where it happened can be added, and because the
        // caller's error may be null.
        std::string why;
        clip->reduced = Parse(full, clip->name, &why);
        if (!clip->reduced) {
            if (error) *error = why + " (in its \"reducedMotion\")";
            return nullptr;
        }
    }
    return clip;
}

// The file's stem serves as the fallback name, so "animations/coin.json" without a "name" entry
// becomes "coin".
std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& file, std::string* error) {
    auto fail = [&](const std::string& what) -> std::shared_ptr<AnimationClip> {
        if (error) *error = "animation file '" + file + "': " + what;
        return nullptr;
    };
    std::error_code ec;
    // Asked before opening, so an oversized file is turned away without being read into memory.
    // The error_code overload reports a missing file as a message instead of throwing.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot read it (" + ec.message() + ")");
    if (size > kMaxFileBytes) return fail("larger than " + std::to_string(kMaxFileBytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open it");
    std::ostringstream text;
    text << in.rdbuf();
    json doc;
    try {
        doc = ContentJson::Parse(text.str());
    } catch (const json::exception& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    }
    return Parse(doc, std::filesystem::path(file).stem().string(), error);
}

void AnimationClip::SetContentRoot(const std::string& dir) { Root() = dir; }
const std::string& AnimationClip::ContentRoot() { return Root(); }

// The lambda calls Root() when it loads, not when it is registered, so a later SetContentRoot
// applies to later loads.
void AnimationClip::RegisterLoader() {
    Assets::RegisterLoader<AnimationClip>([](const std::string& path, std::string* error) {
        const std::filesystem::path p(path);
        // Content names files below the content folder, nothing else.
        bool escapes = p.is_absolute() || path.empty();
        // Compares whole path parts: "a/../b.json" is refused even though it would end up inside
        // the folder, while "a..b.json" passes.
        for (const auto& part : p)
            if (part == "..") escapes = true;
        if (escapes) {
            if (error) *error = "animation path '" + path + "' must be relative to the content folder";
            // Spelled out as a typed null because a lambda's return statements must all deduce the
            // same type, and LoadFile returns a shared_ptr.
            return std::shared_ptr<AnimationClip>();
        }
        return LoadFile((std::filesystem::path(Root()) / p).string(), error);
    });
}

glm::vec4 AnimationClip::Track::Sample(float t) const {
    if (keys.empty()) return glm::vec4(0.0f);
    // Times outside the keys hold the first or last value. These two exits also guarantee that the
    // search below finds a key with another one before it, so both dereferences are valid.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key after t; t lies in [a, b).
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    // Step holds a's value until b's time. The second test keeps the division below from a zero or
    // negative span.
    if (interpolation == Interpolation::Step || b.time <= a.time) return a.value;
    // With keys 0 at 1 s and 10 at 3 s, t = 1.5 gives f = 0.25: linear yields 2.5, while smooth
    // bends f to 0.15625 and yields 1.5625, starting and ending gently.
    float f = (t - a.time) / (b.time - a.time);
    if (interpolation == Interpolation::Smooth) f = f * f * (3.0f - 2.0f * f);
    // Rotation keys are blended here as plain numbers, before Apply builds a rotation from them,
    // so a track can turn more than once around instead of taking the shortest way.
    return a.value + (b.value - a.value) * f;
}

SceneObject* AnimationClip::Resolve(SceneObject& root, const std::string& path) {
    Transform* t = root.GetTransform().FindPath(path);
    return t ? t->Owner() : nullptr;
}

// Tracks are applied in list order, so when two of them write the same property of one object, the
// later one wins.
void AnimationClip::Apply(SceneObject& root, float t, Targets* cache) const {
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Track& track = tracks[i];
        SceneObject* o;
        if (cache) {
            // Checked before every track: one track's change (an object
            // switched on) may run handlers that rename or move others.
            if (cache->clip != this || cache->version != Transform::HierarchyVersion()) {
                // Rebuilds the list for all tracks, index for index, so that later tracks in this
                // same call get fresh targets too. The cache does not record its root: use one
                // cache per root.
                cache->clip = this;
                cache->version = Transform::HierarchyVersion();
                cache->objects.resize(tracks.size());
                for (size_t k = 0; k < tracks.size(); ++k) cache->objects[k] = Resolve(root, tracks[k].path);
            }
            o = cache->objects[i];
        } else {
            o = Resolve(root, track.path);
        }
        if (!o || o->PendingDestroy()) continue;
        const glm::vec4 v = track.Sample(t);
        Transform& tr = o->GetTransform();
        switch (track.property) {
            case Property::Position:
                // UI objects are placed by their anchored position, and a third number has no
                // effect on them.
                if (RectTransform* rt = o->GetComponent<RectTransform>())
                    rt->AnchoredPosition(glm::vec2(v));
                else
                    tr.SetLocalPosition(glm::vec3(v.x, v.y, track.components == 3 ? v.z : tr.LocalPosition().z));
                break;
            case Property::Scale:
                if (track.components == 1)
                    tr.SetLocalScale(glm::vec3(v.x));
                else
                    tr.SetLocalScale(glm::vec3(v.x, v.y, track.components == 3 ? v.z : tr.LocalScale().z));
                break;
            case Property::Rotation:
                tr.SetLocalRotation(Transform::Euler(track.components == 1 ? glm::vec3(0, 0, v.x) : glm::vec3(v)));
                break;
            case Property::Color:
            case Property::Alpha: {
                // Starts from the component's present colour, so an alpha track leaves the colour
                // alone and a three-number colour track leaves the alpha alone. The two can run
                // side by side on one object.
                auto tint = [&](glm::vec4 c) {
                    if (track.property == Property::Alpha)
                        c.a = v.x;
                    else
                        c = glm::vec4(v.x, v.y, v.z, track.components == 4 ? v.w : c.a);
                    return c;
                };
                // An object with both components has each tinted from its own colour, not from a
                // shared one.
                if (Image* img = o->GetComponent<Image>()) img->Color(tint(img->Color()));
                if (TextLabel* l = o->GetComponent<TextLabel>()) l->Color(tint(l->Color()));
                break;
            }
            case Property::Active: {
                const bool on = v.x >= 0.5f;
                // Apply may run every frame; calling SetActive only on a change avoids repeating
                // the switch each time.
                if (o->ActiveSelf() != on) o->SetActive(on);
                break;
            }
            case Property::Float:
                // Looked up by name at each use, and skipped when nothing is registered under it.
                // Setters take one float, which is why CountFits allows a single value here.
                if (const AnimationProperties::Setter* set = AnimationProperties::Find(track.floatName)) (*set)(*o, v.x);
                break;
        }
    }
}
