#include "player/WebStrand.h"

#include "level/Triggerer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/Spider.h"

namespace sky {

WebStrand::WebStrand() {
    RegisterMethod("DisableNewBorn", [this] { DisableNewBorn(); });
    RegisterMethod("DestroyWeb", [this] { DestroyWeb(); });
}

void WebStrand::OnCreate() {
    newBorn = true;
    Invoke("DisableNewBorn", 0.08f);
    Invoke("DestroyWeb", 2.0f);
}

void WebStrand::OnPhysicsStep() {
    // A spider on the street cannot swing down through it: a strand whose spider has stood
    // on something since the throw only pulls, taking up the slack as the spider runs in
    // under the anchor, and the rising half of the swing lifts it off as from the air.
    if (spider && spider->rigid && spider->rigid->grounded()) fromGround_ = true;
    if (webHinge && fromGround_) webHinge->slack = true;
    if (hitTavan) return;
    Vec3 s = transform().localScale();
    s.y += 40.0f * engine().time.fixedDeltaTime;
    transform().SetLocalScale(s);
    if (sphere) sphere->radius -= 0.0005f;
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
