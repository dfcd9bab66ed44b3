#include "platform/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace sky {
namespace {

// A stable small number per building, so its lit windows do not flicker between frames.
float Seed(const Vec3& p) {
    const float h = std::sin(p.x * 12.9898f + p.y * 78.233f + p.z * 37.719f) * 43758.5453f;
    return h - std::floor(h);
}

Vec3 ColumnLengths(const Mat4& m) {
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

// Whether a mesh of bounding radius `radius` (about its origin) placed by `model` can be seen:
// its bounding sphere against the six planes of the view.
bool InView(const Mat4& viewProj, const Mat4& model, float radius) {
    const Vec3 centre(model[3]);
    const Vec3 s = ColumnLengths(model);
    const float r = radius * std::max({s.x, s.y, s.z});
    const glm::mat4 m = glm::transpose(viewProj);
    const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                            m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const Vec4& p : planes) {
        const float len = glm::length(Vec3(p));
        if (glm::dot(Vec3(p), centre) + p.w < -r * len) return false;
    }
    return true;
}

// Whether the segment a-b, widened to a tube of radius `r`, touches the box of `mesh` placed
// by `model`. The box is widened instead, in its own space (by r over its scale on each
// axis), and the segment clipped against it slab by slab.
bool InTheWay(const Mat4& model, const Mesh& mesh, const Vec3& a, const Vec3& b, float r) {
    // Most meshes are nowhere near: their bounding sphere against the segment first.
    const Vec3 s = ColumnLengths(model);
    const Vec3 centre(model[3]);
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(centre - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float reach = mesh.radius * std::max({s.x, s.y, s.z}) + r;
    const Vec3 gap = a + ab * t - centre;
    if (glm::dot(gap, gap) > reach * reach) return false;
    if (s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f) return false;

    const Mat4 inv = glm::inverse(model);
    const Vec3 p = Vec3(inv * Vec4(a, 1.0f)), q = Vec3(inv * Vec4(b, 1.0f));
    const Vec3 lo = mesh.boundsMin - Vec3(r) / s, hi = mesh.boundsMax + Vec3(r) / s;
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float d = q[k] - p[k];
        if (std::abs(d) < 1e-9f) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        float u0 = (lo[k] - p[k]) / d, u1 = (hi[k] - p[k]) / d;
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        if (t0 > t1) return false;
    }
    return true;
}

// The smallest extent of a mesh's box as `model` places it.
float Thinnest(const Mat4& model, const Mesh& mesh) {
    const Vec3 e = (mesh.boundsMax - mesh.boundsMin) * ColumnLengths(model);
    return std::min({e.x, e.y, e.z});
}

bool IsPartOf(const GameObject& o, const GameObject* root) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == root) return true;
    return false;
}

}  // namespace

size_t DrawList::instanceCount() const {
    size_t n = 0;
    for (auto& b : batches) n += b.instances.size();
    for (auto& b : faded) n += b.instances.size();
    return n;
}

MeshBatch& DrawList::BatchFor(std::vector<MeshBatch>& list, size_t& last, const MeshRef& mesh,
                              ShaderKind shader) {
    // Renderers come in runs of the same kind (a street of buildings), so try the last hit.
    if (last < list.size() && list[last].mesh == mesh && list[last].shader == shader)
        return list[last];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].mesh == mesh && list[i].shader == shader) {
            last = i;
            return list[i];
        }
    list.push_back({mesh, shader, {}});
    last = list.size() - 1;
    return list.back();
}

