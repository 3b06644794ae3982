/*
 * Filters GL state changes through a private copy of the values last sent. A setter compares its
 * arguments with that copy, and on a difference stores them, counts the call and issues it.
 * Nothing is read back from GL, so the copy holds only as long as other code restores what it
 * changes or calls Invalidate(). Per-unit texture setters first select their unit through
 * ActiveTexture(), which is filtered in the same way. Forget() has to accompany the deletion of GL
 * objects, since GL may hand out their names again.
 */
#include "platform/d3d8/gl/gl_state_cache.h"

namespace d3d8 {

namespace {

// GL numbers its lights consecutively, so the default case turns kLight0 + 3 into GL_LIGHT3. A new
// capability that is not a light needs its own case, or it would come out as a light number.
GLenum CapEnum(Cap cap) {
  switch (cap) {
    case Cap::kDepthTest: return GL_DEPTH_TEST;
    case Cap::kBlend: return GL_BLEND;
    case Cap::kAlphaTest: return GL_ALPHA_TEST;
    case Cap::kCullFace: return GL_CULL_FACE;
    case Cap::kLighting: return GL_LIGHTING;
    case Cap::kNormalize: return GL_NORMALIZE;
    case Cap::kColorMaterial: return GL_COLOR_MATERIAL;
    case Cap::kScissorTest: return GL_SCISSOR_TEST;
    case Cap::kFog: return GL_FOG;
    case Cap::kDither: return GL_DITHER;
    default: return GL_LIGHT0 + (int(cap) - int(Cap::kLight0));
  }
}

// The table is indexed by the enum's value and must keep the order of EnvParam: kRgbScale is 10
// and finds GL_RGB_SCALE at index 10. Inserting a parameter in one place only would shift those
// after it.
GLenum EnvEnum(EnvParam param) {
  static const GLenum names[] = {GL_COMBINE_RGB,     GL_COMBINE_ALPHA,  GL_SRC0_RGB,   GL_SRC1_RGB,
                                 GL_OPERAND0_RGB,    GL_OPERAND1_RGB,   GL_SRC0_ALPHA, GL_SRC1_ALPHA,
                                 GL_OPERAND0_ALPHA,  GL_OPERAND1_ALPHA, GL_RGB_SCALE,  GL_ALPHA_SCALE,
                                 GL_TEXTURE_ENV_MODE};
  return names[int(param)];
}

// Compares bytes, not numbers. 0.0 and -0.0 count as different, which costs one redundant GL call,
// while a NaN equals itself when its bits agree.
bool Same(const float* a, const float* b, int n) { return std::memcmp(a, b, sizeof(float) * n) == 0; }

}  // namespace

// Makes no GL call. Integers become -1, which matches neither 0 nor 1, so the next use of a setter
// gets through to GL. The glCalls counter lies outside k_ and keeps its value.
void GlStateCache::Invalidate() { std::memset(&k_, 0xFF, sizeof k_); }

// The stored value is an int rather than a bool because it has three states: 0, 1 and -1 for
// unknown.
void GlStateCache::Enable(Cap cap, bool on) {
  int& known = k_.caps[int(cap)];
  if (known == int(on)) return;
  known = on;
  ++glCalls;
  on ? glEnable(CapEnum(cap)) : glDisable(CapEnum(cap));
}

// Texture coordinate arrays are switched per client unit, so kTexCoord0 + 2 first selects client
// unit 2. Such a change can count as two GL calls, one for the unit and one for the array.
void GlStateCache::EnableArray(ClientArray array, bool on) {
  int& known = k_.arrays[int(array)];
  if (known == int(on)) return;
  known = on;
  GLenum name = GL_TEXTURE_COORD_ARRAY;
  switch (array) {
    case ClientArray::kVertex: name = GL_VERTEX_ARRAY; break;
    case ClientArray::kNormal: name = GL_NORMAL_ARRAY; break;
    case ClientArray::kColor: name = GL_COLOR_ARRAY; break;
    default: ClientActiveTexture(int(array) - int(ClientArray::kTexCoord0)); break;
  }
  ++glCalls;
  on ? glEnableClientState(name) : glDisableClientState(name);
}

// GL takes both factors in one call, so a change in either one sends the pair.
void GlStateCache::BlendFunc(GLenum src, GLenum dst) {
  if (k_.blendSrc == src && k_.blendDst == dst) return;
  k_.blendSrc = src;
  k_.blendDst = dst;
  ++glCalls;
  glBlendFunc(src, dst);
}

// After Invalidate() the stored reference is NaN, which compares unequal to everything, so the
// first call goes through.
void GlStateCache::AlphaFunc(GLenum func, float ref) {
  if (k_.alphaFunc == func && k_.alphaRef == ref) return;
  k_.alphaFunc = func;
  k_.alphaRef = ref;
  ++glCalls;
  glAlphaFunc(func, ref);
}

void GlStateCache::DepthFunc(GLenum func) {
  if (k_.depthFunc == func) return;
  k_.depthFunc = func;
  ++glCalls;
  glDepthFunc(func);
}

// The mask also governs depth clears: with it off, glClear leaves the depth buffer as it was.
void GlStateCache::DepthMask(bool on) {
  if (k_.depthMask == int(on)) return;
  k_.depthMask = on;
  ++glCalls;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// The four channels are switched together, so one flag is enough to remember them.
void GlStateCache::ColorMask(bool on) {
  if (k_.colorMask == int(on)) return;
  k_.colorMask = on;
  ++glCalls;
  GLboolean v = on ? GL_TRUE : GL_FALSE;
  glColorMask(v, v, v, v);
}

void GlStateCache::CullFace(GLenum face) {
  if (k_.cullFace == face) return;
  k_.cullFace = face;
  ++glCalls;
  glCullFace(face);
}

void GlStateCache::FrontFace(GLenum face) {
  if (k_.frontFace == face) return;
  k_.frontFace = face;
  ++glCalls;
  glFrontFace(face);
}

void GlStateCache::ShadeModel(GLenum model) {
  if (k_.shadeModel == model) return;
  k_.shadeModel = model;
  ++glCalls;
  glShadeModel(model);
}

void GlStateCache::PolygonMode(GLenum mode) {
  if (k_.polygonMode == mode) return;
  k_.polygonMode = mode;
  ++glCalls;
  glPolygonMode(GL_FRONT_AND_BACK, mode);
}

// The unknown state reads as four times -1. GL rejects a negative width or height, so no valid
// rectangle can be mistaken for it.
void GlStateCache::Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  GLint v[4] = {x, y, w, h};
  if (std::memcmp(v, k_.viewport, sizeof v) == 0) return;
  std::memcpy(k_.viewport, v, sizeof v);
  ++glCalls;
  glViewport(x, y, w, h);
}

// The rectangle is remembered apart from Cap::kScissorTest and may be set while the test is off.
void GlStateCache::Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
  GLint v[4] = {x, y, w, h};
  if (std::memcmp(v, k_.scissor, sizeof v) == 0) return;
  std::memcpy(k_.scissor, v, sizeof v);
  ++glCalls;
  glScissor(x, y, w, h);
}

