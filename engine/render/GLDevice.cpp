// OpenGL 3.3 core backend. State is cached so that a frame of many objects with few
// materials costs few GL calls; scratch buffers are kept, so steady frames do not allocate.
#include <glad/gl.h>

#include <cstdlib>
#include <cstring>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace Engine {

// The GL objects of one Mesh, created by EnsureMesh and freed by Release. Both the mesh's gpu
// pointer and the device's meshes_ list refer to it, so the two must change together.
struct GpuMesh {
  Mesh* owner = nullptr;
  int index = -1;  // in the device's list
  GLuint vao = 0, vbo = 0, ibo = 0;
  // The mesh version last uploaded; EnsureMesh uploads again when the mesh's own version differs.
  std::uint32_t version = 0;
  std::vector<std::pair<int, int>> subs;  // index offset, count
  // Allocated sizes, not the bytes in use. They only grow, so a mesh that shrinks keeps its
  // storage and can grow back without a new allocation.
  std::size_t vboBytes = 0, iboBytes = 0;
};

// The GL objects of one Texture, with the same ownership as GpuMesh. fbo stays 0 for a plain
// texture, and depth is created only for a render texture that asks for it.
struct GpuTexture {
  Texture* owner = nullptr;
  int index = -1;
  GLuint tex = 0, fbo = 0, depth = 0;
  std::uint32_t version = 0;
};

// The linked program of one Shader and a record of what was last sent to it. GL keeps uniform
// values per program, so this record is per program as well and stays true while other programs
// are in use.
struct ShaderProgram {
  Shader* owner = nullptr;
  GLuint id = 0;
  bool failed = false;
  std::uint32_t version = 0;
  // A location of -1 means the linked program does not use that uniform, and Draw skips the work
  // for it.
  GLint model = -1, viewProj = -1, cameraPos = -1, normal = -1;
  struct Uniform {
    int property;
    GLint location;
    GLenum type;
    // The texture unit a sampler reads from, assigned once after linking; -1 for uniforms that are
    // not samplers.
    int unit;
  };
  std::vector<Uniform> uniforms;
  // The pass whose camera values this program holds. The device counts from 1, so 0 never matches
  // and a new program gets them on its first draw.
  std::uint64_t passSerial = 0;
  const Material* lastMaterial = nullptr;
  std::uint32_t lastMaterialVersion = 0;
};

namespace {

// Does nothing unless ENGINE_GL_DEBUG is set, which is read once. GL holds an error until it is
// asked for, so the fault may lie in any call since the previous check, not just the one before
// this.
void CheckGL(const char* where) {
  static const bool on = std::getenv("ENGINE_GL_DEBUG") != nullptr;
  if (!on) return;
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) Debug::LogError("GL error " + std::to_string(err) + " at " + where);
}

class GLDevice;
// Lets the static Release reach the live device. While it is null, Release frees only the
// bookkeeping and makes no GL calls.
GLDevice* g_device = nullptr;

GLenum Compare(CompareFunction f) {
  switch (f) {
    case CompareFunction::Never:
      return GL_NEVER;
    case CompareFunction::Less:
      return GL_LESS;
    case CompareFunction::Equal:
      return GL_EQUAL;
    case CompareFunction::LessEqual:
      return GL_LEQUAL;
    case CompareFunction::Greater:
      return GL_GREATER;
    case CompareFunction::NotEqual:
      return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual:
      return GL_GEQUAL;
    case CompareFunction::Always:
      return GL_ALWAYS;
  }
  // Reached only by a value outside the enum, which then passes the test.
  return GL_ALWAYS;
}

GLenum Op(StencilOp op) {
  switch (op) {
    case StencilOp::Keep:
      return GL_KEEP;
    case StencilOp::Zero:
      return GL_ZERO;
    case StencilOp::Replace:
      return GL_REPLACE;
    case StencilOp::IncrementSaturate:
      // GL_INCR and GL_DECR stop at the ends of the range; an 8-bit value of 255 stays 255 instead
      // of wrapping to 0.
      return GL_INCR;
    case StencilOp::DecrementSaturate:
      return GL_DECR;
    case StencilOp::Invert:
      return GL_INVERT;
  }
  return GL_KEEP;
}