void DrawList::Build(const RenderWorld& world, const Camera& camera, int screenWidth,
                     int screenHeight) {
    // Batches left empty last frame belong to shapes no longer on screen: let them go.
    for (auto* list : {&batches, &faded}) {
        std::erase_if(*list, [](const MeshBatch& b) { return b.instances.empty(); });
        for (auto& b : *list) b.instances.clear();
    }
    skinned.clear();
    bones.clear();
    sprites.clear();
    particles.clear();
    trailVertices.clear();

    // --- The camera's frame ---
    const float aspect = camera.Aspect(screenWidth, screenHeight);
    view = camera.ViewMatrix();
    projection = camera.ProjectionMatrix(aspect);
    cameraPosition = camera.transform().position();
    background = camera.backgroundColor;
    viewportX = static_cast<int>(std::lround(camera.rect.x * screenWidth));
    viewportY = static_cast<int>(std::lround(camera.rect.y * screenHeight));
    viewportWidth = std::max(1, static_cast<int>(std::lround(camera.rect.width * screenWidth)));
    viewportHeight = std::max(1, static_cast<int>(std::lround(camera.rect.height * screenHeight)));

    lighting = FrameLighting{};
    if (!world.lights.items().empty()) {
        const Light& sun = *world.lights.items().front();
        lighting.lightDirection = sun.direction();
        lighting.lightColor = sun.color * sun.intensity;
    }
    if (!world.settings.items().empty()) {
        const RenderSettings& s = *world.settings.items().front();
        lighting.ambient = s.ambientLight;
        lighting.fog = s.fog;
        lighting.fogColor = s.fogColor;
        lighting.fogStart = s.fogStartDistance;
        lighting.fogEnd = s.fogEndDistance;
    }

    // --- Meshes, culled against the view; those in the way of the camera's sight faded ---
    const Mat4 viewProj = projection * view;
    const GameObject* sight = camera.keepInSight.get();
    Vec3 sightEnd = cameraPosition;
    if (sight) {
        const Vec3 to = sight->transform.position() - cameraPosition;
        const float len = glm::length(to);
        if (len > kSightClearance) sightEnd = cameraPosition + to * ((len - kSightClearance) / len);
    }
    // Rays from the lens across the picture, kNearRadius long: what is thin and crosses one
    // lies across the near view. Flat things below the lens (the road, its kerbs and lines
    // when the spider walks the street) lie outside it, and stay solid.
    std::array<Vec3, kNearRaysAcross * kNearRaysAcross> nearRays;
    if (sight) {
        const Mat4 unproject = glm::inverse(viewProj);
        for (int i = 0; i < kNearRaysAcross; ++i)
            for (int j = 0; j < kNearRaysAcross; ++j) {
                const float step = 2.0f / static_cast<float>(kNearRaysAcross - 1);
                const Vec4 p = unproject * Vec4(-1.0f + step * static_cast<float>(i),
                                                -1.0f + step * static_cast<float>(j), 0.0f, 1.0f);
                const Vec3 dir = glm::normalize(Vec3(p) / p.w - cameraPosition);
                nearRays[static_cast<size_t>(i * kNearRaysAcross + j)] =
                    cameraPosition + dir * kNearRadius;
            }
    }
    for (const MeshRenderer* r : world.meshes.items()) {
        if (!r->mesh || !r->sharedMaterial) continue;
        const Material& mat = *r->sharedMaterial;
        const Mat4 model = r->transform().localToWorld();
        if (!InView(viewProj, model, r->mesh->radius)) continue;
        Vec4 extra;
        if (mat.shader == ShaderKind::Facade)
            extra = Vec4(ColumnLengths(model), Seed(Vec3(model[3])));
        else
            extra = mat.GetColor("_EmissionColor", Vec4(0, 0, 0, 0));
        Vec4 color = mat.color();
        const bool glow = mat.shader == ShaderKind::Glow;
        const auto nearTheLens = [&] {
            if (Thinnest(model, *r->mesh) >= kThinSize ||
                !InTheWay(model, *r->mesh, cameraPosition, cameraPosition, kNearRadius))
                return false;
            for (const Vec3& end : nearRays)
                if (InTheWay(model, *r->mesh, cameraPosition, end, kNearRayRadius)) return true;
            return false;
        };
        const bool inTheWay =
            sight &&
            (InTheWay(model, *r->mesh, cameraPosition, sightEnd, kSightRadius) || nearTheLens()) &&
            !IsPartOf(r->gameObject(), sight);
        if (inTheWay && !glow) {
            BatchFor(faded, lastFaded_, r->mesh, mat.shader)
                .instances.push_back({model, color, extra});
            continue;
        }
        if (inTheWay) color.a *= kFadeAlpha;  // glowing things add light: dim them instead
        BatchFor(batches, lastBatch_, r->mesh, mat.shader)
            .instances.push_back({model, color, extra});
    }

    // --- Skinned figures ---
    std::vector<Mat4> scratch;
    for (const SkinnedMeshRenderer* r : world.skinned.items()) {
        if (!r->mesh) continue;
        SkinnedDraw d;
        d.mesh = r->mesh;
        d.firstBone = static_cast<uint32_t>(bones.size());
        r->BoneMatrices(scratch);
        if (scratch.empty()) scratch.push_back(r->transform().localToWorld());
        const size_t n = std::min<size_t>(scratch.size(), SkinnedMeshRenderer::kMaxBones);
        bones.insert(bones.end(), scratch.begin(), scratch.begin() + static_cast<long>(n));
        d.boneCount = static_cast<uint32_t>(n);
        d.materials = r->materials;
        skinned.push_back(std::move(d));
    }

    // --- Sprites: flat shapes become billboards, mesh sprites join the mesh batches ---
    for (const SpriteRenderer* s : world.sprites.items()) {
        const Transform& t = s->transform();
        const Vec3 pos = t.position();
        const Vec3 scale = t.lossyScale();
        if (s->mesh) {
            const Vec3 d = pos - cameraPosition;
            const float yaw = std::atan2(d.x, d.z);
            Mat4 model = glm::translate(Mat4(1.0f), pos);
            model = model * glm::mat4_cast(glm::angleAxis(yaw, Vec3(0, 1, 0)));
            model = glm::scale(model, scale * Vec3(s->size.x, s->size.y, s->size.x));
            BatchFor(batches, lastBatch_, s->mesh, ShaderKind::Lit)
                .instances.push_back({model, s->color, Vec4(0)});
            continue;
        }
        sprites.push_back({pos, static_cast<float>(s->sprite),
                           Vec2(s->size.x * scale.x, s->size.y * scale.y), s->flipX ? -1.0f : 1.0f,
                           0.0f, s->color});
    }

    // --- Particles ---
    for (const ParticleSystem* ps : world.particles.items()) {
        for (const auto& p : ps->particles()) {
            const float t =
                ps->lifetime > 0.0f ? std::clamp(p.age / ps->lifetime, 0.0f, 1.0f) : 1.0f;
            particles.push_back({p.position, 0.0f, Vec2(p.size), 1.0f, 0.0f,
                                 ps->startColor + (ps->endColor - ps->startColor) * t});
        }
    }

    // Opaque instances nearest first, so the depth test spares the rasteriser the hidden ones.
    for (MeshBatch& b : batches) {
        if (b.shader == ShaderKind::Glow) continue;
        sortKeys_.clear();
        for (size_t i = 0; i < b.instances.size(); ++i) {
            const Vec3 d = Vec3(b.instances[i].model[3]) - cameraPosition;
            sortKeys_.push_back({glm::dot(d, d), static_cast<uint32_t>(i)});
        }
        std::sort(sortKeys_.begin(), sortKeys_.end(),
                  [](const SortKey& x, const SortKey& y) { return x.distance < y.distance; });
        sorted_.clear();
        for (const SortKey& k : sortKeys_) sorted_.push_back(b.instances[k.index]);
        b.instances.swap(sorted_);
    }
    // And the batches in the order of their nearest instance: the street's own buildings fill
    // most of the picture close up, and drawn before the skyline and the small pieces they
    // hide, they spare the rasteriser shading those (a fifth of a software renderer's frame).
    // Glowing batches, drawn later in their own pass, keep their places at the end.
    batchOrder_.clear();
    for (size_t i = 0; i < batches.size(); ++i) {
        const MeshBatch& b = batches[i];
        float nearest = std::numeric_limits<float>::max();
        if (!b.instances.empty() && b.shader != ShaderKind::Glow) {
            const Vec3 d = Vec3(b.instances.front().model[3]) - cameraPosition;
            nearest = glm::dot(d, d);
        }
        batchOrder_.push_back({nearest, static_cast<uint32_t>(i)});
    }
    std::stable_sort(batchOrder_.begin(), batchOrder_.end(),
                     [](const SortKey& x, const SortKey& y) { return x.distance < y.distance; });
    bool reordered = false;
    for (size_t i = 0; i < batchOrder_.size(); ++i) reordered |= batchOrder_[i].index != i;
    if (reordered) {
        std::vector<MeshBatch> ordered;
        ordered.reserve(batches.size());
        for (const SortKey& k : batchOrder_) ordered.push_back(std::move(batches[k.index]));
        batches.swap(ordered);
    }

    AddTrails(world);
}

