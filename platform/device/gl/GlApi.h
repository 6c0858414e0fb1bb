// The GL entry points the back end calls. Desktop builds call OpenGL 4.5 through libepoxy. ES builds
// (SHOW_GL_ES: WebGL2 in the browser, or OpenGL ES 3.0 through libepoxy for the native pixel tests) get the
// same direct-state-access names as small functions over ES 3.0's bind-to-edit calls, so the device code is
// shared. They edit through binding points the device never relies on: the read framebuffer, the
// renderbuffer binding and a texture unit no program samples; what the device keeps bound stays bound.
#pragma once

#if defined(SHOW_GL_ES) && defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#ifdef SHOW_GL_ES

namespace platform::device::gl::es {

// A texture unit past every unit the device samples from, used only to edit textures.
constexpr GLenum kEditUnit = GL_TEXTURE0 + 31;

// The program the device last made current; uniform writes to another program switch to it and back.
inline GLuint& currentProgram() {
    // One value per process, shared by every program switch made through useProgram; the device's
    // glUseProgram is routed here by the macro below.
    static GLuint program = 0;
    return program;
}

// Records the program so onProgram can restore it after a write to another program.
inline void useProgram(GLuint program) {
    currentProgram() = program;
    glUseProgram(program);
}

inline GLint boundRead() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer;
}

// ES's glGen* only reserves names; binding each name once creates the object, as glCreate* does.
// The read binding is restored afterwards.
inline void createFramebuffers(GLsizei n, GLuint* names) {
    glGenFramebuffers(n, names);
    GLint previous = boundRead();
    for (GLsizei i = 0; i < n; ++i) glBindFramebuffer(GL_READ_FRAMEBUFFER, names[i]);  // makes the objects
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
}

// This edits through the read binding, so the draw framebuffer the device keeps bound for drawing
// is never disturbed.
inline void framebufferRenderbuffer(GLuint framebuffer, GLenum attachment, GLenum target,
                                    GLuint renderbuffer) {
    GLint previous = boundRead();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, attachment, target, renderbuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
}

inline void framebufferTexture(GLuint framebuffer, GLenum attachment, GLuint texture, GLint level) {
    GLint previous = boundRead();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, level);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
}

// The target argument is ignored; completeness is checked through the read binding, which has the
// same attachments.
inline GLenum checkFramebufferStatus(GLuint framebuffer, GLenum) {
    GLint previous = boundRead();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    GLenum status = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    return status;
}

// The read buffer is state of the framebuffer object itself, so the choice outlasts the restored
// binding.
inline void framebufferReadBuffer(GLuint framebuffer, GLenum buffer) {
    GLint previous = boundRead();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(buffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
}

// Both bindings are saved and restored, so the device's draw framebuffer is bound again after the
// copy.
inline void blitFramebuffer(GLuint from, GLuint to, GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0,
                            GLint dy0, GLint dx1, GLint dy1, GLbitfield mask, GLenum filter) {
    GLint previousRead = boundRead(), previousDraw = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDraw));
}

