// Spider: moves one spider through a level — the player's, or the AI rival's body
// (`isAI`). It owns the rigid body, the animation, the two hands that shoot web strands,
// and the public flags through which the controls, the HUD and the level talk to it.
//
// Split by topic: Spider.cpp holds the set-up, the level start and the physics step;
// Spider_swing.cpp the swing cycle (Swing, CreateWeb, StartSwing, LeaveWeb, Jump);
// Spider_contacts.cpp the reactions to trigger volumes by code, and pickups;
// Spider_fly.cpp fly mode and the skill layers; Spider_finish.cpp the finish, failure and
// the continue.
// CreateWeb, StartSwing and StartForce are called by the animation's events only.
#pragma once

#include <array>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PositionConstraint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace sky {

class ArcadeManager;
class AudioManager;
class Hud;
class PlayManager;
class CustomChar;
class WebStrand;

class Spider : public Component {
  public:
    Spider();

    // --- Scene data (the spider's template) ----------------------------------------
    bool isAI = false;
    const Template* webPrefab = nullptr;
    const Template* djShape = nullptr;
    const Template* swingEffectP = nullptr;
    Ref<GameObject> webAngleObj, armR, armL, djSpot;
    Ref<CapsuleCollider> capsule;
    Ref<Animator> animator;
    Ref<Rigidbody> rigid;
    Ref<AudioSource> audioSource, flySound, aahhSound;
    /// The body's two meshes that take the outfit materials, and the outfit set.
    Ref<SkinnedMeshRenderer> alpha, joint;
    Ref<CustomChar> customChar;
    /// The fly-mode trails (entries 0 and 1).
    std::array<Ref<TrailRenderer>, 2> flyTrail;

    // --- Run-time fields -----------------------------------------------------------
    bool isEndless = false;
    float power = 0.0f;
    float swingPower = 0.0f;
    float webAngle = 0.0f;
    float flyTime = 0.0f;
    float flyspeed = 0.0f;
    float flyTCnt = 0.0f;
    float throwAngle = 0.0f;
    int trigNum = 0;  // code of the last trigger volume entered
    int quesNum = 0;
    int danceNum = 0;
    ConstraintSource sourceR, sourceL;
    Ref<GameObject> currentWeb;
    Ref<HingeJoint> hinge;
    Ref<PlayManager> playManager;      // none in the endless scene
    Ref<ArcadeManager> arcadeManager;  // the endless run; player's spider only
    Ref<Hud> hud;
    Ref<AudioManager> audioM;
    /// Where the spider's random choices (throw, dance) come from: the engine's stream
    /// unless its steering keeps one of its own (the rival's).
    Random* draws = nullptr;

    // --- Flags -----------------------------------------------------------------------
    bool isStart = false;
    bool isFinish = false;
    bool canSwing = false;
    bool swingRight = false;
    bool startingWeb = false;
    bool shootTop = false;
    bool isJumped = false;
    bool flyMod = false;
    bool upFly = false;
    bool downFly = false;
    bool shutingR = false;
    bool portalSmalling = false;
    bool levelFinished = false;
    bool firstWeb = false;

    // --- Operations ------------------------------------------------------------------
    void StartLevel();
    void StartForce();
    void StopSpider();
    void Swing(float power);
    void CreateWeb();
    void StartSwing();
    void LeaveWeb();
    void Jump();

    /// A hazard met without a coil spring: the player's run fails; a rival is replaced.
    void SpiderFail();
    /// Continues a failed run: 15 up, 5 on, 2.5 s of flight, 3 s without contacts.
    void RewardContinue();
    /// Removes the spider (a new life replaces it).
    void YouDead();
    /// Closes the skill animation layers, unless the finish line is crossed.
    void ExitSkill();
    /// Kinematic body when `isStop`, dynamic otherwise (for scene and animation data).
    void TimesUpStop(bool isStop);

    /// The tilt of a strand thrown with `power`: 5 x power rounded half to even, with
    /// results below 14 raised to 15 and results of 32 or more lowered to 30.
    static float ThrowAngleFor(float power);

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    /// A spider acts only on tagged volumes (Triggerer).
    bool HearsTriggerFrom(const GameObject& other) const override;

  private:
    /// The joint on the held strand, as GetComponent would find it now.
    HingeJoint* WebHinge();
    // Its last finding, looked up again when the strand changes or the joint goes: a
    // lookup every step costs more than the rest of the step's own work.
    Ref<HingeJoint> webHinge_;
    const GameObject* webHingeOn_ = nullptr;

    Random& Draws();
    void EnableSwing();
    void EnableJump();
    void FinishLevel();
    void YouLose();
    WebStrand* StrandOf(GameObject& web) const;

    // Contacts.
    void TrigAnim(int num, GameObject& obj);
    void AITrigAnim(int num, GameObject& obj);
    /// Vanishes a taken coin, pizza or coil spring and retires it a second later.
    void RetirePickup(GameObject& obj);
    Routine DeActObj(Ref<GameObject> obj);
    void PlaySound(int num);
    /// Destroys the strand the spider holds, if any.
    void DestroyCurrentWeb();

    // Fly mode.
    void Flying(float flyT);
    Routine FlyModeClose(float flyTime);
    Routine Shutrocket();
    Routine WaitCapsule();
    void SetTrails(bool on);
};

}  // namespace sky