void DrawList::AddTrails(const RenderWorld& world) {
    for (const TrailRenderer* tr : world.trails.items()) {
        const auto& pts = tr->points();
        if (pts.empty() || tr->time <= 0.0f) continue;
        const double now = tr->engine().time.time;
        // The ribbon runs from the oldest point to the object's position now.
        const size_t n = pts.size() + 1;
        const auto pointAt = [&](size_t i) {
            return i < pts.size() ? pts[i].position : tr->transform().position();
        };
        const auto ageAt = [&](size_t i) {
            return i < pts.size() ? static_cast<float>((now - pts[i].born) / tr->time) : 0.0f;
        };
        Vec3 prevL{0.0f}, prevR{0.0f};
        Vec4 prevC{0.0f};
        for (size_t i = 0; i < n; ++i) {
            const Vec3 p = pointAt(i);
            const Vec3 along = pointAt(std::min(i + 1, n - 1)) - pointAt(i > 0 ? i - 1 : 0);
            Vec3 side = glm::cross(along, cameraPosition - p);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : Vec3(0, 1, 0);
            const float a = std::clamp(ageAt(i), 0.0f, 1.0f);
            const float width = tr->startWidth + (tr->endWidth - tr->startWidth) * a;
            const Vec4 c = tr->startColor + (tr->endColor - tr->startColor) * a;
            const Vec3 l = p - side * (0.5f * width), r = p + side * (0.5f * width);
            if (i > 0) {
                trailVertices.insert(
                    trailVertices.end(),
                    {{prevL, prevC}, {prevR, prevC}, {r, c}, {prevL, prevC}, {r, c}, {l, c}});
            }
            prevL = l;
            prevR = r;
            prevC = c;
        }
    }
}

}  // namespace sky
