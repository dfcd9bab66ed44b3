#include <gtest/gtest.h>

#include "platform/Probe.h"

namespace sky::test {

TEST(EngineScene, LoadReplacesEverythingButThePersistentSet) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    int builds = 0;
    engine.RegisterScene(0, [&](Engine& e) {
        ++builds;
        e.CreateObject("menu").AddComponent<Probe>(j, "menu");
        GameObject& keep = e.CreateObject("keeper");
        GameObject& child = e.CreateObject("keptChild", &keep);
        child.AddComponent<Probe>(j, "kept");
    });
    engine.RegisterScene(1, [&](Engine& e) { e.CreateObject("level").AddComponent<Probe>(j, "level"); });
    engine.LoadSceneNow(0);
    EXPECT_EQ(j.Count("menu.create"), 1);
    engine.MarkPersistent(*engine.FindObject("keeper"));
    engine.RunFrame(0.02f);

    engine.LoadScene(1);
    EXPECT_EQ(engine.activeScene(), 0);  // not until the end of the frame
    engine.RunFrame(0.02f);
    EXPECT_EQ(engine.activeScene(), 1);
    EXPECT_EQ(j.Count("menu.remove"), 1);
    EXPECT_EQ(j.Count("kept.remove"), 0);
    EXPECT_NE(engine.FindObject("keptChild"), nullptr);
    EXPECT_NE(engine.FindObject("level"), nullptr);
    EXPECT_EQ(engine.FindObject("menu"), nullptr);
    engine.RunFrame(0.02f);
    EXPECT_EQ(j.Count("level.start"), 1);
    EXPECT_EQ(j.Count("kept.start"), 1);  // one start for the whole run

    engine.LoadScene(0);
    engine.RunFrame(0.02f);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(j.Count("level.remove"), 1);
}

TEST(EngineScene, UnknownSceneIsRefusedAndTheCurrentOneKept) {
    Engine engine;
    engine.RegisterScene(0, [](Engine& e) { e.CreateObject("menu"); });
    engine.LoadSceneNow(0);
    engine.LoadScene(7);
    engine.RunFrame(0.02f);
    EXPECT_EQ(engine.activeScene(), 0);
    EXPECT_NE(engine.FindObject("menu"), nullptr);
}

TEST(EngineScene, ObjectsBuiltTogetherSeeEachOtherAtCreation) {
    // A scene's components start their lifecycle only once the whole scene exists, so a
    // component can find another object of the scene in OnCreate.
    struct Finder : Component {
        bool found = false;
        void OnCreate() override { found = engine().FindObject("later") != nullptr; }
    };
    Engine engine;
    engine.RegisterScene(0, [](Engine& e) {
        e.CreateObject("first").AddComponent<Finder>();
        e.CreateObject("later");
    });
    engine.LoadSceneNow(0);
    EXPECT_TRUE(engine.FindObject("first")->GetComponent<Finder>()->found);
}

}  // namespace sky::test
