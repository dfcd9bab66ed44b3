// GlShaders: the GLSL ES 3.00 sources of the forward renderer (private to the GL back end).
#pragma once

namespace sky::glsl {

/// Mesh programs; compiled with "#define MODE n" (0 lit, 1 unlit, 2 facade, 3 glow) and
/// optionally "#define SKINNED".
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Camera-facing quads: sprites (alpha-tested shapes) and particles (additive glows).
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
/// Trail ribbons: coloured triangles.
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;

}  // namespace sky::glsl