void GlStateCache::ClearColor(const float rgba[4]) {
  if (Same(rgba, k_.clearColor, 4)) return;
  std::memcpy(k_.clearColor, rgba, sizeof k_.clearColor);
  ++glCalls;
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void GlStateCache::ClearDepth(float depth) {
  if (k_.clearDepth == depth) return;
  k_.clearDepth = depth;
  ++glCalls;
  glClearDepth(depth);
}

// Selects the unit that the bind, enable and environment calls below act on. Units count from 0.
void GlStateCache::ActiveTexture(int unit) {
  if (k_.activeUnit == unit) return;
  k_.activeUnit = unit;
  ++glCalls;
  glActiveTexture(GL_TEXTURE0 + unit);
}

// GL keeps this selector apart from the one in ActiveTexture(): it chooses which texture
// coordinate array the client-side calls address.
void GlStateCache::ClientActiveTexture(int unit) {
  if (k_.clientUnit == unit) return;
  k_.clientUnit = unit;
  ++glCalls;
  glClientActiveTexture(GL_TEXTURE0 + unit);
}

// The comparison comes before the unit switch, so a repeated bind leaves the active unit alone. A
// caller cannot assume that `unit` is active afterwards. The unit indexes an array and must lie in
// 0 to kGlUnits - 1.
void GlStateCache::BindTexture(int unit, GLuint name) {
  if (k_.units[unit].texture == name) return;
  ActiveTexture(unit);
  k_.units[unit].texture = name;
  ++glCalls;
  glBindTexture(GL_TEXTURE_2D, name);
}

// Fixed-function texturing is enabled separately on each unit, so the flag is kept with the unit
// and not among the capabilities.
void GlStateCache::EnableTexture2D(int unit, bool on) {
  if (k_.units[unit].enabled == int(on)) return;
  ActiveTexture(unit);
  k_.units[unit].enabled = on;
  ++glCalls;
  on ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
}

void GlStateCache::TexEnv(int unit, EnvParam param, GLint value) {
  GLint& known = k_.units[unit].env[int(param)];
  if (known == value) return;
  ActiveTexture(unit);
  known = value;
  ++glCalls;
  glTexEnvi(GL_TEXTURE_ENV, EnvEnum(param), value);
}

void GlStateCache::TexEnvColor(int unit, const float rgba[4]) {
  if (Same(rgba, k_.units[unit].envColor, 4)) return;
  ActiveTexture(unit);
  std::memcpy(k_.units[unit].envColor, rgba, sizeof(float) * 4);
  ++glCalls;
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, rgba);
}

