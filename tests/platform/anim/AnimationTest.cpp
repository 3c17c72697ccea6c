/*
 * Checks clip playback by building clips from JSON, starting them on an Animation component and
 * stepping the scene in fixed frames of 1/16 s. After the frames, the tests read back the outcome:
 * the animated object's local scale, the event lines its EventLog wrote, the clip's time and
 * playing state, or errors in the log. A clip has to be added before it is given a layer or
 * played, and events arrive only while frames run. Parsing of the reduced-motion form is checked
 * without a scene, and the last test loads its clips from files on disk.
 */
#include "AnimTestKit.h"

namespace {

// Builds a track with two keys, at 0 and at `length`, whose values are blended linearly: 1 to 3
// over 1 s reads 2 at 0.5 s. Equal ends give a constant pose, which is handy when only the choice
// of target matters. `length` must not exceed the clip's own length, or parsing rejects the key.
json ScaleTrack(float from, float to, float length) {
    return {{"property", "scale"}, {"keys", {{{"t", 0}, {"v", from}}, {{"t", length}, {"v", to}}}}};
}

float ScaleX(Scene& s) { return s.Find("Hero")->GetTransform().LocalScale().x; }

// The base SetUp has to run first, because it registers the component types that Hero() names in
// its scene JSON. The returned pointer is dropped, since Anim(), Seen() and ScaleX() look the
// object up by name on each call.
class Playing : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        Hero();
    }
};

TEST_F(Playing, FinishedClipHoldsItsLastFrameAndStops) {
    Anim()->AddClip(ClipOf({{"name", "Grow"}, {"length", 1}, {"tracks", {ScaleTrack(1, 3, 1)}}}));
    Anim()->Play("Grow");
    EXPECT_TRUE(Anim()->IsPlaying("Grow"));
    Run(0.5);
    EXPECT_FLOAT_EQ(ScaleX(scene), 2.0f);
    // 12 more frames bring the total to 1.25 s, past the 1 s length, so the last key's value must
    // be held and not extrapolated to 3.5.
    Run(0.75);
    EXPECT_FLOAT_EQ(ScaleX(scene), 3.0f);
    EXPECT_FALSE(Anim()->IsPlaying("Grow"));
    EXPECT_FALSE(Anim()->IsPlaying());
    // Once stopped it no longer touches what it animated.
    scene.Find("Hero")->GetTransform().SetLocalScale(glm::vec3(7));
    Run(0.5);
    EXPECT_FLOAT_EQ(ScaleX(scene), 7.0f);
}

TEST_F(Playing, TrackFollowsItsPathWhenTheHierarchyChanges) {
    // A playing clip keeps what its paths resolved to between frames; every
    // rename, move and destruction must still reach it.
    json arm = ScaleTrack(2, 2, 1);
    arm["path"] = "Arm";
    // The clip has to loop: the test runs 20 frames, 1.25 s in all, and a clip that ended after 1
    // s would leave the last check passing merely because nothing was playing.
    Anim()->AddClip(ClipOf({{"name", "Flex"}, {"length", 1}, {"loop", true}, {"tracks", {arm}}}));
    Anim()->Play("Flex");
    SceneObject* hero = scene.Find("Hero");
    SceneObject* first = hero->GetTransform().FindChild("Arm")->Owner();
    auto scaleOf = [](SceneObject* o) { return o->GetTransform().LocalScale().x; };
    // 7 is a value the clip never writes, so a scale still at 7 after some frames shows that the
    // object was left alone, while 2 shows that it was posed.
    auto rest = [&](SceneObject* o) { o->GetTransform().SetLocalScale(glm::vec3(7)); };
    Run(0.25);
    EXPECT_FLOAT_EQ(scaleOf(first), 2.0f);

    // Renamed away, and another "Arm" in its place: the new one is posed.
    first->SetName("Old");
    rest(first);
    SceneObject* second = scene.CreateObject("Arm", &hero->GetTransform());
    Run(0.25);
    EXPECT_FLOAT_EQ(scaleOf(first), 7.0f);
    EXPECT_FLOAT_EQ(scaleOf(second), 2.0f);

    // Destroyed and freed, then the old one named back: no stale target.
    scene.Destroy(second);
    // During these frames no child is called "Arm", as the first is still "Old", so the clip plays
    // on with nothing to pose and must pick up the name again afterwards.
    Run(0.25);
    first->SetName("Arm");
    Run(0.25);
    EXPECT_FLOAT_EQ(scaleOf(first), 2.0f);

    // Moved out from under the animated object: no longer its "Arm".
    SceneObject* other = scene.CreateObject("Other");
    first->GetTransform().SetParent(&other->GetTransform());
    rest(first);
    Run(0.25);
    EXPECT_FLOAT_EQ(scaleOf(first), 7.0f);
}

