/*
 * Redefines named templates so that objects spawned from them come out with their looks on. Each
 * new builder runs the bare one first and then a dressing function, which finds the components and
 * children it needs on the finished root. No list of dressed objects is kept; what has to move
 * later is done by components left on the object. Dressing the same library twice would wrap the
 * wrapped builders and double the looks.
 */
#include "look/TemplateLook.h"

#include <functional>

#include "level/QuesMark.h"
#include "look/AnimatorPose.h"
#include "look/SpiderFigure.h"
#include "look/SpiderLook.h"
#include "look/SpiderOutfits.h"
#include "look/StrandLine.h"
#include "look/StreetLook.h"
#include "menu/CustomChar.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "player/Spider.h"
#include "scenes/TemplateNames.h"

namespace sky {
namespace {

// A ring that widens and goes: the air jump's shock wave.
class Shockwave : public Component {
  public:
    float grow = 9.0f;  // world units of size per second
    float life = 0.35f;
    void OnUpdate() override {
        age_ += engine().time.deltaTime;
        if (auto* s = gameObject().GetComponent<SpriteRenderer>()) {
            // Grows by elapsed time, so the ring is independent of the frame rate: from 0.6 it
            // reaches about 3.75 after 0.35 seconds.
            s->size += Vec2(grow * engine().time.deltaTime);
            // Hides the picture and leaves the object in place; removing it is not this
            // component's job.
            if (age_ >= life) s->SetEnabled(false);
        }
    }

