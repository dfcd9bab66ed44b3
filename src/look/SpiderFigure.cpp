/*
 * Builds a low-poly jointed character from code alone: a bone tree, two meshes whose pieces are
 * each tied to one bone, and a library of named pose clips. The bone number is what holds it
 * together: the rig table, the mesh pieces, the angles in every pose key and the bone lists given
 * to the renderers and the poser are all indexed by it, so they must keep the same order. The
 * meshes and clips are built on first use and then shared by all figures, while Build creates the
 * scene objects afresh on each call. Build makes the bones first, then the two skinned renderers
 * and the poser that refer to them, and last the marker, the spot and the foot trails. It returns
 * handles to the pieces that a caller needs to drive.
 */
#include "look/SpiderFigure.h"

#include <glm/gtc/matrix_transform.hpp>
#include <initializer_list>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace sky {
namespace {

using B = SpiderFigure::Bone;
// Sizes the rig table, the swap table and the angle list of each pose key. A rig row left out
// would still compile, with a null name and parent 0, so a new bone needs its row in kRig and its
// entry in Mirror as well as its enumerator.
constexpr size_t kBones = SpiderFigure::kBoneCount;

// One row of the rig. The row's position is the bone's number, so rows follow the order of the
// Bone enumerators. Offsets add up along the parents: at rest the chest is 0.14 + 0.2 = 0.34 above
// the hips, before Build shrinks the whole figure.
struct BoneDef {
    const char* name;
    // Row number of the parent, or -1 to hang from the figure object itself. A parent's row must
    // come before its children's, because Build looks the parent up among the bones it has already
    // made.
    int parent;
    Vec3 offset;  // from the parent bone, at rest
};

// Arms hang along -y and legs point down at rest; poses turn them from there.
const BoneDef kRig[kBones] = {
    {"Hips", -1, {0, 0, 0}},
    {"Spine", B::Hips, {0, 0.14f, 0}},
    {"Chest", B::Spine, {0, 0.2f, 0}},
    {"Head", B::Chest, {0, 0.3f, 0}},
    {"UpperArmL", B::Chest, {-0.21f, 0.2f, 0}},
    {"ForeArmL", B::UpperArmL, {0, -0.29f, 0}},
    {"HandL", B::ForeArmL, {0, -0.27f, 0}},
    {"UpperArmR", B::Chest, {0.21f, 0.2f, 0}},
    {"ForeArmR", B::UpperArmR, {0, -0.29f, 0}},
    {"HandR", B::ForeArmR, {0, -0.27f, 0}},
    {"ThighL", B::Hips, {-0.1f, -0.06f, 0}},
    {"ShinL", B::ThighL, {0, -0.4f, 0}},
    {"FootL", B::ShinL, {0, -0.38f, 0}},
    {"ThighR", B::Hips, {0.1f, -0.06f, 0}},
    {"ShinR", B::ThighR, {0, -0.4f, 0}},
    {"FootR", B::ShinR, {0, -0.38f, 0}},
};

// The product applies right to left: scale along the piece's own axes, then turn, then move.
// Turning after scaling keeps a flattened piece undistorted when tilted. The result is relative to
// the origin of the bone the piece is tied to, not to the hips.
Mat4 At(const Vec3& pos, const Vec3& scale = Vec3(1.0f), const Vec3& euler = Vec3(0.0f)) {
    return glm::translate(Mat4(1.0f), pos) * glm::mat4_cast(EulerToQuat(euler)) *
           glm::scale(Mat4(1.0f), scale);
}

// The main body, in one material: no slot is passed to Append, and Build gives this mesh a single
// material. Each piece follows one bone rigidly, so neighbouring pieces have to overlap or be
// covered by a joint ball from BuildJoint for a bend not to open a gap.
Mesh BuildAlpha() {
    Mesh m;
    m.name = "SpiderAlpha";
    const Mesh sphere = Mesh::Sphere(14, 10);
    const Mesh box = Mesh::Box();
    // Takes radius, then height. Below, each limb is moved down by about half the distance to the
    // next joint, for example -0.14 on the upper arm, whose elbow is 0.29 away, and -0.2 on the
    // thigh, whose knee is 0.4 away. Changing an offset in kRig therefore calls for a matching
    // change here.
    const auto limb = [](float r, float h) { return Mesh::Capsule(r, h, 10, 3); };
    m.Append(box, At({0, -0.03f, 0}, {0.3f, 0.17f, 0.19f}), B::Hips);
    m.Append(limb(0.12f, 0.3f), At({0, 0.08f, 0}), B::Spine);
    m.Append(sphere, At({0, 0.11f, 0.0f}, {0.44f, 0.38f, 0.27f}), B::Chest);
    m.Append(sphere, At({0, 0.15f, 0}, {0.27f, 0.32f, 0.28f}), B::Head);
    m.Append(limb(0.06f, 0.08f), At({0, 0.0f, 0}), B::Head);  // neck
    for (int side = 0; side < 2; ++side) {
        // Only the first bone of each limb is named. The next one is reached by adding 1, so the
        // forearm must directly follow its upper arm in the numbering, and the shin its thigh.
        const int up = side == 0 ? B::UpperArmL : B::UpperArmR;
        const int thigh = side == 0 ? B::ThighL : B::ThighR;
        m.Append(limb(0.055f, 0.3f), At({0, -0.14f, 0}), up);
        m.Append(limb(0.05f, 0.28f), At({0, -0.13f, 0}), up + 1);
        m.Append(limb(0.075f, 0.42f), At({0, -0.2f, 0}), thigh);
        m.Append(limb(0.06f, 0.4f), At({0, -0.19f, 0}), thigh + 1);
    }
    return m;
}

// The accents, in two material slots: 0 for belt, emblem, joints, gloves, boots and eye rims, 1
// for the lenses. The slot numbers index the material list that Build sets on this renderer, so
// both must change together.
Mesh BuildJoint() {
    Mesh m;
    m.name = "SpiderJoint";
    const Mesh sphere = Mesh::Sphere(10, 8);
    const Mesh box = Mesh::Box();
    // Slot 0: the joint material.
    m.Append(box, At({0, 0.07f, 0}, {0.31f, 0.05f, 0.2f}), B::Hips, 0);                    // belt
    // The slab is equally wide and high, so a turn of 45 about z shows it as a diamond on the
    // front of the chest. Positive z is the front of the figure, as the eyes and the toes of the
    // boots confirm.
    m.Append(box, At({0, 0.12f, 0.13f}, {0.09f, 0.09f, 0.02f}, {0, 0, 45}), B::Chest, 0);  // emblem
    for (int side = 0; side < 2; ++side) {
        // Left is negative x, as in kRig. The sign places the eye rim and also reverses its tilt,
        // so the two eyes slant as mirror images. Each rim shares its x, y and tilt with a lens
        // below, but is wider (0.115 against 0.09) and 0.009 further back, which leaves a dark
        // border showing.
        const float s = side == 0 ? -1.0f : 1.0f;
        // Here the chain is followed two steps: up + 1 is the elbow and up + 2 the hand, thigh + 1
        // the knee and thigh + 2 the foot.
        const int up = side == 0 ? B::UpperArmL : B::UpperArmR;
        const int thigh = side == 0 ? B::ThighL : B::ThighR;
        m.Append(sphere, At({0, 0, 0}, Vec3(0.14f)), up, 0);                         // shoulder
        m.Append(sphere, At({0, 0, 0}, Vec3(0.1f)), up + 1, 0);                      // elbow
        m.Append(sphere, At({0, -0.05f, 0.01f}, {0.1f, 0.13f, 0.08f}), up + 2, 0);   // glove
        m.Append(sphere, At({0, 0, 0}, Vec3(0.12f)), thigh + 1, 0);                  // knee
        m.Append(box, At({0, -0.04f, 0.05f}, {0.12f, 0.09f, 0.24f}), thigh + 2, 0);  // boot
        // Eye rims of the mask: dark outlines just behind the lenses.
        m.Append(sphere, At({s * 0.068f, 0.18f, 0.118f}, {0.115f, 0.085f, 0.05f}, {0, 0, s * -25}),
                 B::Head, 0);
    }
    // Slot 1: the lenses.
    for (float s : {-1.0f, 1.0f})
        m.Append(sphere, At({s * 0.068f, 0.18f, 0.127f}, {0.09f, 0.062f, 0.045f}, {0, 0, s * -25}),
                 B::Head, 1);
    return m;
}

// --- Pose authoring -------------------------------------------------------------------------

using Angles = std::initializer_list<std::pair<int, Vec3>>;

// Builds a full pose from a short list. A bone that is not listed goes to its rest angle; it does
// not keep its angle from the key before. In "Start", for example, the spine is at 25 in the first
// key and back at 0 in the second because that key leaves it out. The root offset likewise falls
// back to zero.
PoseKey Key(float t, Angles angles, Vec3 root = Vec3(0.0f)) {
    PoseKey k;
    k.time = t;
    k.euler.assign(kBones, Vec3(0.0f));
    // If a bone is listed twice the last entry wins. The index is not checked, so it has to be a
    // real bone number below kBones.
    for (auto& [bone, e] : angles) k.euler[static_cast<size_t>(bone)] = e;
    k.rootOffset = root;
    return k;
}

// The same motion with left and right swapped: mirror x, which negates turns about y and z.
PoseKey Mirror(const PoseKey& k) {
    // Entry i is the bone whose angles bone i takes over. Left and right entries point at each
    // other and the middle bones at themselves, so mirroring twice gives back the original pose.
    static const int swap[kBones] = {B::Hips,      B::Spine,    B::Chest,  B::Head,
                                     B::UpperArmR, B::ForeArmR, B::HandR,  B::UpperArmL,
                                     B::ForeArmL,  B::HandL,    B::ThighR, B::ShinR,
                                     B::FootR,     B::ThighL,   B::ShinL,  B::FootL};
    // Starting from a copy keeps the key's time and the y and z of its root offset, which a
    // left-right mirror leaves alone.
    PoseKey m = k;
    for (size_t i = 0; i < kBones; ++i) {
        // For example, the left upper arm at (-172, 0, -6) in the hang becomes a right upper arm
        // at (-172, 0, 6). It reads from k and writes to m, so a bone already mirrored is not
        // picked up again by its partner.
        const Vec3 e = k.euler[static_cast<size_t>(swap[i])];
        m.euler[i] = Vec3(e.x, -e.y, -e.z);
    }
    m.rootOffset.x = -k.rootOffset.x;
    return m;
}

// Keys are stored as given, so callers list them in rising time. A looping clip with several keys
// ends on the pose it began with, so that the wrap does not jump; "dance2" does so by a whole
// turn.
PoseClip Clip(const char* name, bool loop, std::initializer_list<PoseKey> keys) {
    PoseClip c(name, loop);
    c.keys = keys;
    return c;
}

// Keeps the loop flag and key times of the source, so both sides run in step. Only the new name is
// used; the source clip's name is dropped.
PoseClip Mirrored(const char* name, const PoseClip& c) {
    PoseClip m(name, c.loop);
    for (const PoseKey& k : c.keys) m.keys.push_back(Mirror(k));
    return m;
}

// Throws with the left hand; `v` picks one of three leg and free-arm styles.
PoseClip LeftThrow(const char* name, int v) {
    // These four tables are indexed directly by v, which must be 0, 1 or 2. They shape the second
    // and third keys only; the wind-up in the first key is the same for every style.
    const Vec3 freeArm[3] = {{-20, 0, 60}, {-70, 0, 30}, {10, 0, 80}};
    const Vec3 thighL[3] = {{-40, 0, 0}, {-15, 0, -10}, {-70, 0, 0}};
    const Vec3 thighR[3] = {{-10, 0, 0}, {-50, 0, 10}, {-65, 0, 0}};
    // Shared by both legs: the left uses entry v and the right the next one round, so the knees
    // differ within a style. Style 0 bends them 60 and 30, style 1 30 and 95, style 2 95 and 60.
    const Vec3 shin[3] = {{60, 0, 0}, {30, 0, 0}, {95, 0, 0}};
    // The throwing arm goes from 35 to -165 within the first 0.15, then settles more slowly. Its
    // last angle, (-172, 0, -6), is the one LeftHang holds, so the hang can take over without the
    // arm moving; change the two together.
    return Clip(
        name, false,
        {Key(0.0f,
             {{B::UpperArmL, {35, 0, -25}}, {B::ForeArmL, {-40, 0, 0}}, {B::Spine, {10, 0, 0}}}),
         Key(0.15f, {{B::UpperArmL, {-165, 0, -10}},
                     {B::ForeArmL, {-5, 0, 0}},
                     {B::Chest, {-10, 10, 0}},
                     {B::UpperArmR, freeArm[v]},
                     {B::ThighL, thighL[v]},
                     {B::ShinL, shin[v]},
                     {B::ThighR, thighR[v]},
                     {B::ShinR, shin[(v + 1) % 3]}}),
         Key(0.6f, {{B::UpperArmL, {-172, 0, -6}},
                    {B::ForeArmL, {-10, 0, 0}},
                    {B::Chest, {-5, 5, 0}},
                    {B::UpperArmR, freeArm[v] * 0.8f},
                    {B::ThighL, thighL[v] * 0.8f},
                    {B::ShinL, shin[v]},
                    {B::ThighR, thighR[v]},
                    {B::ShinR, shin[(v + 1) % 3] * 0.9f}})});
}

// Let go: arms thrown wide, legs apart.
PoseClip Release(const char* name) {
    // Starts with the left arm still high, the side that threw, and the legs at rest, then opens
    // into a nearly even spread. BuildClips mirrors it for a release from the right hand.
    return Clip(name, false,
                {Key(0.0f, {{B::UpperArmL, {-120, 0, -40}}, {B::UpperArmR, {-40, 0, 70}}}),
                 Key(0.3f, {{B::UpperArmL, {-60, 0, -80}},
                            {B::UpperArmR, {-60, 0, 80}},
                            {B::ForeArmL, {-30, 0, 0}},
                            {B::ForeArmR, {-30, 0, 0}},
                            {B::ThighL, {-30, 0, -15}},
                            {B::ThighR, {-10, 0, 15}},
                            {B::ShinL, {50, 0, 0}},
                            {B::ShinR, {20, 0, 0}}})});
}

// Hanging from the left hand after a throw: that arm straight up along the strand, the free
// arm out for balance, the legs swinging a little under the body.
PoseClip LeftHang(const char* name) {
    // Adds the swing to one thigh and takes it from the other, so the legs scissor: at 12 the
    // thighs are at -47 and -3 instead of -35 and -15. The arms and knees stay the same in every
    // key.
    const auto key = [](float t, float legs) {
        return Key(t, {{B::UpperArmL, {-172, 0, -6}},
                       {B::ForeArmL, {-8, 0, 0}},
                       {B::Chest, {-6, 6, 0}},
                       {B::UpperArmR, {-40, 0, 65}},
                       {B::ForeArmR, {-35, 0, 0}},
                       {B::ThighL, {-35 - legs, 0, -6}},
                       {B::ShinL, {55, 0, 0}},
                       {B::ThighR, {-15 + legs, 0, 6}},
                       {B::ShinR, {35, 0, 0}}});
    };
    return Clip(name, true, {key(0.0f, 0.0f), key(0.6f, 12.0f), key(1.2f, 0.0f)});
}

// Fills the library that Clips shares. The names are how clips are asked for, so spelling and case
// matter ("Idle" but "jump"); Build itself refers to "Idle". Renaming a clip means finding its
// users too.
std::shared_ptr<const PoseBlender> BuildClips() {
    auto lib = std::make_shared<PoseBlender>(kBones);
    const PoseKey stand = Key(0.0f, {{B::UpperArmL, {0, 0, -12}},
                                     {B::UpperArmR, {0, 0, 12}},
                                     {B::ForeArmL, {-15, 0, 0}},
                                     {B::ForeArmR, {-15, 0, 0}}});
    // A single key makes this a still pose, with the arms a little away from the body and the
    // elbows slightly bent.
    lib->Add(Clip("Idle", true, {stand}));
    // A crouch that springs up: the first key lowers the root by 0.25 to go with the bent knees,
    // and the later keys give no root offset, which brings it back to zero.
    lib->Add(Clip("Start", false,
                  {Key(0.0f,
                       {{B::Spine, {25, 0, 0}},
                        {B::ThighL, {-70, 0, 0}},
                        {B::ThighR, {-70, 0, 0}},
                        {B::ShinL, {110, 0, 0}},
                        {B::ShinR, {110, 0, 0}},
                        {B::UpperArmL, {40, 0, -20}},
                        {B::UpperArmR, {40, 0, 20}}},
                       Vec3(0, -0.25f, 0)),
                   Key(0.25f, {{B::UpperArmL, {-160, 0, -20}},
                               {B::UpperArmR, {-160, 0, 20}},
                               {B::ThighL, {-10, 0, 0}},
                               {B::ThighR, {10, 0, 0}},
                               {B::ShinL, {20, 0, 0}}}),
                   Key(0.7f, {{B::UpperArmL, {-40, 0, -60}},
                              {B::UpperArmR, {-40, 0, 60}},
                              {B::ThighL, {-35, 0, 0}},
                              {B::ShinL, {60, 0, 0}},
                              {B::ThighR, {-5, 0, 0}},
                              {B::ShinR, {30, 0, 0}}})}));
    // In the air between swings: arms out and down for balance, elbows bent, legs bent,
    // drifting a little. The arms stay low: raised out to the sides, they read from the play
    // camera behind as a T-pose.
    const auto air = [](float t, float drift) {
        // Drift is applied with opposite signs on the two sides, so the limbs move against each
        // other. At 10 the arms are at -30 and -10 and the thighs at -35 and -30.
        return Key(t, {{B::Spine, {8, 0, 0}},
                       {B::UpperArmL, {-20 - drift, 0, -28}},
                       {B::UpperArmR, {-20 + drift, 0, 28}},
                       {B::ForeArmL, {-60, 0, 0}},
                       {B::ForeArmR, {-60, 0, 0}},
                       {B::ThighL, {-45 + drift, 0, -8}},
                       {B::ShinL, {70, 0, 0}},
                       {B::ThighR, {-20 - drift, 0, 8}},
                       {B::ShinR, {45, 0, 0}}});
    };
    lib->Add(Clip("Air", true, {air(0.0f, 0.0f), air(0.5f, 10.0f), air(1.0f, 0.0f)}));
    // Falling fast: arms flung up and flailing, back arched, legs kicking, eyes on the ground.
    const auto fall = [](float t, float kick) {
        // Kick swings between -15 and 15. With that range the elbows stay between -45 and -15 and
        // the knees between 35 and 80, so neither bends backwards; past 30 an elbow would turn
        // through zero.
        return Key(t, {{B::Spine, {-12, 0, 0}},
                       {B::Head, {22, 0, 0}},
                       {B::UpperArmL, {-150 + kick, 0, -40}},
                       {B::UpperArmR, {-150 - kick, 0, 40}},
                       {B::ForeArmL, {-30 - kick, 0, 0}},
                       {B::ForeArmR, {-30 + kick, 0, 0}},
                       {B::ThighL, {-35 + kick, 0, -12}},
                       {B::ShinL, {65 - kick, 0, 0}},
                       {B::ThighR, {-15 - kick, 0, 12}},
                       {B::ShinR, {50 + kick, 0, 0}}});
    };
    // A full cycle takes 0.4, against 1.0 for "Air", which makes the same kind of alternating
    // motion read as panic.
    lib->Add(Clip("Fall", true, {fall(0.0f, -15.0f), fall(0.2f, 15.0f), fall(0.4f, -15.0f)}));
    lib->Add(LeftHang("Hang1"));
    // The name given to the inner LeftHang has no effect, since Mirrored names the result "Hang2".
    lib->Add(Mirrored("Hang2", LeftHang("Hang1")));
    for (int v = 0; v < 3; ++v) {
        // The first digit is the throwing hand, 1 for left and 2 for right, and the second the
        // style. This gives S10, S11, S12 and S20, S21, S22, and the mirrored pair shares one
        // style.
        const std::string s1 = "S1" + std::to_string(v), s2 = "S2" + std::to_string(v);
        const PoseClip left = LeftThrow(s1.c_str(), v);
        lib->Add(left);
        lib->Add(Mirrored(s2.c_str(), left));
    }
    lib->Add(Release("S1Exit"));
    lib->Add(Mirrored("S2Exit", Release("S1Exit")));
    // Arms up, then a tight tuck at 0.25, then opening out by 0.7. It does not loop, and its last
    // key is a spread pose rather than a return to rest.
    lib->Add(Clip("jump", false,
                  {Key(0.0f, {{B::UpperArmL, {-150, 0, -30}}, {B::UpperArmR, {-150, 0, 30}}}),
                   Key(0.25f, {{B::Spine, {30, 0, 0}},
                               {B::ThighL, {-110, 0, -10}},
                               {B::ThighR, {-110, 0, 10}},
                               {B::ShinL, {130, 0, 0}},
                               {B::ShinR, {130, 0, 0}},
                               {B::UpperArmL, {-60, 0, -20}},
                               {B::UpperArmR, {-60, 0, 20}},
                               {B::ForeArmL, {-90, 0, 0}},
                               {B::ForeArmR, {-90, 0, 0}}}),
                   Key(0.7f, {{B::Spine, {10, 0, 0}},
                              {B::ThighL, {-50, 0, 0}},
                              {B::ThighR, {-30, 0, 0}},
                              {B::ShinL, {70, 0, 0}},
                              {B::ShinR, {50, 0, 0}},
                              {B::UpperArmL, {-90, 0, -60}},
                              {B::UpperArmR, {-90, 0, 60}}})}));
    // Flying: the body laid forward along the street, one fist ahead.
    lib->Add(Clip("fly", true,
                  {Key(0.0f, {{B::Hips, {78, 0, 0}},
                              {B::UpperArmR, {-175, 0, 5}},
                              {B::ForeArmR, {-5, 0, 0}},
                              {B::UpperArmL, {15, 0, -15}},
                              {B::Head, {-45, 0, 0}},
                              {B::ThighL, {5, 0, 0}},
                              {B::ShinL, {15, 0, 0}},
                              {B::ThighR, {-5, 0, 0}}}),
                   Key(0.6f, {{B::Hips, {80, 0, 3}},
                              {B::UpperArmR, {-178, 0, 3}},
                              {B::UpperArmL, {20, 0, -12}},
                              {B::Head, {-45, 0, 0}},
                              {B::ThighL, {12, 0, 0}},
                              {B::ShinL, {25, 0, 0}},
                              {B::ThighR, {-2, 0, 0}},
                              {B::ShinR, {8, 0, 0}}}),
                   Key(1.2f, {{B::Hips, {78, 0, 0}},
                              {B::UpperArmR, {-175, 0, 5}},
                              {B::ForeArmR, {-5, 0, 0}},
                              {B::UpperArmL, {15, 0, -15}},
                              {B::Head, {-45, 0, 0}},
                              {B::ThighL, {5, 0, 0}},
                              {B::ShinL, {15, 0, 0}},
                              {B::ThighR, {-5, 0, 0}}})}));
    // The forward pitch of the hips appears only in the first key, so the body comes upright by
    // 0.4 while the arms spread.
    lib->Add(Clip("down", false,
                  {Key(0.0f, {{B::Hips, {40, 0, 0}},
                              {B::UpperArmL, {-120, 0, -30}},
                              {B::UpperArmR, {-120, 0, 30}}}),
                   Key(0.4f, {{B::UpperArmL, {-70, 0, -70}},
                              {B::UpperArmR, {-70, 0, 70}},
                              {B::ThighL, {-30, 0, 0}},
                              {B::ShinL, {50, 0, 0}}})}));
    // Dances, looping.
    lib->Add(Clip("dance0", true,
                  {Key(0.0f, {{B::Hips, {0, 0, 8}},
                              {B::UpperArmL, {-170, 0, -20}},
                              {B::UpperArmR, {0, 0, 40}},
                              {B::ForeArmR, {-100, 0, 0}},
                              {B::ThighL, {-20, 0, -10}},
                              {B::ShinL, {35, 0, 0}}}),
                   Key(0.4f, {{B::Hips, {0, 0, -8}},
                              {B::UpperArmR, {-170, 0, 20}},
                              {B::UpperArmL, {0, 0, -40}},
                              {B::ForeArmL, {-100, 0, 0}},
                              {B::ThighR, {-20, 0, 10}},
                              {B::ShinR, {35, 0, 0}}}),
                   Key(0.8f, {{B::Hips, {0, 0, 8}},
                              {B::UpperArmL, {-170, 0, -20}},
                              {B::UpperArmR, {0, 0, 40}},
                              {B::ForeArmR, {-100, 0, 0}},
                              {B::ThighL, {-20, 0, -10}},
                              {B::ShinL, {35, 0, 0}}})}));
    // The knees and the root offset move together: 0.25 down with bent knees, 0.2 up with straight
    // legs. Altering one without the other would make the feet slide off the ground in the crouch.
    lib->Add(Clip("dance1", true,
                  {Key(0.0f,
                       {{B::ThighL, {-60, 0, -20}},
                        {B::ThighR, {-60, 0, 20}},
                        {B::ShinL, {90, 0, 0}},
                        {B::ShinR, {90, 0, 0}},
                        {B::UpperArmL, {-30, 0, -70}},
                        {B::UpperArmR, {-30, 0, 70}}},
                       Vec3(0, -0.25f, 0)),
                   Key(0.35f,
                       {{B::UpperArmL, {-175, 0, -25}},
                        {B::UpperArmR, {-175, 0, 25}},
                        {B::ThighL, {-5, 0, -8}},
                        {B::ThighR, {-5, 0, 8}}},
                       Vec3(0, 0.2f, 0)),
                   Key(0.7f,
                       {{B::ThighL, {-60, 0, -20}},
                        {B::ThighR, {-60, 0, 20}},
                        {B::ShinL, {90, 0, 0}},
                        {B::ShinR, {90, 0, 0}},
                        {B::UpperArmL, {-30, 0, -70}},
                        {B::UpperArmR, {-30, 0, 70}}},
                       Vec3(0, -0.25f, 0))}));
    // A spin in three equal steps of 120. The last key is written as 360 and not 0, so the angle
    // keeps rising from 240 while the figure ends facing the way it started.
    lib->Add(Clip("dance2", true,
                  {Key(0.0f, {{B::Hips, {0, 0, 0}},
                              {B::UpperArmL, {0, 0, -85}},
                              {B::UpperArmR, {0, 0, 85}},
                              {B::ThighL, {-80, 0, 0}},
                              {B::ShinL, {80, 0, 0}}}),
                   Key(0.4f, {{B::Hips, {0, 120, 0}},
                              {B::UpperArmL, {0, 0, -85}},
                              {B::UpperArmR, {0, 0, 85}},
                              {B::ThighL, {-80, 0, 0}},
                              {B::ShinL, {80, 0, 0}}}),
                   Key(0.8f, {{B::Hips, {0, 240, 0}},
                              {B::UpperArmL, {0, 0, -85}},
                              {B::UpperArmR, {0, 0, 85}},
                              {B::ThighL, {-80, 0, 0}},
                              {B::ShinL, {80, 0, 0}}}),
                   Key(1.2f, {{B::Hips, {0, 360, 0}},
                              {B::UpperArmL, {0, 0, -85}},
                              {B::UpperArmR, {0, 0, 85}},
                              {B::ThighL, {-80, 0, 0}},
                              {B::ShinL, {80, 0, 0}}})}));
    // Menu poses: "0" a hero's stance, hands on hips; "3" crouched, one hand down (the shop).
    lib->Add(Clip("0", true,
                  {Key(0.0f, {{B::UpperArmL, {0, 0, -45}},
                              {B::UpperArmR, {0, 0, 45}},
                              {B::ForeArmL, {-20, 0, 100}},
                              {B::ForeArmR, {-20, 0, -100}},
                              {B::ThighL, {0, 0, -12}},
                              {B::ThighR, {0, 0, 12}},
                              {B::Chest, {-5, 0, 0}},
                              {B::Head, {-8, 0, 0}}}),
                   Key(1.5f, {{B::UpperArmL, {0, 0, -45}},
                              {B::UpperArmR, {0, 0, 45}},
                              {B::ForeArmL, {-20, 0, 100}},
                              {B::ForeArmR, {-20, 0, -100}},
                              {B::ThighL, {0, 0, -12}},
                              {B::ThighR, {0, 0, 12}},
                              {B::Chest, {-8, 0, 0}},
                              {B::Head, {-12, 0, 0}}}),
                   Key(3.0f, {{B::UpperArmL, {0, 0, -45}},
                              {B::UpperArmR, {0, 0, 45}},
                              {B::ForeArmL, {-20, 0, 100}},
                              {B::ForeArmR, {-20, 0, -100}},
                              {B::ThighL, {0, 0, -12}},
                              {B::ThighR, {0, 0, 12}},
                              {B::Chest, {-5, 0, 0}},
                              {B::Head, {-8, 0, 0}}})}));
    // One key, so a held pose. The root drops by 0.45 to go with the deeply bent knees, and the
    // head is turned back by 30 against the spine's 35 to keep the face nearly level.
    lib->Add(Clip("3", false,
                  {Key(0.0f,
                       {{B::Spine, {35, 0, 0}},
                        {B::Head, {-30, 0, 0}},
                        {B::ThighL, {-100, 0, -20}},
                        {B::ShinL, {140, 0, 0}},
                        {B::ThighR, {-20, 0, 25}},
                        {B::ShinR, {110, 0, 0}},
                        {B::UpperArmL, {-40, 0, -10}},
                        {B::UpperArmR, {-20, 0, 60}},
                        {B::ForeArmR, {-60, 0, 0}}},
                       Vec3(0, -0.45f, 0))}));
    return lib;
}

}  // namespace