// Program 0 stands for the fixed-function pipeline and is remembered like any other name.
void GlStateCache::UseProgram(GLuint program) {
  if (k_.program == program) return;
  k_.program = program;
  ++glCalls;
  glUseProgram(program);
}

void GlStateCache::BindArrayBuffer(GLuint name) {
  if (k_.arrayBuffer == name) return;
  k_.arrayBuffer = name;
  ++glCalls;
  glBindBuffer(GL_ARRAY_BUFFER, name);
}

void GlStateCache::BindElementBuffer(GLuint name) {
  if (k_.elementBuffer == name) return;
  k_.elementBuffer = name;
  ++glCalls;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}

// The read and draw bindings are tracked separately, so a copy between two framebuffers can set
// one without disturbing the other.
void GlStateCache::BindReadFramebuffer(GLuint name) {
  if (k_.readFramebuffer == name) return;
  k_.readFramebuffer = name;
  ++glCalls;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, name);
}

void GlStateCache::BindDrawFramebuffer(GLuint name) {
  if (k_.drawFramebuffer == name) return;
  k_.drawFramebuffer = name;
  ++glCalls;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
}

// `count` says how many floats are compared, stored and readable at `values`. It may be at most 4,
// the size of a slot. Shininess takes the last slot with a count of 1.
void GlStateCache::Material(GLenum pname, const float* values, int count) {
  int slot = pname == GL_AMBIENT    ? 0
             : pname == GL_DIFFUSE  ? 1
             : pname == GL_SPECULAR ? 2
             : pname == GL_EMISSION ? 3
                                    : 4;
  if (Same(values, k_.material[slot], count)) return;
  std::memcpy(k_.material[slot], values, sizeof(float) * count);
  ++glCalls;
  glMaterialfv(GL_FRONT_AND_BACK, pname, values);
}

void GlStateCache::Light(int light, GLenum pname, const float* values, int count) {
  // `light` indexes the array directly and must lie in 0 to kGlLights - 1.
  LightParams& known = k_.lights[light];
  float* slot = pname == GL_AMBIENT    ? known.ambient
                : pname == GL_DIFFUSE  ? known.diffuse
                : pname == GL_SPECULAR ? known.specular
                                       : known.position;
  // A position depends on the modelview in force when it is given, so the
  // caller only sets it right after loading the view, and always.
  if (pname != GL_POSITION && Same(values, slot, count)) return;
  // A position is stored as well, although the test above lets it through without a comparison.
  std::memcpy(slot, values, sizeof(float) * count);
  ++glCalls;
  glLightfv(GL_LIGHT0 + light, pname, values);
}

void GlStateCache::LightModelAmbient(const float rgba[4]) {
  if (Same(rgba, k_.lightModelAmbient, 4)) return;
  std::memcpy(k_.lightModelAmbient, rgba, sizeof k_.lightModelAmbient);
  ++glCalls;
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
}

// Deleting a bound object makes GL drop the binding, and a new object may get the same name. If
// texture 7 were deleted and 7 issued again, a stale record would make BindTexture() skip the new
// one. The record becomes unknown instead, so the next bind is sent. A zero argument means there
// is nothing of that kind to forget.
void GlStateCache::Forget(GLuint texture, GLuint buffer, GLuint framebuffer) {
  for (Unit& unit : k_.units)
    if (texture && unit.texture == texture) unit.texture = 0xFFFFFFFFu;
  if (buffer && k_.arrayBuffer == buffer) k_.arrayBuffer = 0xFFFFFFFFu;
  if (buffer && k_.elementBuffer == buffer) k_.elementBuffer = 0xFFFFFFFFu;
  if (framebuffer && k_.readFramebuffer == framebuffer) k_.readFramebuffer = 0xFFFFFFFFu;
  if (framebuffer && k_.drawFramebuffer == framebuffer) k_.drawFramebuffer = 0xFFFFFFFFu;
}

}  // namespace d3d8