TEST_F(Playing, PlayShowsTheFirstFrameAtOnce) {
    Anim()->AddClip(ClipOf({{"name", "Pop"}, {"length", 1}, {"tracks", {ScaleTrack(0, 1, 1)}}}));
    Anim()->Play("Pop");
    // No frame has run yet: Play itself has to apply the pose at time 0, otherwise the object
    // would keep its old scale until the next frame.
    EXPECT_FLOAT_EQ(ScaleX(scene), 0.0f);
}

TEST_F(Playing, LoopWrapsAndFiresEachEventOncePerPass) {
    Anim()->AddClip(ClipOf({{"name", "Spin"},
                            {"length", 1},
                            {"loop", true},
                            {"tracks", {ScaleTrack(0, 1, 1)}},
                            {"events",
                             {{{"t", 0}, {"handler", "Mark"}, {"arg", "start"}},
                              {{"t", 0.5}, {"handler", "Mark"}, {"arg", "mid"}},
                              {{"t", 1}, {"handler", "Mark"}, {"arg", "end"}}}}}));
    Anim()->Play("Spin");
    EXPECT_TRUE(Seen().empty());  // events come with the frames
    Run(1.25);                    // 1.25 s: one whole pass and a quarter
    // An event at exactly the clip's length fires before the wrap, and the one at 0 fires again
    // after it, so 1.25 s gives start, mid, end and a second start. The second mid would only come
    // at 1.5 s.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"start", "mid", "end", "start"}));
    EXPECT_FLOAT_EQ(Anim()->ClipTime("Spin"), 0.25f);
    EXPECT_FLOAT_EQ(ScaleX(scene), 0.25f);
    EXPECT_TRUE(Anim()->IsPlaying("Spin"));
}

TEST_F(Playing, FrameLongerThanTheLoopLosesNoEvent) {
    // Two passes a frame.
    Anim()->AddClip(ClipOf({{"name", "Buzz"},
                            {"length", 1.0 / 32},
                            {"loop", true},
                            {"events", {{{"t", 1.0 / 64}, {"handler", "Mark"}, {"arg", "mid"}}}}}));
    Anim()->Play("Buzz");
    Run(0.25);
    // Four frames of 1/16 s, each covering two passes of 1/32 s, make 8 events. An implementation
    // that wrapped the time just once per frame would report fewer.
    EXPECT_EQ(std::count(Seen().begin(), Seen().end(), "mid"), 8);
}

TEST_F(Playing, EventsFireOnceEachIncludingBothEnds) {
    // The events are listed out of time order on purpose; they must fire by time, as ping at 0,
    // star at 0.25 and 3 at 1.
    Anim()->AddClip(ClipOf({{"name", "Win"},
                            {"length", 1},
                            {"events",
                             {{{"t", 1}, {"handler", "Count"}, {"arg", 3}},
                              {{"t", 0}, {"handler", "Ping"}},
                              {{"t", 0.25}, {"handler", "Mark"}, {"arg", "star"}}}}}));
    Anim()->Play("Win");
    RunAnimFrame(scene, 1.0f / 16.0f);
    ASSERT_EQ(Seen().size(), 1u);
    // Three frames after the first bring the time to exactly 0.25, so an event is due in the frame
    // that lands on it, not in the one after.
    Run(0.1875);
    ASSERT_EQ(Seen().size(), 2u);
    // Ping appends the frame number, so only the start of the line is compared.
    EXPECT_EQ(Seen()[0].rfind("ping", 0), 0u);
    EXPECT_EQ(Seen()[1], "star");
    Run(2.5);
    ASSERT_EQ(Seen().size(), 3u);
    EXPECT_EQ(Seen()[2], "3");
    // Played again, they fire again.
    Anim()->Play("Win");
    Run(1.25);
    EXPECT_EQ(Seen().size(), 6u);
}

