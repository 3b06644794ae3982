/*
 * Draws a texture to the current framebuffer with each colour channel replaced through a 256-entry
 * table. SetRamp() reduces a gamma ramp to bytes with RampToLevels() and uploads them as a 256 x 1
 * texture, which the fragment shader reads once per channel in Draw(). The program and the table
 * texture are created together by the first Ready() call, so Ready() has to succeed and SetRamp()
 * has to run before Draw() gives a picture. All of this, the destructor included, needs the GL
 * context to be current.
 */
#include "platform/d3d8/gl/gl_gamma_pass.h"

namespace d3d8 {

// Keeps the high byte of each 16-bit entry: 0x80FF gives 128. A ramp built as i * 256 and one
// built as i * 257 therefore both count as identity. The table is filled completely even after a
// mismatch, because SetRamp() uploads it whatever the result.
bool RampToLevels(const D3DGAMMARAMP& ramp, std::uint8_t levels[256][3]) {
  bool identity = true;
  for (int i = 0; i < 256; ++i) {
    levels[i][0] = std::uint8_t(ramp.red[i] >> 8);
    levels[i][1] = std::uint8_t(ramp.green[i] >> 8);
    levels[i][2] = std::uint8_t(ramp.blue[i] >> 8);
    identity = identity && levels[i][0] == i && levels[i][1] == i && levels[i][2] == i;
  }
  return identity;
}

namespace {

// Takes corners already in clip space and ignores the matrices, so the fixed-function transforms
// cannot move the picture. A corner at -1 gets texture coordinate 0 and one at 1 gets 1.
const char* kVertexShader =
    "#version 120\n"
    "varying vec2 uv;\n"
    "void main() { uv = gl_Vertex.xy * 0.5 + 0.5; gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0); }\n";

// Texel centres of the 256 x 1 table sit at (level + 0.5) / 256.
const char* kFragmentShader =
    "#version 120\n"
    "uniform sampler2D picture;\n"
    "uniform sampler2D table;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  vec3 c = texture2D(picture, uv).rgb * (255.0 / 256.0) + 0.5 / 256.0;\n"
    "  gl_FragColor = vec4(texture2D(table, vec2(c.r, 0.5)).r, texture2D(table, vec2(c.g, 0.5)).g,\n"
    "                      texture2D(table, vec2(c.b, 0.5)).b, 1.0);\n"
    "}\n";

// Returns 0 on failure with the shader object already deleted, so the caller has to delete only
// nonzero results.
GLuint Compile(GLenum kind, const char* text) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlGammaPass::~GlGammaPass() {
  if (program_) glDeleteProgram(program_);
  if (table_) glDeleteTextures(1, &table_);
}

bool GlGammaPass::Ready() {
  // Both outcomes are remembered: a failed build is not tried again on later calls.
  if (program_ || failed_) return program_ != 0;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vs && fs) {
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(program_);
      program_ = 0;
    }
  }
  // A shader attached to a linked program is only marked for deletion here and goes away with the
  // program.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  failed_ = program_ == 0;
  if (program_) {
    // glUniform1i acts on the program in use. Units 0 and 1 must match the units Draw() binds the
    // picture and the table to.
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);
    glUniform1i(glGetUniformLocation(program_, "table"), 1);
    glUseProgram(0);
    glGenTextures(1, &table_);
  }
  return program_ != 0;
}

void GlGammaPass::SetRamp(const D3DGAMMARAMP& ramp) {
  if (!Ready()) return;
  std::uint8_t levels[256][3];
  RampToLevels(ramp, levels);
  // This binding goes past the state cache, so the old one on the active unit is put back and the
  // cache's record stays true.
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, table_);
  // Nearest filtering returns one entry unmixed: level 128 is looked up at 128.5 / 256, the centre
  // of its texel. The default minifying filter would also expect mipmaps, which this texture
  // lacks.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A row is 256 * 3 = 768 bytes, a multiple of 4, so the default unpack alignment adds no
  // padding.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, levels);
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

void GlGammaPass::Draw(GlStateCache& cache, GLuint source, int width, int height) {
  // State left from the scene could clip, blend or reject the quad, so each such test is switched
  // off through the cache, which then knows what the next scene starts from.
  cache.Viewport(0, 0, width, height);
  cache.Enable(Cap::kDepthTest, false);
  cache.Enable(Cap::kBlend, false);
  cache.Enable(Cap::kAlphaTest, false);
  cache.Enable(Cap::kCullFace, false);
  cache.Enable(Cap::kScissorTest, false);
  cache.ColorMask(true);
  cache.BindTexture(0, source);
  cache.BindTexture(1, table_);
  cache.UseProgram(program_);
  glBegin(GL_TRIANGLE_STRIP);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(-1, 1);
  glVertex2f(1, 1);
  glEnd();
  // Program 0 returns later drawing to the fixed-function pipeline.
  cache.UseProgram(0);
}

}  // namespace d3d8
