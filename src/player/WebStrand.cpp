#include "player/WebStrand.h"

#include <glm/geometric.hpp>

#include "level/Triggerer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/Spider.h"

namespace sky {

WebStrand::WebStrand() {
    RegisterMethod("DisableNewBorn", [this] { DisableNewBorn(); });
    RegisterMethod("DestroyWeb", [this] { TimeUp(); });
}

void WebStrand::OnCreate() {
    newBorn = true;
    Invoke("DisableNewBorn", 0.08f);
    Invoke("DestroyWeb", 2.0f);
}

void WebStrand::OnPhysicsStep() {
    // A spider on the street cannot swing down through it. A strand whose spider has stood on
    // something since the throw is a rope: it only pulls, taking up the slack as the spider
    // runs in under the anchor, and holds no spring (a slack strand cannot). Where the spider
    // passes under the anchor the swing begins: the strand's spring hinge is made there, so
    // the swing up and the release angle count from the bottom of the arc rather than from a
    // first half the street took away.
    if (spider && spider->rigid && spider->rigid->grounded()) fromGround_ = true;
    if (webHinge && fromGround_ && !swingBegun_) {
        const bool behind = transform().up().z > 0.0f;
        if (!webHinge->slack) {
            webHinge->slack = true;
            webHinge->useSpring = false;
            behindAtSlack_ = behind;
        }
        if (behindAtSlack_ && !behind) {
            webHinge->slack = false;
            webHinge->useSpring = true;
            webHinge->Remake();
            swingBegun_ = true;
        }
    }
    EndAtAnchor();
    if (hitTavan) return;
    Vec3 s = transform().localScale();
    s.y += 40.0f * engine().time.fixedDeltaTime;
    transform().SetLocalScale(s);
    if (sphere) sphere->radius -= 0.0005f;
}

void WebStrand::OnLateUpdate() {
    EndAtAnchor();  // after the physics step too, so that no frame shows it past the anchor
}

void WebStrand::EndAtAnchor() {
    // What a slack spell took up is off the strand's length, so that it ends at its anchor
    // instead of reaching past it, while it hangs and after the release.
    if (!fromGround_ || !hitTavan || !fix) return;
    const float reach =
        glm::dot(fix->transform.position() - transform().position(), transform().up());
    Vec3 scale = transform().localScale();
    if (reach > 0.0f && reach < scale.y) {
        scale.y = reach;
        transform().SetLocalScale(scale);
    }
}

void WebStrand::OnTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    if (!newBorn && !hitTavan && IsCeiling(hit)) {
        hitTavan = true;
        if (spider) spider->shootTop = true;
        if (fixJoint && fixPos) {
            GameObject& anchor = engine().Spawn(*fixJoint, fixPos->transform.position(),
                                                Quat(1.0f, 0.0f, 0.0f, 0.0f));
            fix = &anchor;
            HingeJoint& h = gameObject().AddComponent<HingeJoint>();
            h.connectedBody = anchor.GetComponent<Rigidbody>();
            h.massScale = 0.01f;
            h.spring.spring = 2000.0f;
            h.useSpring = true;
            webHinge = &h;
        }
    }
    // A web breaker takes the strand even in its first moments; its anchor stays.
    if (const Triggerer* tag = hit.GetComponent<Triggerer>(); tag && tag->trigNum == 100)
        engine().Remove(gameObject());
}

bool WebStrand::HearsTriggerFrom(const GameObject& other) const {
    return IsCeiling(other) || other.GetComponent<Triggerer>() != nullptr;
}

void WebStrand::FindSpider(Spider& sp) {
    spider = &sp;
}

void WebStrand::TimeUp() {
    // A spider still hanging when its strand's time is up lets go as at a release, with the
    // release push: a swing begun from the street is often still rising then.
    if (spider && spider->currentWeb.get() == &gameObject()) spider->LeaveWeb();
    DestroyWeb();
}

void WebStrand::DestroyWeb() {
    engine().Remove(gameObject());
    if (fix) engine().Remove(*fix);
}

void WebStrand::NearToBuilding() {
    transform().TranslateWorld(Vec3(-3.5f, 0.0f, 0.0f));
    if (!weightToEndP) return;
    GameObject& weight = engine().Spawn(*weightToEndP, &gameObject());
    tempWeight = &weight;
    if (auto* h = weight.GetComponent<HingeJoint>())
        h->connectedBody = gameObject().GetComponent<Rigidbody>();
}

}  // namespace sky
