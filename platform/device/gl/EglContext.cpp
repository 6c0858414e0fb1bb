// A headless OpenGL 4.5 core context (OpenGL ES 3.0 in ES builds) on Mesa's surfaceless EGL platform.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

#include "platform/device/gl/GlContext.h"

namespace platform::device::gl {

namespace {

// Matches `name` only as a whole entry of the space-separated list: in "EGL_X_y EGL_X", a search
// for "EGL_X" first finds the start of "EGL_X_y", which is rejected because '_' follows it, and
// then finds the last entry, which is accepted. A null list means no extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t length = strlen(name);
    for (const char* at = strstr(list, name); at; at = strstr(at + length, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

// Appends the pending EGL error code to the call's name, so it must run right after the failing
// call and before any other EGL call.
std::string eglFailure(const char* what) {
    char text[96];
    snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", what, eglGetError());
    return text;
}

// A GL context with no window and no surface; it draws only into framebuffer objects the device
// makes.
class SurfacelessContext : public GlContext {
  public:
    SurfacelessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    // The context is released from the thread before it is destroyed, so no destroyed context
    // stays current.
    ~SurfacelessContext() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        // The display is shared by every context of the process; eglTerminate would end them all.
    }
    bool makeCurrent() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }
    bool hasWindow() const override { return false; }
    // With no window there is nothing to size, so both sizes are 0.
    void drawableSize(uint32_t* width, uint32_t* height) const override { *width = *height = 0; }
    // There is no surface to swap; a flush still sends the queued commands to the GPU.
    void swapBuffers() override { glFlush(); }
    void setSwapInterval(int) override {}

  private:
    EGLDisplay display_;
    EGLContext context_;
};

}  // namespace

// Checks the client extensions, opens and initialises the surfaceless display, checks the display
// extensions, creates a context without a config and makes it current. Every failure returns null
// with a sentence in `error`.
std::unique_ptr<GlContext> createSurfacelessContext(std::string* error) {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_EXT_platform_base") ||
        !hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        *error = "headless rendering needs EGL_MESA_platform_surfaceless, which this EGL does not offer";
        return nullptr;
    }
    // The EXT entry point: the core one cannot be resolved before a display tells its EGL version.
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        *error = eglFailure("eglGetPlatformDisplay (surfaceless)");
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        *error = eglFailure("eglInitialize");
        return nullptr;
    }
    // Without these two a context could neither be created without a config nor be made current
    // without a surface.
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context") ||
        !hasExtension(extensions, "EGL_KHR_no_config_context")) {
        *error = "the EGL display cannot make a context without a surface";
        return nullptr;
    }
#ifdef SHOW_GL_ES
    const EGLenum api = EGL_OPENGL_ES_API;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    const char* kind = "an OpenGL ES 3.0 context";
#else
    const EGLenum api = EGL_OPENGL_API;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 4,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    const char* kind = "an OpenGL 4.5 core context";
#endif
    if (!eglBindAPI(api)) {
        *error = eglFailure("eglBindAPI");
        return nullptr;
    }
    // EGL_NO_CONFIG_KHR works only because EGL_KHR_no_config_context was checked above.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        *error = eglFailure((std::string("creating ") + kind).c_str());
        return nullptr;
    }
    auto made = std::make_unique<SurfacelessContext>(display, context);
    // If this fails, `made` goes out of scope and its destructor destroys the new context.
    if (!made->makeCurrent()) {
        *error = eglFailure("eglMakeCurrent");
        return nullptr;
    }
    return made;
}

}  // namespace platform::device::gl
