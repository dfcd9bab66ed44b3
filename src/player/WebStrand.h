// WebStrand: a web strand shot by a spider. It grows from the hand until its tip enters
// a ceiling volume of its own kind, fixes itself there to an anchor on a spring hinge and
// tells its spider to attach; let go, it hangs from the anchor with a weight at its end.
// Every strand goes 2 s after its shot (a spider still hanging on it lets go first, with its
// release push); a web breaker (trigger code 100) takes it at once.
//
// Two kinds: Web (the player's, fixes to Elevator volumes) and Web1 (the rival's, fixes
// to Elevator1 volumes). They differ in nothing else.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/SphereCollider.h"

namespace sky {

class Spider;

class WebStrand : public Component {
  public:
    WebStrand();

    // Scene data.
    Ref<GameObject> fixPos;
    const Template* fixJoint = nullptr;
    Ref<SphereCollider> sphere;
    const Template* weightToEndP = nullptr;

    bool hitTavan = false;
    bool newBorn = false;
    Ref<GameObject> fix;
    Ref<Spider> spider;
    Ref<HingeJoint> webHinge;
    Ref<GameObject> tempWeight;

    void FindSpider(Spider& sp);
    void DestroyWeb();
    void NearToBuilding();

    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    /// A strand acts on its own kind of ceiling volume and on tagged volumes (breakers).
    bool HearsTriggerFrom(const GameObject& other) const override;

  protected:
    /// The collider's object is a ceiling volume this kind of strand fixes to.
    virtual bool IsCeiling(const GameObject& object) const = 0;

  private:
    void DisableNewBorn() { newBorn = false; }
    /// The strand's 2 s are up.
    void TimeUp();
    void EndAtAnchor();

    bool fromGround_ = false;     // its spider stood on something since the throw
    bool behindAtSlack_ = false;  // its spider was behind the anchor when it went slack
    bool swingBegun_ = false;     // the spring hinge was made where the spider passed under
};

}  // namespace sky