TEST_F(Playing, ReducedMotionPlaysTheReducedFormFromTheNextStartAndKeepsTheEvents) {
    // A pop that overshoots, and its reduced form that only appears; one event at 0.5 s.
    Anim()->AddClip(ClipOf({{"name", "Pop"},
                            {"length", 1},
                            {"tracks", {ScaleTrack(0, 2, 1)}},
                            {"events", {{{"t", 0.5}, {"handler", "Mark"}, {"arg", "half"}}}},
                            {"reducedMotion", {{"tracks", {{{"property", "scale"}, {"keys", {{{"t", 0}, {"v", 1}}}}}}}}}}));
    // The reduced-motion switch is static and outlives the test, so a destructor turns it off even
    // when a failed ASSERT returns early.
    struct Restore {
        ~Restore() { Animation::ReduceMotion(false); }
    } restore;
    Anim()->Play("Pop");
    Run(0.25);
    EXPECT_FLOAT_EQ(ScaleX(scene), 0.5f);
    // Switched on mid-clip: the playing one goes on as it started.
    Animation::ReduceMotion(true);
    Run(0.25);
    EXPECT_FLOAT_EQ(ScaleX(scene), 1.0f);
    Run(0.75);
    EXPECT_FLOAT_EQ(ScaleX(scene), 2.0f);
    ASSERT_EQ(Seen(), std::vector<std::string>{"half"});
    // Started again: the reduced form, under the clip's own name, with the full clip's event and time.
    Anim()->Play("Pop");
    // The full form would show 0 at its first frame, so a 1 straight after Play shows that the
    // reduced track was chosen.
    EXPECT_FLOAT_EQ(ScaleX(scene), 1.0f);
    EXPECT_TRUE(Anim()->IsPlaying("Pop"));
    Run(0.375);
    // At 0.375 s the event at 0.5 is not due yet, so the count is still the one from the first
    // play; the next four frames reach 0.625 s and pass it.
    EXPECT_EQ(Seen().size(), 1u);
    Run(0.25);
    EXPECT_FLOAT_EQ(ScaleX(scene), 1.0f);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"half", "half"}));
    Run(1.0);
    EXPECT_FALSE(Anim()->IsPlaying("Pop"));
    // A clip without a reduced form plays as it is.
    Anim()->AddClip(ClipOf({{"name", "Grow"}, {"length", 1}, {"tracks", {ScaleTrack(1, 3, 1)}}}));
    Anim()->Play("Grow");
    Run(0.5);
    EXPECT_FLOAT_EQ(ScaleX(scene), 2.0f);
}

TEST(Clip, AReducedFormIsCheckedAsAClipOfItsOwn) {
    struct Case {
        const char* why;
        json reduced;
    };
    const json base = {{"name", "C"}, {"length", 1}, {"tracks", json::array()}};
    // Each case breaks a single rule. The late key sits at 2 s while the form inherits the length
    // of 1 from the full clip, so it is out of range even though the form states no length.
    for (const Case& c : {Case{"not an object", json::array()}, Case{"a name of its own", {{"name", "D"}}},
                          Case{"nested", {{"reducedMotion", json::object()}}},
                          Case{"a key out of its length", {{"tracks", {ScaleTrack(0, 1, 2)}}}},
                          Case{"an unknown entry", {{"speed", 2}}}}) {
        json doc = base;
        doc["reducedMotion"] = c.reduced;
        std::string err;
        EXPECT_FALSE(AnimationClip::Parse(doc, "C", &err)) << c.why;
        // The message has to name the entry, so that an author knows the reduced form is at fault
        // and not the clip around it.
        EXPECT_NE(err.find("reducedMotion"), std::string::npos) << c.why << ": " << err;
    }
    json ok = base;
    ok["reducedMotion"] = {{"length", 0.5}};
    std::string err;
    auto clip = AnimationClip::Parse(ok, "C", &err);
    ASSERT_TRUE(clip) << err;
    ASSERT_TRUE(clip->reduced);
    EXPECT_FLOAT_EQ(clip->reduced->length, 0.5f);
    EXPECT_EQ(clip->reduced->name, "C");
    // The form carries no further reduced form, in line with nesting being refused above.
    EXPECT_FALSE(clip->reduced->reduced);
}