  private:
    float age_ = 0.0f;
};

GameObject& ScaledChild(GameObject& parent, const char* name, const Vec3& pos, const Vec3& scale) {
    GameObject& o = parent.engine().CreateObject(name, &parent);
    o.transform.SetLocalPosition(pos);
    o.transform.SetLocalScale(scale);
    return o;
}

void Wrap(TemplateLibrary& lib, const char* name, std::function<void(GameObject&)> dress) {
    const Template* t = lib.Find(name);
    if (!t) return;
    // Copied out because the new builder runs long after this call, and `t` points at the entry
    // about to be redefined. A name the library lacks is skipped without a message.
    auto bare = t->build;
    lib.Define(name, [bare, dress](GameObject& root) {
        // The bare builder must go first: the dressings look for what it makes, such as the
        // Spider, the QuesMark or the fixPos child.
        if (bare) bare(root);
        dress(root);
    });
}

// `character` picks the outfit the figure wears until the worn one is put on (0 police,
// 1 ghost, 2 light, 3 the rival's own suit).
void DressSpider(GameObject& root, int character) {
    // May be null; then the hand-over of the figure's parts below is skipped and the look gets no
    // spider.
    Spider* s = root.GetComponent<Spider>();
    auto& outfits = root.AddComponent<CustomChar>();
    // Must come before the switch, which reads the first entry of the outfit lists.
    SpiderOutfits::Fill(outfits);
    MaterialRef body, joint;
    switch (character) {
        case 0:
            body = outfits.polisAM[0], joint = outfits.polisJM[0];
            break;
        case 1:
            body = outfits.ghostAM[0], joint = outfits.ghostJM[0];
            break;
        case 2:
            body = outfits.lightAM[0], joint = outfits.lightJM[0];
            break;
        default:
            body = Material::Make("RivalSuit", ShaderKind::Lit, Rgb(40, 40, 48));
            joint = Material::Make("RivalJoint", ShaderKind::Lit, Rgb(60, 220, 90));
            break;
    }
    SpiderFigure::Parts parts = SpiderFigure::Build(root, body, joint);
    // The Spider gets the parts just built, so its own code works on the visible figure.
    if (s) {
        s->alpha = parts.alpha;
        s->joint = parts.joint;
        s->customChar = &outfits;
        s->flyTrail = parts.flyTrail;
        s->webAngleObj = parts.webAngleObj;  // the HUD shows and tilts the visible marker
    }
    auto& pose = root.AddComponent<AnimatorPose>();
    pose.animator = root.GetComponent<Animator>();
    pose.poser = parts.poser;
    pose.body = root.GetComponent<Rigidbody>();
    auto& look = root.AddComponent<SpiderLook>();
    look.parts = parts;
    // The figure is the object the hips hang from, or null when there is no hips bone.
    look.figure =
        parts.bones[SpiderFigure::Hips] ? parts.bones[SpiderFigure::Hips]->parent() : nullptr;
    look.spider = s;
}

void DressStrand(GameObject& root) {
    auto& line = root.AddComponent<StrandLine>();
    // Looked up on the object just built, so each strand's line ends at its own tip.
    line.tip = root.FindChild("fixPos");
}

void DressShot(GameObject& root) {
    auto& ps = root.AddComponent<ParticleSystem>();
    // The burst starts by itself with the spawned effect. Without gravity the sparks fly straight,
    // about 1 unit at speed 3 over 0.35 seconds.
    ps.playOnAwake = true;
    ps.burstCount = 14;
    ps.lifetime = 0.35f;
    ps.startSpeed = 3.0f;
    ps.startSize = 0.22f;
    ps.gravity = Vec3(0.0f);
    ps.startColor = Vec4(0.9f, 1.0f, 1.0f, 1.0f);
    ps.endColor = Vec4(0.3f, 0.7f, 1.0f, 0.0f);
}

void DressAirJump(GameObject& root) {
    auto& ps = root.AddComponent<ParticleSystem>();
    ps.playOnAwake = true;
    ps.burstCount = 28;
    ps.lifetime = 0.6f;
    ps.startSpeed = 5.0f;
    ps.startSize = 0.35f;
    ps.gravity = Vec3(0.0f, -3.0f, 0.0f);
    ps.startColor = Vec4(1.0f, 0.95f, 0.5f, 1.0f);
    ps.endColor = Vec4(1.0f, 0.45f, 0.1f, 0.0f);
    auto& ring = root.AddComponent<SpriteRenderer>();
    ring.sprite = SpriteShape::Ring;
    ring.color = Vec4(1.0f, 0.9f, 0.5f, 1.0f);
    // The starting size; Shockwave widens it from here.
    ring.size = Vec2(0.6f);
    root.AddComponent<Shockwave>();
}

void DressAnchor(GameObject& root) {
    // Big enough to read at the play camera's distance: the swing turns about it.
    GameObject& knot = ScaledChild(root, "Knot", Vec3(0.0f), Vec3(0.5f));
    knot.AddComponent<MeshRenderer>(
        Mesh::Shared(Mesh::Shape::Sphere),
        Material::Make("Knot", ShaderKind::Glow, Vec4(0.85f, 0.95f, 1.0f, 1.0f)));
}

void DressQuesMark(GameObject& root) {
    auto* q = root.GetComponent<QuesMark>();
    if (!q) return;
    if (GameObject* ques = q->ques.get()) StreetLook::DressQuestionMark(*ques);
    for (Ref<GameObject>& take : q->takes) {
        GameObject* t = take.get();
        if (!t) continue;
        // The look is chosen by the object's name, so renaming a take in its template changes its
        // picture: a name not listed here falls through to the shield's ring.
        if (t->name == "Fly") {
            StreetLook::DressFlyCapsule(*t);
        } else if (t->name == "Coin") {
            StreetLook::DressCoin(*t);
        } else if (t->name == "Coil") {
            StreetLook::DressCoilSpring(*t);
        } else {
            auto& shield = t->AddComponent<SpriteRenderer>();
            shield.sprite = SpriteShape::Ring;
            shield.color = Rgb(80, 220, 255);
            shield.size = Vec2(1.4f);
        }
    }
}

}  // namespace

void TemplateLook::Dress(Engine& engine) {
    TemplateLibrary& lib = engine.templates();
    // The lambdas fix the character number, as a dressing function receives the root alone.
    Wrap(lib, templates::kSpiderPolice, [](GameObject& r) { DressSpider(r, 0); });
    Wrap(lib, templates::kSpiderGhost, [](GameObject& r) { DressSpider(r, 1); });
    Wrap(lib, templates::kSpiderLight, [](GameObject& r) { DressSpider(r, 2); });
    Wrap(lib, templates::kRivalSpider, [](GameObject& r) { DressSpider(r, 3); });
    Wrap(lib, templates::kWeb, DressStrand);
    Wrap(lib, templates::kWeb1, DressStrand);
    Wrap(lib, templates::kWebAnchor, DressAnchor);
    Wrap(lib, templates::kShotEffect, DressShot);
    Wrap(lib, templates::kAirJumpEffect, DressAirJump);
    Wrap(lib, templates::kPortal, [](GameObject& r) { StreetLook::DressPortal(r); });
    Wrap(lib, templates::kQuesMark, DressQuesMark);
}

}  // namespace sky
