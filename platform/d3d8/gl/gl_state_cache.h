// A shadow of the GL state the device sets. Every setter compares with the
// value GL already has and calls GL only when it differs, so a Direct3D
// state change that maps to the GL state in force costs nothing. The
// counter of GL calls made lets tests see that. Invalidate() forgets
// everything (after code that changed GL behind the cache's back).
#pragma once

#include "platform/d3d8/gl/gl_headers.h"

#include <cstdint>
#include <cstring>

namespace d3d8 {

constexpr int kGlUnits = 8;
constexpr int kGlLights = 8;

enum class Cap : std::uint8_t {
  kDepthTest,
  kBlend,
  kAlphaTest,
  kCullFace,
  kLighting,
  kNormalize,
  kColorMaterial,
  kScissorTest,
  kFog,
  kDither,
  kLight0,
  kCount = kLight0 + kGlLights,
};

enum class ClientArray : std::uint8_t { kVertex, kNormal, kColor, kTexCoord0, kCount = kTexCoord0 + kGlUnits };

// Texture-environment parameters of one unit, in a fixed order.
enum class EnvParam : std::uint8_t {
  kCombineRgb,
  kCombineAlpha,
  kSource0Rgb,
  kSource1Rgb,
  kOperand0Rgb,
  kOperand1Rgb,
  kSource0Alpha,
  kSource1Alpha,
  kOperand0Alpha,
  kOperand1Alpha,
  kRgbScale,
  kAlphaScale,
  kMode,
  kCount,
};

class GlStateCache {
 public:
  GlStateCache() { Invalidate(); }
  void Invalidate();

  void Enable(Cap cap, bool on);
  void EnableArray(ClientArray array, bool on);
  void BlendFunc(GLenum src, GLenum dst);
  void AlphaFunc(GLenum func, float ref);
  void DepthFunc(GLenum func);
  void DepthMask(bool on);
  void ColorMask(bool on);
  void CullFace(GLenum face);
  void FrontFace(GLenum face);
  void ShadeModel(GLenum model);
  void PolygonMode(GLenum mode);
  void Viewport(GLint x, GLint y, GLsizei w, GLsizei h);
  void Scissor(GLint x, GLint y, GLsizei w, GLsizei h);
  void ClearColor(const float rgba[4]);
  void ClearDepth(float depth);

  void ActiveTexture(int unit);
  void ClientActiveTexture(int unit);
  void BindTexture(int unit, GLuint name);
  void EnableTexture2D(int unit, bool on);
  void TexEnv(int unit, EnvParam param, GLint value);
  void TexEnvColor(int unit, const float rgba[4]);
  void UseProgram(GLuint program);

  void BindArrayBuffer(GLuint name);
  void BindElementBuffer(GLuint name);
  void BindReadFramebuffer(GLuint name);
  void BindDrawFramebuffer(GLuint name);

  void Material(GLenum pname, const float* values, int count);
  void Light(int light, GLenum pname, const float* values, int count);
  void LightModelAmbient(const float rgba[4]);

  // Forget any binding of a name GL is about to delete.
  void Forget(GLuint texture, GLuint buffer, GLuint framebuffer);

  std::uint64_t glCalls = 0;

 private:
  struct Unit {
    GLuint texture;
    int enabled;
    GLint env[int(EnvParam::kCount)];
    float envColor[4];
  };
  struct LightParams {
    float ambient[4], diffuse[4], specular[4], position[4];
  };
  // Everything GL is known to hold; all bytes 0xFF mean unknown (a
  // value no setter ever passes, and NaN for the floats).
  struct Known {
    int caps[int(Cap::kCount)];
    int arrays[int(ClientArray::kCount)];
    GLenum blendSrc, blendDst, alphaFunc, depthFunc, cullFace, frontFace, shadeModel, polygonMode;
    float alphaRef;
    int depthMask, colorMask;
    GLint viewport[4], scissor[4];
    float clearColor[4], clearDepth;
    int activeUnit, clientUnit;
    Unit units[kGlUnits];
    GLuint program, arrayBuffer, elementBuffer, readFramebuffer, drawFramebuffer;
    float material[5][4];  // ambient, diffuse, specular, emission, shininess (first value)
    LightParams lights[kGlLights];
    float lightModelAmbient[4];
  };
  Known k_;
};

}  // namespace d3d8