// Returns 0 after logging when the source does not compile, with the shader object already
// deleted. On success the caller owns the result and must delete it.
GLuint Compile(GLenum kind, const std::string& src, const std::string& name) {
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    Debug::LogError("Shader " + name + " does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Draws passes of meshes while skipping GL calls whose effect is already in place. The expected
// order is BeginFrame, then BeginPass with its Draw calls, then EndFrame. Draw builds or refreshes
// the program, mesh and textures on demand through the Ensure methods, which compare version
// numbers. The cached members must mirror the GL context, so code here that changes a binding or
// mask directly must also update or invalidate the matching member.
class GLDevice final : public RenderDevice {
 public:
  // Needs a current context with the GL functions loaded, as CreateGLDevice arranges.
  GLDevice() {
    g_device = this;
    SetGpuReleaseHook(&GLDevice::Release);
    glGenVertexArrays(1, &emptyVao_);
  }
  // The context must still be current. Release removes each entry from its list, so the loops end;
  // it also needs g_device, which is therefore cleared last.
  ~GLDevice() override {
    // Everything the device made dies with it; objects that outlive it upload again later.
    while (!meshes_.empty()) Release(meshes_.back()->owner, 0);
    while (!textures_.empty()) Release(textures_.back()->owner, 1);
    // Each shader must still be alive here, because its program pointer is cleared through owner.
    for (ShaderProgram* p : programs_) {
      if (p->id != 0) glDeleteProgram(p->id);
      p->owner->program = nullptr;
      delete p;
    }
    programs_.clear();
    glDeleteVertexArrays(1, &emptyVao_);
    SetGpuReleaseHook(nullptr);
    g_device = nullptr;
  }

  bool isNull() const override { return false; }

  void BeginFrame(int w, int h) override {
    screenW_ = w;
    screenH_ = h;
    for (GLuint& b : boundTex_) b = 0;  // anyone may have touched the units between frames
    // Masks must be open for clears to reach every buffer.
    ForceState();
  }

  void BeginPass(const PassDesc& pass) override {
    // A new serial makes each program fetch the camera values again on its next draw.
    ++passSerial_;
    pass_ = pass;
    if (pass.target != nullptr) {
      // EnsureTexture can leave framebuffer 0 bound after creating the target, so the target has
      // to be bound after it.
      GpuTexture* g = EnsureTexture(*pass.target);
      glBindFramebuffer(GL_FRAMEBUFFER, g != nullptr ? g->fbo : 0);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const GLint x = static_cast<GLint>(pass.viewport.x), y = static_cast<GLint>(pass.viewport.y);
    // Sizes round to the nearest pixel while the origin is truncated: x = 10.7 gives 10 and a
    // width of 640.5 gives 641.
    const GLsizei w = static_cast<GLsizei>(pass.viewport.width + 0.5f),
                  h = static_cast<GLsizei>(pass.viewport.height + 0.5f);
    glViewport(x, y, w, h);
    GLbitfield bits = 0;
    if (pass.clearColor) {
      glClearColor(pass.clear.r, pass.clear.g, pass.clear.b, pass.clear.a);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    // The stencil is cleared along with the depth, so masks from one pass do not leak into the
    // next one that clears depth.
    if (pass.clearDepth) bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (bits != 0) {
      // glClear ignores the viewport but obeys the scissor and the write masks. The scissor keeps
      // the clear inside this pass's area, and the masks are opened because the last material may
      // have closed them.
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, w, h);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthMask(GL_TRUE);
      glStencilMask(0xff);
      glClear(bits);
      glDisable(GL_SCISSOR_TEST);
      // The masks were changed behind the cache, so the next draw has to set its whole state
      // again.
      ForceState();
    }
    scissorOn_ = false;
  }

  void Draw(const DrawCall& call) override {
    Shader* shader = call.material->shader();
    ShaderProgram* prog = EnsureProgram(*shader);
    if (prog == nullptr) return;
    CheckGL("before draw");
    GpuMesh* mesh = EnsureMesh(*call.mesh);
    CheckGL("mesh");
    if (mesh == nullptr || call.subMesh >= static_cast<int>(mesh->subs.size())) return;
    auto [offset, count] = mesh->subs[static_cast<std::size_t>(call.subMesh)];
    if (call.indexCount >= 0) {
      // The requested range is relative to the submesh. With offset 300 and count 90, firstIndex
      // 30 and indexCount 60 just fit and draw 60 indices from 330; one more index and the draw is
      // dropped.
      if (call.firstIndex < 0 || call.firstIndex + call.indexCount > count) return;
      offset += call.firstIndex;
      count = call.indexCount;
    }
    if (count == 0) return;
    if (currentProgram_ != prog->id) {
      glUseProgram(prog->id);
      currentProgram_ = prog->id;
    }
    CheckGL("program");
    ApplyState(shader->state());
    CheckGL("state");
    ApplyScissor(call.scissor);
    CheckGL("scissor");
    // View values are the same for a whole pass, so each program receives them once per pass
    // however many objects it draws.
    if (prog->passSerial != passSerial_) {
      prog->passSerial = passSerial_;
      if (prog->viewProj >= 0) glUniformMatrix4fv(prog->viewProj, 1, GL_FALSE, &pass_.viewProjection[0][0]);
      if (prog->cameraPos >= 0)
        glUniform4f(prog->cameraPos, pass_.cameraPosition.x, pass_.cameraPosition.y, pass_.cameraPosition.z, 1.0f);
      // Globals are not part of a material's version. Forgetting the material here makes
      // BindMaterial read them again, so globals changed between passes take effect even if the
      // material did not change.
      prog->lastMaterial = nullptr;
    }
    // The version catches edits to the same material, which the pointer alone would miss.
    if (prog->lastMaterial != call.material || prog->lastMaterialVersion != call.material->version()) {
      BindMaterial(*prog, *call.material);
      prog->lastMaterial = call.material;
      prog->lastMaterialVersion = call.material->version();
    }
    // Texture units are context state, not program state: check them on every draw.
    BindTextures(*prog, *call.material);
    CheckGL("material");
    if (prog->model >= 0) glUniformMatrix4fv(prog->model, 1, GL_FALSE, &call.model[0][0]);
    // For a model stretched by 2 along x this matrix scales a normal's x by 0.5, which keeps it
    // perpendicular to the stretched surface. Shaders without the uniform skip the inverse.
    if (prog->normal >= 0) {
      // Inverse-transpose once per draw on the CPU rather than once per vertex.
      const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(call.model)));
      glUniformMatrix3fv(prog->normal, 1, GL_FALSE, &n[0][0]);
    }
    if (currentVao_ != mesh->vao) {
      glBindVertexArray(mesh->vao);
      currentVao_ = mesh->vao;
    }
    // The last argument is an offset in bytes into the index buffer attached to the vertex array:
    // index 330 becomes 1320.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset) * sizeof(GLuint)));
    if (std::getenv("ENGINE_GL_DEBUG") != nullptr) {
      const GLenum err = glGetError();
      if (err != GL_NO_ERROR) Debug::LogError("GL error " + std::to_string(err) + " drawing " + call.mesh->name());
    }
  }

  void EndFrame() override {
    // An index buffer bound later would otherwise be recorded in the last mesh's vertex array and
    // replace its own.
    glBindVertexArray(0);
    currentVao_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Uses the size from the last BeginFrame and fails before the first one. It must run before the
  // buffers are swapped, because the back buffer's content is undefined afterwards. Rows arrive
  // bottom first.
  bool ReadScreen(std::vector<Color32>& out, int& width, int& height) override {
    if (screenW_ <= 0 || screenH_ <= 0) return false;
    while (glGetError() != GL_NO_ERROR) {
    }  // an earlier failure must not read as a failed read-back
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    width = screenW_;
    height = screenH_;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return glGetError() == GL_NO_ERROR;
  }

  // Fails for a target that has no framebuffer yet. It leaves the screen's framebuffer bound, so a
  // pass that draws into a target must be begun again afterwards.
  bool ReadTarget(const RenderTexture& target, std::vector<Color32>& out) override {
    if (target.gpu == nullptr || target.gpu->fbo == 0) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.gpu->fbo);
    out.resize(static_cast<std::size_t>(target.width()) * static_cast<std::size_t>(target.height()));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
  }

  // Serves as the release hook and as the destructor's helper; kind 0 is a mesh and any other
  // value a texture. A resource that was never uploaded is ignored, and clearing gpu lets a
  // surviving one be uploaded again.
  static void Release(void* resource, int kind) {
    if (kind == 0) {
      auto* mesh = static_cast<Mesh*>(resource);
      if (mesh->gpu == nullptr) return;
      if (g_device != nullptr) {
        glDeleteVertexArrays(1, &mesh->gpu->vao);
        glDeleteBuffers(1, &mesh->gpu->vbo);
        glDeleteBuffers(1, &mesh->gpu->ibo);
        // GL drops the binding of a deleted object and may hand its name out again. A stale cached
        // name would make a new object look bound already; the texture units below are reset for
        // the same reason.
        if (g_device->currentVao_ == mesh->gpu->vao) g_device->currentVao_ = 0;
        g_device->Unlist(g_device->meshes_, mesh->gpu);
      }
      delete mesh->gpu;
      mesh->gpu = nullptr;
    } else {
      auto* tex = static_cast<Texture*>(resource);
      if (tex->gpu == nullptr) return;
      if (g_device != nullptr) {
        if (tex->gpu->fbo != 0) glDeleteFramebuffers(1, &tex->gpu->fbo);
        if (tex->gpu->depth != 0) glDeleteRenderbuffers(1, &tex->gpu->depth);
        glDeleteTextures(1, &tex->gpu->tex);
        for (GLuint& b : g_device->boundTex_)
          if (b == tex->gpu->tex) b = 0;
        g_device->Unlist(g_device->textures_, tex->gpu);
      }
      delete tex->gpu;
      tex->gpu = nullptr;
    }
  }

 private:
  template <class T>
  void Unlist(std::vector<T*>& list, T* item) {
    if (item->index < 0 || item->index >= static_cast<int>(list.size())) return;
    // Moves the last entry into the gap, so removal takes constant time but does not keep the
    // order. The item's own index is reset last, since the item may itself be the last entry and
    // have just been renumbered.
    list[static_cast<std::size_t>(item->index)] = list.back();
    list[static_cast<std::size_t>(item->index)]->index = item->index;
    list.pop_back();
    item->index = -1;
  }

  // Only marks the cached state as unknown; the next ApplyState then sends every setting whatever
  // the cache holds.
  void ForceState() {
    stateValid_ = false;
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
  }

  // Sends only the groups of settings that differ from the cached state. The comparison is
  // bytewise, so a difference in padding costs some extra calls but cannot hide a real change.
  void ApplyState(const RenderState& s) {
    if (stateValid_ && std::memcmp(&s, &state_, sizeof(RenderState)) == 0) return;
    const bool force = !stateValid_;
    if (force || s.blend != state_.blend) {
      if (s.blend == BlendMode::Off) {
        glDisable(GL_BLEND);
      } else {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up in a render target. Alpha 0.5 over an
        // empty target leaves 0.5, where the colour factors would leave 0.25.
        if (s.blend == BlendMode::Alpha)
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (s.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        if (s.blend == BlendMode::Premultiplied) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
    }
    if (force || s.zWrite != state_.zWrite) glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (force || s.zTest != state_.zTest) {
      // The test stays enabled even for CompareFunction::Always, because GL writes no depth at all
      // while it is disabled.
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(Compare(s.zTest));
    }
    if (force || s.cull != state_.cull) {
      // Left-handed engine meshes are clockwise from the front; the projection keeps the image
      // unmirrored, so clockwise stays the front face on screen.
      glFrontFace(GL_CW);
      if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
      }
    }
    if (force || s.colorWrite != state_.colorWrite) {
      const GLboolean c = s.colorWrite ? GL_TRUE : GL_FALSE;
      glColorMask(c, c, c, c);
    }
    if (force || std::memcmp(&s.stencil, &state_.stencil, sizeof(StencilState)) != 0) {
      if (!s.stencil.enabled) {
        glDisable(GL_STENCIL_TEST);
      } else {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(Compare(s.stencil.compare), s.stencil.ref, static_cast<GLuint>(s.stencil.readMask));
        glStencilOp(Op(s.stencil.fail), Op(s.stencil.zFail), Op(s.stencil.pass));
        glStencilMask(static_cast<GLuint>(s.stencil.writeMask));
      }
    }
    state_ = s;
    stateValid_ = true;
  }

  // A null rectangle means no clipping. Otherwise it is in framebuffer pixels with the origin at
  // the lower left, as glScissor expects, and its size is rounded like the viewport's.
  void ApplyScissor(const Rect* r) {
    if (r == nullptr) {
      if (scissorOn_) glDisable(GL_SCISSOR_TEST);
      scissorOn_ = false;
      return;
    }
    if (!scissorOn_) glEnable(GL_SCISSOR_TEST);
    scissorOn_ = true;
    glScissor(static_cast<GLint>(r->x), static_cast<GLint>(r->y), static_cast<GLsizei>(r->width + 0.5f),
              static_cast<GLsizei>(r->height + 0.5f));
  }

  ShaderProgram* EnsureProgram(Shader& shader) {
    ShaderProgram* p = shader.program;
    // A failed build is kept under its version too, so a broken shader is not compiled and logged
    // again on each draw.
    if (p != nullptr && p->version == shader.version()) return p->failed ? nullptr : p;
    if (p == nullptr) {
      p = new ShaderProgram();
      p->owner = &shader;
      shader.program = p;
      programs_.push_back(p);
    } else if (p->id != 0) {
      glDeleteProgram(p->id);
      // Its name may be reused, and Draw would then take the new program for the current one.
      if (currentProgram_ == p->id) currentProgram_ = 0;
      *p = ShaderProgram();
      p->owner = &shader;
    }
    p->version = shader.version();
    GLuint vs = Compile(GL_VERTEX_SHADER, shader.vertexSource(), shader.name());
    GLuint fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, shader.fragmentSource(), shader.name()) : 0;
    if (vs == 0 || fs == 0) {
      if (vs != 0) glDeleteShader(vs);
      p->failed = true;
      return nullptr;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Attribute locations take effect only at link time, so these come before glLinkProgram. The
    // numbers must match the vertex layout set up in EnsureMesh.
    glBindAttribLocation(prog, 0, "a_Position");
    glBindAttribLocation(prog, 1, "a_Normal");
    glBindAttribLocation(prog, 2, "a_UV");
    glBindAttribLocation(prog, 3, "a_Color");
    glLinkProgram(prog);
    // GL keeps an attached shader until its program is deleted, so the program still links or runs
    // after this.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(prog, sizeof(log), nullptr, log);
      Debug::LogError("Shader " + shader.name() + " does not link: " + log);
      glDeleteProgram(prog);
      p->failed = true;
      return nullptr;
    }
    p->id = prog;
    p->model = glGetUniformLocation(prog, "_ObjectToWorld");
    p->viewProj = glGetUniformLocation(prog, "_MatrixVP");
    p->cameraPos = glGetUniformLocation(prog, "_WorldSpaceCameraPos");
    p->normal = glGetUniformLocation(prog, "_NormalMatrix");
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i writes to the program in use, so it has to be current before the samplers get
    // their units.
    glUseProgram(prog);
    currentProgram_ = prog;
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
      char name[128];
      GLsizei len = 0;
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
      const std::string n(name, static_cast<std::size_t>(len));
      // Draw supplies these four itself, so they stay out of the material's list.
      if (n == "_ObjectToWorld" || n == "_MatrixVP" || n == "_WorldSpaceCameraPos" || n == "_NormalMatrix") continue;
      ShaderProgram::Uniform u{Shader::PropertyToID(n), glGetUniformLocation(prog, name), type, -1};
      if (type == GL_SAMPLER_2D) {
        // Samplers are numbered in the order GL reports them: two samplers get units 0 and 1
        // wherever other uniforms fall between them.
        u.unit = unit++;
        glUniform1i(u.location, u.unit);
      }
      p->uniforms.push_back(u);
    }
    return p;
  }

  void BindTextures(const ShaderProgram& prog, const Material& m) {
    for (const auto& u : prog.uniforms) {
      if (u.type != GL_SAMPLER_2D || u.unit < 0 || u.unit >= kUnits) continue;
      // The material's texture wins, then the global one, then plain white, so a sampler with
      // nothing assigned leaves a multiplied colour unchanged.
      Texture* tex = m.GetTexture(u.property);
      if (tex == nullptr) {
        PropertyType type;
        Vector4 value;
        if (!Shader::GetGlobal(u.property, type, value, tex) || tex == nullptr) tex = Texture2D::whiteTexture().get();
      }
      // This comes before the binding check because a texture edited since the last draw keeps its
      // GL name, and the check alone would skip its upload.
      GpuTexture* g = EnsureTexture(*tex);
      const GLuint id = g != nullptr ? g->tex : 0;
      if (boundTex_[u.unit] == id) continue;
      // Set before each bind, since an upload in EnsureTexture leaves unit 15 active.
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u.unit));
      glBindTexture(GL_TEXTURE_2D, id);
      boundTex_[u.unit] = id;
    }
  }

  // Sends the plain values; samplers are left to BindTextures. The program must be in use, because
  // the glUniform calls act on the current one.
  void BindMaterial(ShaderProgram& prog, const Material& m) {
    for (const auto& u : prog.uniforms) {
      PropertyType type = PropertyType::Float;
      Vector4 value(0.0f);
      Texture* tex = nullptr;
      // A value set on the material hides a global of the same name, and the defaults apply only
      // when both are absent.
      const Material::Property* p = m.Find(u.property);
      if (p != nullptr) {
        value = p->value;
        tex = p->texture.get();
      } else if (!Shader::GetGlobal(u.property, type, value, tex)) {
        // Unset colours read white, like the engine's defaults; texture scale-offsets identity;
        // other values zero.
        const std::string& name = Shader::PropertyName(u.property);
        if (name.find("Color") != std::string::npos) value = Vector4(1.0f);
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ST") == 0) value = Vector4(1.0f, 1.0f, 0.0f, 0.0f);
      }
      switch (u.type) {
        case GL_FLOAT:
          glUniform1f(u.location, value.x);
          break;
        case GL_FLOAT_VEC2:
          glUniform2f(u.location, value.x, value.y);
          break;
        case GL_FLOAT_VEC3:
          glUniform3f(u.location, value.x, value.y, value.z);
          break;
        case GL_FLOAT_VEC4:
          glUniform4f(u.location, value.x, value.y, value.z, value.w);
          break;
        case GL_INT:
          // The fraction is cut off, so 2.9 arrives as 2.
          glUniform1i(u.location, static_cast<GLint>(value.x));
          break;
        default:  // samplers: BindTextures
          break;
      }
    }
  }

  // Creates the GL texture on first use and uploads it again when the version has moved on. The GL
  // name stays the same across uploads, which keeps boundTex_ correct.
  GpuTexture* EnsureTexture(Texture& t) {
    GpuTexture* g = t.gpu;
    if (g != nullptr && g->version == t.version()) return g;
    if (g == nullptr) {
      g = new GpuTexture();
      g->owner = &t;
      g->index = static_cast<int>(textures_.size());
      textures_.push_back(g);
      t.gpu = g;
      glGenTextures(1, &g->tex);
    }
    g->version = t.version();
    glActiveTexture(GL_TEXTURE0 + 15);  // a unit no material uses, so bindings stay intact
    glBindTexture(GL_TEXTURE_2D, g->tex);
    const GLint filter = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = t.wrapMode() == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Only level 0 is ever filled. GL's default minifying filter expects mipmaps and would leave
    // the texture incomplete, so a filter without them is set for both modes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Rows are tightly packed. At GL's default alignment of 4, a one-byte-per-pixel row of width 5
    // would be read as 8 bytes and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t.isRenderTexture()) {
      auto& rt = static_cast<RenderTexture&>(t);
      // Allocates storage without content, so the pixels are undefined until a pass clears or
      // draws them.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      if (g->fbo == 0) glGenFramebuffers(1, &g->fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->tex, 0);
      if (rt.depth() > 0) {
        if (g->depth == 0) glGenRenderbuffers(1, &g->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g->depth);
        // The depth value only decides whether a buffer exists; any positive number gets 24 bits
        // of depth and 8 of stencil.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width(), rt.height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g->depth);
      }
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError("RenderTexture: framebuffer incomplete", &t);
      }
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
      auto& t2 = static_cast<Texture2D&>(t);
      if (t2.format() == TextureFormat::Alpha8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t2.width(), t2.height(), 0, GL_RED, GL_UNSIGNED_BYTE, t2.data().data());
        // Shaders read the single channel as white with that alpha: a stored 255 becomes (1, 1, 1,
        // 1) and 0 becomes (1, 1, 1, 0).
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2.width(), t2.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2.data().data());
      }
    }
    return g;
  }

  // Creates the buffers on first use, then interleaves the mesh's arrays into one vertex buffer
  // and joins its submeshes into one index buffer whenever the version changes.
  GpuMesh* EnsureMesh(Mesh& m) {
    GpuMesh* g = m.gpu;
    if (g != nullptr && g->version == m.version()) return g;
    if (g == nullptr) {
      g = new GpuMesh();
      g->owner = &m;
      g->index = static_cast<int>(meshes_.size());
      meshes_.push_back(g);
      m.gpu = g;
      glGenVertexArrays(1, &g->vao);
      glGenBuffers(1, &g->vbo);
      glGenBuffers(1, &g->ibo);
      // The vertex array records the index buffer and, for each attribute, the vertex buffer bound
      // when its pointer is set. It must therefore be bound first, and the pointers need setting
      // only once.
      glBindVertexArray(g->vao);
      currentVao_ = g->vao;
      glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
      // Twelve floats per vertex, 48 bytes: position at 0, normal at 3, UV at 6 and colour at 8,
      // counted in floats. The loop below writes the same order.
      constexpr GLsizei stride = 12 * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    }
    g->version = m.version();
    const std::size_t n = static_cast<std::size_t>(m.vertexCount());
    vertexScratch_.resize(n * 12);
    const auto& pos = m.vertices();
    const auto& nor = m.normals();
    const auto& uv = m.uv();
    const auto& col = m.colors();
    for (std::size_t i = 0; i < n; ++i) {
      float* v = &vertexScratch_[i * 12];
      v[0] = pos[i].x;
      v[1] = pos[i].y;
      v[2] = pos[i].z;
      // An optional array counts only when it has one entry per vertex. Otherwise normals point
      // up, UVs are zero and colours are white.
      const Vector3 nn = nor.size() == n ? nor[i] : Vector3(0.0f, 1.0f, 0.0f);
      v[3] = nn.x;
      v[4] = nn.y;
      v[5] = nn.z;
      const Vector2 t = uv.size() == n ? uv[i] : Vector2(0.0f);
      v[6] = t.x;
      v[7] = t.y;
      const Color c = col.size() == n ? col[i] : Color::white;
      v[8] = c.r;
      v[9] = c.g;
      v[10] = c.b;
      v[11] = c.a;
    }
    indexScratch_.clear();
    g->subs.resize(static_cast<std::size_t>(m.subMeshCount()));
    for (int s = 0; s < m.subMeshCount(); ++s) {
      const auto& tris = m.GetTriangles(s);
      // Submeshes follow one another: with 6 and 3 indices they become {0, 6} and {6, 3}. The
      // indices themselves are not shifted, because all submeshes share the vertices.
      g->subs[static_cast<std::size_t>(s)] = {static_cast<int>(indexScratch_.size()), static_cast<int>(tris.size())};
      for (int idx : tris) indexScratch_.push_back(static_cast<GLuint>(idx));
    }
    // The index upload below goes to whichever buffer the bound vertex array holds, so this mesh's
    // must be bound. The vertex buffer is not part of that binding and is bound separately.
    glBindVertexArray(g->vao);
    currentVao_ = g->vao;
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    const std::size_t vbytes = vertexScratch_.size() * sizeof(float);
    const std::size_t ibytes = indexScratch_.size() * sizeof(GLuint);
    // Reuse the buffer storage when it is large enough (per-frame meshes keep their size).
    if (vbytes > g->vboBytes) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), vertexScratch_.data(), GL_DYNAMIC_DRAW);
      g->vboBytes = vbytes;
    } else if (vbytes > 0) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertexScratch_.data());
    }
    if (ibytes > g->iboBytes) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), indexScratch_.data(), GL_DYNAMIC_DRAW);
      g->iboBytes = ibytes;
    } else if (ibytes > 0) {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indexScratch_.data());
    }
    return g;
  }

  int screenW_ = 0, screenH_ = 0;
  PassDesc pass_;
  std::uint64_t passSerial_ = 1;
  RenderState state_;
  bool stateValid_ = false;
  bool scissorOn_ = false;
  // Materials use units 0 to 14, and boundTex_ has one entry for each.
  static constexpr int kUnits = 15;  // unit 15 is kept for uploads
  GLuint boundTex_[kUnits] = {};
  GLuint currentProgram_ = 0;
  GLuint currentVao_ = 0;
  GLuint emptyVao_ = 0;
  std::vector<ShaderProgram*> programs_;
  std::vector<GpuMesh*> meshes_;
  std::vector<GpuTexture*> textures_;
  // Kept between uploads so their memory is reused; the contents matter only inside EnsureMesh.
  std::vector<float> vertexScratch_;
  std::vector<GLuint> indexScratch_;

  friend std::unique_ptr<RenderDevice> Engine::CreateGLDevice();
};

}  // namespace

