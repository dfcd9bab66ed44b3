// What the game's player sees ahead: hazards and ceiling volumes as they stand at each
// look, following volumes that come, go, are switched off and on, move or get their shape.
#include <gtest/gtest.h>

#include "dev/AutoPlay.h"
#include "level/Elevator.h"
#include "level/Triggerer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/Spider.h"

namespace sky::test {

TEST(AutoPlaySight, FollowsVolumesThatComeGoAndMove) {
    Engine engine(1);
    PhysicsWorld::Of(engine);
    // A spider 20 units up moving along the street at 10 units a second: its fall passes
    // 5 units ahead half a second from now, about a unit lower.
    GameObject& body = engine.CreateObject("Spider");
    body.transform.SetPosition(Vec3(0, 20, 0));
    Spider& spider = body.AddComponent<Spider>();
    spider.SetEnabled(false);  // only its body is looked at
    Rigidbody& rb = body.AddComponent<Rigidbody>();
    rb.useGravity = false;
    spider.rigid = &rb;
    AutoPlay& player = engine.CreateObject("Player").AddComponent<AutoPlay>();
    player.SetEnabled(false);  // asked directly, it plays nothing
    auto frame = [&] {
        engine.RunFrame(1.0f / 60.0f);
        body.transform.SetPosition(Vec3(0, 20, 0));
        rb.SetVelocity(Vec3(0, 0, 10));
    };
    frame();
    auto hazardAhead = [&] { return player.HazardAhead(spider, 1.0f, 1.0f); };
    EXPECT_FALSE(hazardAhead());
    EXPECT_FALSE(player.CeilingAhead(spider));

    GameObject& hazard = engine.CreateObject("Hazard");
    hazard.transform.SetPosition(Vec3(0, 20, 5));
    hazard.AddComponent<Triggerer>().trigNum = 0;
    EXPECT_FALSE(hazardAhead()) << "no shape yet";
    hazard.AddComponent<SphereCollider>().radius = 1.0f;
    EXPECT_TRUE(hazardAhead()) << "a shape added to a known hazard";
    hazard.SetActive(false);
    EXPECT_FALSE(hazardAhead());
    hazard.SetActive(true);
    EXPECT_TRUE(hazardAhead());
    hazard.transform.SetPosition(Vec3(0, 20, 40));
    EXPECT_FALSE(hazardAhead()) << "moved away";
    hazard.transform.SetPosition(Vec3(0, 20, 5));
    frame();
    EXPECT_TRUE(hazardAhead());
    engine.Remove(hazard);
    frame();
    EXPECT_FALSE(hazardAhead()) << "removed";

    GameObject& coin = engine.CreateObject("Coin");
    coin.transform.SetPosition(Vec3(0, 20, 5));
    coin.AddComponent<Triggerer>().trigNum = 5;
    coin.AddComponent<SphereCollider>().radius = 1.0f;
    EXPECT_FALSE(hazardAhead()) << "a coin is no hazard";

    GameObject& ceiling = engine.CreateObject("Ceiling");
    ceiling.transform.SetPosition(Vec3(0, 40, 5));
    ceiling.AddComponent<Elevator>();
    EXPECT_FALSE(player.CeilingAhead(spider)) << "no box yet";
    ceiling.AddComponent<BoxCollider>().size = Vec3(10, 10, 4);
    EXPECT_TRUE(player.CeilingAhead(spider));
    ceiling.SetActive(false);
    EXPECT_FALSE(player.CeilingAhead(spider));
    ceiling.SetActive(true);
    frame();
    EXPECT_TRUE(player.CeilingAhead(spider));
    engine.Remove(ceiling);
    frame();
    EXPECT_FALSE(player.CeilingAhead(spider)) << "removed";
}

}  // namespace sky::test