// The library is built on the first call, and the language guarantees that this happens once even
// if threads race to it. Every figure then shares the same read-only clips, so nothing about a
// single figure may be stored in them.
std::shared_ptr<const PoseBlender> SpiderFigure::Clips() {
    static const std::shared_ptr<const PoseBlender> clips = BuildClips();
    return clips;
}

MeshRef SpiderFigure::AlphaMesh() {
    // Built once and shared, like the clips. What differs between figures is the material handed
    // to Build, not the mesh.
    static const MeshRef mesh = std::make_shared<const Mesh>(BuildAlpha());
    return mesh;
}

MeshRef SpiderFigure::JointMesh() {
    static const MeshRef mesh = std::make_shared<const Mesh>(BuildJoint());
    return mesh;
}

// Everything is created beneath root. The body material goes to the main mesh and the joint
// material to slot 0 of the accents; both are moved from along the way, so they cannot be used
// again further down.
SpiderFigure::Parts SpiderFigure::Build(GameObject& root, MaterialRef body, MaterialRef joint) {
    Engine& engine = root.engine();
    Parts parts;
    GameObject& figure = engine.CreateObject("Figure", &root);
    // Shrinks bones and meshes together, so lengths in kRig are not final sizes: the foot bone,
    // 0.84 below the hips at rest, ends up 0.714 below. The marker and the spot are children of
    // root instead and keep their own measures.
    figure.transform.SetLocalScale(Vec3(0.85f));
    // Filled in rig order and given to both renderers and the poser. Its order gives meaning to
    // the bone numbers in the meshes and pose keys, so it must not be sorted or filtered.
    std::vector<Ref<GameObject>> boneRefs;
    for (size_t i = 0; i < kBones; ++i) {
        const BoneDef& d = kRig[i];
        GameObject* parent =
            d.parent < 0 ? &figure : parts.bones[static_cast<size_t>(d.parent)].get();
        GameObject& bone = engine.CreateObject(d.name, parent);
        bone.transform.SetLocalPosition(d.offset);
        parts.bones[i] = &bone;
        boneRefs.emplace_back(&bone);
    }
    // Despite the names, these are the hand bones at the ends of the arms.
    parts.armL = parts.bones[B::HandL];
    parts.armR = parts.bones[B::HandR];

    const MaterialRef lens =
        Material::Make("SpiderLens", ShaderKind::Unlit, Vec4(0.95f, 0.97f, 1.0f, 1.0f));
    GameObject& alphaObj = engine.CreateObject("alpha", &figure);
    auto& alpha = alphaObj.AddComponent<SkinnedMeshRenderer>();
    alpha.mesh = AlphaMesh();
    alpha.bones = boneRefs;
    alpha.materials = {std::move(body)};
    GameObject& jointObj = engine.CreateObject("joint", &figure);
    auto& jointR = jointObj.AddComponent<SkinnedMeshRenderer>();
    jointR.mesh = JointMesh();
    jointR.bones = boneRefs;
    // The order is the slot order used in BuildJoint: joint material first, lenses second.
    jointR.materials = {std::move(joint), lens};
    parts.alpha = &alpha;
    parts.joint = &jointR;

    auto& poser = figure.AddComponent<FigurePoser>();
    poser.clips = Clips();
    poser.bones = boneRefs;
    // The figure starts with a single layer playing "Idle", which has to match the name of a clip
    // in the library.
    poser.layers = {PoseLayer{"Idle", 0.0f, "", 0.0f, 1.0f, 1.0f}};
    parts.poser = &poser;

    // The web-angle marker: a glowing line along +y with a ring at its end; the HUD tilts it.
    const MaterialRef markerGlow =
        Material::Make("WebAngle", ShaderKind::Glow, Vec4(0.6f, 0.9f, 1.0f, 0.8f));
    // The marker's origin is the pivot. The line is raised by 2, half its length of 4, so it
    // begins at the pivot and tilting the marker swings the far end with the ring.
    GameObject& marker = engine.CreateObject("WebAngle", &root);
    GameObject& line = engine.CreateObject("Line", &marker);
    line.transform.SetLocalPosition(Vec3(0, 2.0f, 0));
    line.transform.SetLocalScale(Vec3(0.05f, 4.0f, 0.05f));
    line.AddComponent<MeshRenderer>(Mesh::Shared(Mesh::Shape::Cylinder), markerGlow);
    GameObject& tip = engine.CreateObject("Tip", &marker);
    tip.transform.SetLocalPosition(Vec3(0, 4.2f, 0));
    auto& ring = tip.AddComponent<SpriteRenderer>();
    ring.sprite = SpriteShape::Ring;
    ring.color = Vec4(0.6f, 0.9f, 1.0f, 1.0f);
    ring.size = Vec2(0.6f);
    // Hidden from the outset; webAngleObj is the handle for showing it.
    marker.SetActive(false);
    parts.webAngleObj = &marker;

    // An empty object that only marks a position, 0.8 below root. It does not follow the animated
    // bones.
    GameObject& dj = engine.CreateObject("djSpot", &root);
    dj.transform.SetLocalPosition(Vec3(0, -0.8f, 0));
    parts.djSpot = &dj;

    for (size_t i = 0; i < 2; ++i) {
        GameObject* foot = parts.bones[i == 0 ? B::FootL : B::FootR].get();
        // Being a child of the foot bone, the trail follows the animated foot. Index 0 is the left
        // foot in red, index 1 the right in blue.
        GameObject& t = engine.CreateObject(i == 0 ? "TrailL" : "TrailR", foot);
        auto& trail = t.AddComponent<TrailRenderer>();
        trail.startWidth = 0.35f;
        trail.endWidth = 0.02f;
        trail.startColor = i == 0 ? Vec4(1.0f, 0.35f, 0.2f, 0.9f) : Vec4(0.25f, 0.6f, 1.0f, 0.9f);
        // Same colour with zero alpha, so the tail fades out without shifting in hue.
        trail.endColor = Vec4(trail.startColor.r, trail.startColor.g, trail.startColor.b, 0.0f);
        // Off until switched on through flyTrail.
        trail.SetEnabled(false);
        parts.flyTrail[i] = &trail;
    }
    return parts;
}

}  // namespace sky