// Leaves the renderbuffer binding at 0, which nothing in the device reads.
inline void createRenderbuffers(GLsizei n, GLuint* names) {
    glGenRenderbuffers(n, names);
    for (GLsizei i = 0; i < n; ++i) glBindRenderbuffer(GL_RENDERBUFFER, names[i]);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// A sample count of 0 gives single-sample storage, which is why renderbufferStorage can forward
// here.
inline void renderbufferStorageMultisample(GLuint renderbuffer, GLsizei samples, GLenum format, GLsizei width,
                                           GLsizei height) {
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

inline void renderbufferStorage(GLuint renderbuffer, GLenum format, GLsizei width, GLsizei height) {
    renderbufferStorageMultisample(renderbuffer, 0, format, width, height);
}

// The target argument is ignored; every texture is 2D. The edit unit is left active with the last
// name bound, and later edits and bindTextureUnit select their own unit.
inline void createTextures(GLenum, GLsizei n, GLuint* names) {
    glGenTextures(n, names);
    glActiveTexture(kEditUnit);
    for (GLsizei i = 0; i < n; ++i) glBindTexture(GL_TEXTURE_2D, names[i]);
}

inline void editTexture(GLuint texture) {
    glActiveTexture(kEditUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

inline void textureStorage2D(GLuint texture, GLsizei levels, GLenum format, GLsizei width, GLsizei height) {
    editTexture(texture);
    glTexStorage2D(GL_TEXTURE_2D, levels, format, width, height);
}

inline void textureParameteri(GLuint texture, GLenum name, GLint value) {
    editTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, name, value);
}

inline void textureSubImage2D(GLuint texture, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                              GLenum format, GLenum type, const void* pixels) {
    editTexture(texture);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, format, type, pixels);
}

inline void generateTextureMipmap(GLuint texture) {
    editTexture(texture);
    glGenerateMipmap(GL_TEXTURE_2D);
}

// Changes the active unit; the next edit switches back to kEditUnit through editTexture.
inline void bindTextureUnit(GLuint unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Uniform writes go to the current program; another program is made current for the write only.
template <typename Write>
void onProgram(GLuint program, Write write) {
    GLuint current = currentProgram();
    if (program != current) glUseProgram(program);
    write();
    if (program != current) glUseProgram(current);
}

inline void programUniform1i(GLuint p, GLint l, GLint v) {
    onProgram(p, [&] { glUniform1i(l, v); });
}
inline void programUniform1fv(GLuint p, GLint l, GLsizei n, const GLfloat* v) {
    onProgram(p, [&] { glUniform1fv(l, n, v); });
}
inline void programUniform2fv(GLuint p, GLint l, GLsizei n, const GLfloat* v) {
    onProgram(p, [&] { glUniform2fv(l, n, v); });
}
inline void programUniform3fv(GLuint p, GLint l, GLsizei n, const GLfloat* v) {
    onProgram(p, [&] { glUniform3fv(l, n, v); });
}
inline void programUniform4fv(GLuint p, GLint l, GLsizei n, const GLfloat* v) {
    onProgram(p, [&] { glUniform4fv(l, n, v); });
}
inline void programUniformMatrix4fv(GLuint p, GLint l, GLsizei n, GLboolean transpose, const GLfloat* v) {
    onProgram(p, [&] { glUniformMatrix4fv(l, n, transpose, v); });
}

// Reads go through the current program too: WebGL names uniform locations per program, and emscripten
// finds a location in the current one.
inline void getnUniformfv(GLuint program, GLint location, GLsizei, GLfloat* values) {
    // The buffer size is dropped because ES 3.0 has no size-checked uniform read.
    onProgram(program, [&] { glGetUniformfv(program, location, values); });
}
inline void getUniformiv(GLuint program, GLint location, GLint* values) {
    onProgram(program, [&] { glGetUniformiv(program, location, values); });
}

// The size argument is dropped: ES 3.0 reads with glReadPixels, which takes no buffer size.
inline void readnPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLsizei,
                        void* pixels) {
    glReadPixels(x, y, width, height, format, type, pixels);
}

}  // namespace platform::device::gl::es

// The direct-state-access names the device calls, on the functions above. libepoxy defines its own
// names as macros; those are replaced.
#undef glUseProgram
#undef glCreateFramebuffers
#undef glNamedFramebufferRenderbuffer
#undef glNamedFramebufferTexture
#undef glCheckNamedFramebufferStatus
#undef glNamedFramebufferReadBuffer
#undef glBlitNamedFramebuffer
#undef glCreateRenderbuffers
#undef glNamedRenderbufferStorageMultisample
#undef glNamedRenderbufferStorage
#undef glCreateTextures
#undef glTextureStorage2D
#undef glTextureParameteri
#undef glTextureSubImage2D
#undef glGenerateTextureMipmap
#undef glBindTextureUnit
#undef glProgramUniform1i
#undef glProgramUniform1fv
#undef glProgramUniform2fv
#undef glProgramUniform3fv
#undef glProgramUniform4fv
#undef glProgramUniformMatrix4fv
#undef glGetnUniformfv
#undef glGetUniformiv
#undef glReadnPixels
#undef glCreateSamplers
#undef glCreateVertexArrays
#undef glCreateBuffers
#undef glClearDepth
// From here on, every DSA name the device uses expands to an ES function above or to an ES
// equivalent.
#define glUseProgram platform::device::gl::es::useProgram
#define glCreateFramebuffers platform::device::gl::es::createFramebuffers
#define glNamedFramebufferRenderbuffer platform::device::gl::es::framebufferRenderbuffer
#define glNamedFramebufferTexture platform::device::gl::es::framebufferTexture
#define glCheckNamedFramebufferStatus platform::device::gl::es::checkFramebufferStatus
#define glNamedFramebufferReadBuffer platform::device::gl::es::framebufferReadBuffer
#define glBlitNamedFramebuffer platform::device::gl::es::blitFramebuffer
#define glCreateRenderbuffers platform::device::gl::es::createRenderbuffers
#define glNamedRenderbufferStorageMultisample platform::device::gl::es::renderbufferStorageMultisample
#define glNamedRenderbufferStorage platform::device::gl::es::renderbufferStorage
#define glCreateTextures platform::device::gl::es::createTextures
#define glTextureStorage2D platform::device::gl::es::textureStorage2D
#define glTextureParameteri platform::device::gl::es::textureParameteri
#define glTextureSubImage2D platform::device::gl::es::textureSubImage2D
#define glGenerateTextureMipmap platform::device::gl::es::generateTextureMipmap
#define glBindTextureUnit platform::device::gl::es::bindTextureUnit
#define glProgramUniform1i platform::device::gl::es::programUniform1i
#define glProgramUniform1fv platform::device::gl::es::programUniform1fv
#define glProgramUniform2fv platform::device::gl::es::programUniform2fv
#define glProgramUniform3fv platform::device::gl::es::programUniform3fv
#define glProgramUniform4fv platform::device::gl::es::programUniform4fv
#define glProgramUniformMatrix4fv platform::device::gl::es::programUniformMatrix4fv
#define glGetnUniformfv platform::device::gl::es::getnUniformfv
#define glGetUniformiv platform::device::gl::es::getUniformiv
#define glReadnPixels platform::device::gl::es::readnPixels
#define glCreateSamplers glGenSamplers
#define glCreateVertexArrays glGenVertexArrays
#define glCreateBuffers glGenBuffers
// ES has only the float form of the depth clear value.
#define glClearDepth glClearDepthf

#endif  // SHOW_GL_ES
