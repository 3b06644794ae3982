// Turning a mesh object's positions, normals and texture coordinates into
// GPU vertices: one per distinct corner (position, normal, UV pairs) that
// its faces use, in position order, with 16-bit indices per face group.
#pragma once

#include "models/emd_types.h"

#include <cstdint>
#include <vector>

// An object's GPU vertices are addressed by 16-bit indices.
constexpr std::uint32_t kMaxObjectCorners = 65535;

// Whether a texture file name denotes a picture with alpha (TGA, DDS): its
// last character is 'A', 'a', 's' or 'S'.
bool HasAlphaTexture(const char* name);

// Builds every position's corner list, every face's corner-index triple,
// firstCorner and cornerCount, and each face group's hasAlpha. Answers
// false, leaving the object unusable, when a face index leads outside the
// object's arrays, a group has fewer UV-index sets than a position it uses
// has UV sets, a material index names no material, an influence names no
// bone, or the object would need more than kMaxObjectCorners vertices.
bool BuildCorners(EmdObject& object, const std::vector<EmdMaterial>& materials, std::uint32_t boneCount);

// The object's cornerCount GPU vertices, in buffer order.
void WriteObjectVertices(const EmdObject& object, ModelVertex* out);
// A group's 3 x faceCount indices into the object's GPU vertices.
void WriteGroupIndices(const EmdObject& object, const EmdFaceGroup& group, std::uint16_t* out);