TEST_F(Playing, HandlerRestartingItsClipDoesNotFireTwice) {
    Anim()->AddClip(ClipOf({{"name", "Again"},
                            {"length", 1},
                            {"events",
                             {{{"t", 0.5}, {"handler", "Restart"}, {"arg", "Again"}},
                              {{"t", 0.5}, {"handler", "Mark"}, {"arg", "after"}}}}}));
    Anim()->Play("Again");
    Run(0.5);
    // The restart drops the rest of the old pass; the new one begins at 0.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"restart"}));
    EXPECT_FLOAT_EQ(Anim()->ClipTime("Again"), 0.0f);
    // EventLog replays the clip only on its first "restart", so the second pass gets beyond that
    // event and reaches "after", which shares its time and follows it in the list.
    Run(0.5);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"restart", "restart", "after"}));
}

TEST_F(Playing, HandlerAddingClipsMidPlayLeavesTheClipPlaying) {
    Anim()->AddClip(ClipOf({{"name", "Swell"},
                            {"length", 1},
                            {"loop", true},
                            {"tracks", {ScaleTrack(1, 3, 1)}},
                            {"events", {{{"t", 0.25}, {"handler", "AddClips"}, {"arg", 16}}}}}));
    Anim()->Play("Swell");
    // The handler runs at 0.25 s, in the middle of playback. The scale of 2 at 0.5 s, and 2.5 at
    // 0.75 s, shows that the clip went on from its own time and kept its target after the list
    // grew.
    Run(0.5);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"add 16"}));
    EXPECT_FLOAT_EQ(ScaleX(scene), 2.0f);
    Run(0.25);
    EXPECT_FLOAT_EQ(ScaleX(scene), 2.5f);
    EXPECT_TRUE(Anim()->IsPlaying("Swell"));
}

TEST_F(Playing, EventWithoutAHandlerOrWithABadArgumentLogsAnError) {
    Anim()->AddClip(ClipOf({{"name", "Oops"},
                            {"length", 1},
                            {"events",
                             {{{"t", 0.1}, {"handler", "Nowhere"}},
                              {{"t", 0.2}, {"handler", "Count"}, {"arg", "three"}},
                              {{"t", 0.3}, {"handler", "Mark"}, {"arg", "still runs"}}}}}));
    Anim()->Play("Oops");
    Run(1);
    EXPECT_TRUE(Logged(LogLevel::Error, "no component has a handler 'Nowhere'"));
    EXPECT_TRUE(Logged(LogLevel::Error, "event 'Count' failed"));
    // "three" cannot become Count's int, so that handler leaves no line, and neither failure keeps
    // the later event from firing.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"still runs"}));
}

TEST_F(Playing, ObjectArgumentsNameADescendantOrASceneObject) {
    scene.CreateObject("Banner");
    Anim()->AddClip(ClipOf({{"name", "Tidy"},
                            {"length", 1},
                            {"events",
                             {{{"t", 0.25}, {"handler", "Hide"}, {"arg", "Arm"}},
                              {{"t", 0.5}, {"handler", "Hide"}, {"arg", "Banner"}},
                              {{"t", 0.75}, {"handler", "Hide"}, {"arg", "Nobody"}}}}}));
    Anim()->Play("Tidy");
    Run(1);
    // Hide would write "hide nothing" if called with null. No such line appears, so a name that
    // resolves to no object stops the call itself and is only logged.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"hide Arm", "hide Banner"}));
    EXPECT_FALSE(scene.FindPath("Hero")->GetTransform().FindChild("Arm")->Owner()->ActiveSelf());
    EXPECT_TRUE(Logged(LogLevel::Error, "no object 'Nobody'"));
}