// Returns null when there is no context, the functions cannot be loaded or the version is too old.
// The loader has to run first, since the stencil query and the device's constructor already call
// GL.
std::unique_ptr<RenderDevice> CreateGLDevice() {
  if (Platform::glContext() == nullptr) return nullptr;
  const int version = gladLoadGL(reinterpret_cast<GLADloadfunc>(&Platform::GetProcAddress));
  if (version == 0) {
    Debug::LogError("GL loader failed");
    return nullptr;
  }
  // The minor number counts only for major version 3: 3.2 is refused, while 4.0 is accepted.
  if (GLAD_VERSION_MAJOR(version) < 3 || (GLAD_VERSION_MAJOR(version) == 3 && GLAD_VERSION_MINOR(version) < 3)) {
    Debug::LogError("OpenGL 3.3 is needed; the driver offers " + Platform::glVersion());
    return nullptr;
  }
  GLint stencilBits = 0;
  // Asks about the framebuffer bound at this moment, so the screen's must still be bound. A
  // missing stencil only brings a warning and the device is created anyway.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencilBits);
  if (stencilBits < 8) Debug::LogWarning("The screen has no 8-bit stencil buffer; the field of view will not mask");
  return std::unique_ptr<RenderDevice>(new GLDevice());
}

// Returns false when no device is active as well as when the read itself fails.
bool ReadRenderTexturePixels(const RenderTexture& rt, std::vector<Color32>& out) {
  RenderDevice* d = ActiveDevice();
  return d != nullptr && d->ReadTarget(rt, out);
}

}  // namespace Engine