TEST_F(Playing, UnknownClipLogsAnError) {
    Anim()->Play("Missing");
    Anim()->SetLayer("Missing", 2);
    EXPECT_TRUE(Logged(LogLevel::Error, "no clip 'Missing'"));
    EXPECT_FALSE(Anim()->IsPlaying());
}

// Star_1 keeps the default layer while the other two share 123, so starting Finish_Last ends
// Finish alone. The length of 2 s keeps any clip from ending by itself during the 0.25 s run.
TEST_F(Playing, StartingAClipStopsOnlyTheClipsOfItsLayer) {
    for (const char* n : {"Finish", "Finish_Last", "Star_1"})
        Anim()->AddClip(ClipOf({{"name", n}, {"length", 2}}));
    Anim()->SetLayer("Finish", 123);
    Anim()->SetLayer("Finish_Last", 123);
    Anim()->Play("Finish");
    Anim()->Play("Star_1");
    EXPECT_TRUE(Anim()->IsPlaying("Finish"));
    EXPECT_TRUE(Anim()->IsPlaying("Star_1"));
    Run(0.25);
    Anim()->Play("Finish_Last");
    EXPECT_FALSE(Anim()->IsPlaying("Finish"));
    EXPECT_TRUE(Anim()->IsPlaying("Finish_Last"));
    EXPECT_TRUE(Anim()->IsPlaying("Star_1"));
    EXPECT_FLOAT_EQ(Anim()->ClipTime("Finish"), 0.25f);  // stopped where it was
    Anim()->Stop();
    EXPECT_FALSE(Anim()->IsPlaying());
}

TEST_F(Playing, HigherLayerWinsWhereBothAnimate) {
    Anim()->AddClip(ClipOf({{"name", "Top"}, {"length", 1}, {"tracks", {ScaleTrack(5, 5, 1)}}}));
    Anim()->AddClip(ClipOf({{"name", "Base"}, {"length", 1}, {"tracks", {ScaleTrack(1, 1, 1)}}}));
    Anim()->SetLayer("Top", 1);
    Anim()->Play("Top");
    // The lower layer is started last, so the result of 5 must come from the layer number and not
    // from the order of the Play calls.
    Anim()->Play("Base");
    Run(0.25);
    EXPECT_FLOAT_EQ(ScaleX(scene), 5.0f);
}

// Uses the plain fixture, so there is no "Hero" here and Anim() and Seen() must not be called; the
// component is reached through the chest.
TEST_F(AnimTest, DefaultClipPlaysWhenEnabledAndFromContentBindings) {
    const std::string dir = ::testing::TempDir() + "gt_anim_default";
    std::filesystem::create_directories(dir + "/animations");
    std::ofstream(dir + "/animations/Open.json")
        << R"({"length": 1, "tracks": [{"path": "Lid", "property": "scale", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]}]})";
    std::ofstream(dir + "/animations/Idle.json") << R"({"length": 1, "loop": true})";
    // The root must be set before the scene loads, because the scene names its clips by paths
    // relative to it. Clearing the cache makes the clips come from the files just written.
    AnimationClip::SetContentRoot(dir);
    Assets::ClearCache();
    scene.LoadJson({{"objects",
                     json::array({{{"name", "Chest"},
                                   {"active", false},
                                   {"components",
                                    json::array({{{"type", "Animation"},
                                                  {"clips", {"animations/Idle.json", "animations/Open.json"}},
                                                  {"defaultClip", "Open"}}})},
                                   {"children", json::array({{{"name", "Lid"}}})}}})}},
                   "chest.json");
    SceneObject* chest = scene.FindPath("Chest");
    Animation* a = chest->GetComponent<Animation>();
    // The chest loads inactive, so enabling it is what starts the default clip. Open is second in
    // the list, which shows that it is picked by name, here taken from the file name since the
    // JSON has none.
    chest->SetActive(true);
    EXPECT_TRUE(a->IsPlaying("Open"));
    EXPECT_FALSE(a->IsPlaying("Idle"));
    Run(0.5);
    EXPECT_FLOAT_EQ(chest->GetTransform().FindChild("Lid")->LocalScale().x, 0.5f);
    std::filesystem::remove_all(dir);
}

}  // namespace
