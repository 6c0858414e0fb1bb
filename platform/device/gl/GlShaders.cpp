// The GL device's programs, uniforms, textures and samplers.
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/device/gl/GlDevice.h"
#include "platform/device/gl/GlResources.h"
#include "platform/device/gl/GlTables.h"

namespace platform::device::gl {

namespace {

// Prefixes every line of a compiler or linker log with the program's name.
std::string prefixed(const std::string& name, const char* stage, const std::string& log) {
    // Drops empty lines and prefixes the rest: name "blur", stage "vertex" and a log of the line
    // "0:3: error" plus a blank line give the single line "blur: vertex: 0:3: error".
    std::istringstream lines(log);
    std::string line, text;
    while (std::getline(lines, line))
        if (!line.empty()) text += name + ": " + stage + ": " + line + "\n";
    // An empty or all-blank log still yields a line, so a failure always adds something to errors.
    if (text.empty()) text = name + ": " + stage + ": failed without a message\n";
    return text;
}

// Returns the shader name, or 0 after appending the prefixed log to errors (dropped when errors is
// null) and deleting the shader.
GLuint compile(GLenum kind, const std::string& source, const std::string& name, std::string* errors) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE, length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so data() is writable even when GL reports no log.
    std::string log(size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    // Trims at the first null, dropping the terminator GL counted in its length.
    log.resize(strlen(log.c_str()));
    if (errors) *errors += prefixed(name, kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(shader);
    return 0;
}

// Floats per element for the uniform types setProgramFloats accepts; integer, sampler and other
// matrix types give 0 and are refused.
int componentsOf(GLenum type) {
    switch (type) {
        case GL_FLOAT:
            return 1;
        case GL_FLOAT_VEC2:
            return 2;
        case GL_FLOAT_VEC3:
            return 3;
        case GL_FLOAT_VEC4:
            return 4;
        case GL_FLOAT_MAT4:
            return 16;
        default:
            return 0;
    }
}

}  // namespace

Result GlDevice::createProgram(const ProgramSource& source, Program** out, std::string* errors) {
    if (!out) return ResultInvalidCall;
    *out = nullptr;
    if (errors) errors->clear();
    // Both stages are compiled even when the first fails, so errors collects both logs in one
    // call.
    GLuint vertex = compile(GL_VERTEX_SHADER, source.vertexGlsl, source.name, errors);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, source.fragmentGlsl, source.name, errors);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return check("createProgram", ResultInvalidData);
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The shaders are detached and deleted right after linking whatever the outcome, so every path
    // from here owns only the program name.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE, length = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        log.resize(strlen(log.c_str()));
        if (errors) *errors += prefixed(source.name, "link", log);
        glDeleteProgram(program);
        return check("createProgram", ResultInvalidData);
    }
    *out = new GlProgram(this, source.name, program);
    // The new GlProgram owns the GL program name and deletes it in its destructor.
    return check("createProgram", ResultOk);
}

// A null program is accepted and unbinds with glUseProgram(0); a program of another back end is
// refused.
Result GlDevice::setProgram(Program* program) {
    auto* glProgram = dynamic_cast<GlProgram*>(program);
    if (program && !glProgram) return ResultInvalidCall;
    program_ = program;
    glUseProgram(glProgram ? glProgram->program() : 0);
    return check("setProgram", ResultOk);
}

Result GlDevice::setProgramFloats(Program* program, const char* uniform, const float* values,
                                  uint32_t count) {
    auto* glProgram = dynamic_cast<GlProgram*>(program);
    if (!glProgram || !uniform || (count > 0 && !values)) return ResultInvalidCall;
    const GlProgram::Uniform* target = glProgram->uniform(uniform);
    // An unknown name or a zero count succeeds without doing anything, so setting a uniform the
    // linked program lacks is not an error.
    if (!target || count == 0) return ResultOk;
    int components = componentsOf(target->type);
    if (components == 0) return ResultInvalidCall;
    GLuint name = glProgram->program();
    // Whole elements first, clamped to the array length: for a vec4 array of 3 and 10 floats,
    // elements is 2 (8 floats) and the 2 left over form the tail below.
    uint32_t elements = count / uint32_t(components);
    if (elements > uint32_t(target->size)) elements = uint32_t(target->size);
    if (elements > 0) {
        GLsizei n = GLsizei(elements);
        switch (components) {
            case 1:
                glProgramUniform1fv(name, target->location, n, values);
                break;
            case 2:
                glProgramUniform2fv(name, target->location, n, values);
                break;
            case 3:
                glProgramUniform3fv(name, target->location, n, values);
                break;
            case 4:
                glProgramUniform4fv(name, target->location, n, values);
                break;
            case 16:
                glProgramUniformMatrix4fv(name, target->location, n, GL_FALSE, values);
                break;
        }
    }
    // A short tail (fewer floats than one element) changes the leading components and keeps the rest.
    uint32_t rest = count - elements * uint32_t(components);
    // The tail is written only while an element is left: with 20 floats for that vec4 array,
    // elements clamps to 3 and the 8 leftovers are dropped. A float uniform never has a tail, so
    // there is no case 1.
    if (rest > 0 && elements < uint32_t(target->size)) {
        float element[16] = {};
        // Element i of an array is addressed at the array's location plus i.
        GLint location = target->location + GLint(elements);
        // Reads the element's current value first, so the components past the tail keep what they
        // held.
        glGetnUniformfv(name, location, sizeof element, element);
        std::memcpy(element, values + elements * uint32_t(components), rest * sizeof(float));
        switch (components) {
            case 2:
                glProgramUniform2fv(name, location, 1, element);
                break;
            case 3:
                glProgramUniform3fv(name, location, 1, element);
                break;
            case 4:
                glProgramUniform4fv(name, location, 1, element);
                break;
            case 16:
                glProgramUniformMatrix4fv(name, location, 1, GL_FALSE, element);
                break;
        }
    }
    return check("setProgramFloats", ResultOk);
}

Result GlDevice::setProgramMatrix(Program* program, const char* uniform, const float* rowMajor16) {
    auto* glProgram = dynamic_cast<GlProgram*>(program);
    if (!glProgram || !uniform || !rowMajor16) return ResultInvalidCall;
    const GlProgram::Uniform* target = glProgram->uniform(uniform);
    if (!target) return ResultOk;
    // Only a mat4 uniform takes this; an unknown name still succeeds silently.
    if (target->type != GL_FLOAT_MAT4) return ResultInvalidCall;
    // GL reads the rows as columns, so GLSL's M * v is v x M of the row-major matrix.
    glProgramUniformMatrix4fv(glProgram->program(), target->location, 1, GL_FALSE, rowMajor16);
    return check("setProgramMatrix", ResultOk);
}

Result GlDevice::setProgramSampler(Program* program, const char* uniform, uint32_t unit) {
    auto* glProgram = dynamic_cast<GlProgram*>(program);
    if (!glProgram || !uniform || unit >= TextureUnits) return ResultInvalidCall;
    const GlProgram::Uniform* target = glProgram->uniform(uniform);
    if (!target) return ResultOk;
    if (!isSamplerType(target->type)) return ResultInvalidCall;
    glProgramUniform1i(glProgram->program(), target->location, GLint(unit));
    // Recorded in the program's samplerUnits map as well as in GL, so the map mirrors the units
    // the program samples.
    glProgram->setSamplerUnit(target->location, unit);
    return check("setProgramSampler", ResultOk);
}

Result GlDevice::setTexture(uint32_t unit, Texture* texture) {
    auto* glTexture = dynamic_cast<GlTexture*>(texture);
    // A null texture is allowed and unbinds the unit; a texture of another back end is refused.
    if (unit >= TextureUnits || (texture && !glTexture)) return ResultInvalidCall;
    textures_[unit] = texture;
    glBindTextureUnit(unit, glTexture ? glTexture->name() : 0);
    return check("setTexture", ResultOk);
}

Result GlDevice::setSamplerState(uint32_t unit, const SamplerState& state) {
    if (unit >= TextureUnits) return ResultInvalidCall;
    // Anisotropic counts as linear; no anisotropy level is set on the sampler.
    auto smooth = [](TextureFilter filter) {
        return filter == TextureFilterLinear || filter == TextureFilterAnisotropic;
    };
    // No point or smooth mip filter gives plain GL_LINEAR or GL_NEAREST, point mip gives the
    // MIPMAP_NEAREST forms, linear or anisotropic mip the MIPMAP_LINEAR ones; e.g. linear min with
    // point mip is GL_LINEAR_MIPMAP_NEAREST.
    GLenum minFilter = smooth(state.minFilter) ? GL_LINEAR : GL_NEAREST;
    if (state.mipFilter == TextureFilterPoint)
        minFilter = smooth(state.minFilter) ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (smooth(state.mipFilter))
        minFilter = smooth(state.minFilter) ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    GLuint sampler = samplers_[unit];
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, smooth(state.magFilter) ? GL_LINEAR : GL_NEAREST);
    // Only U and V wrapping are set, through the AddressModes table; the R coordinate is left as
    // it was.
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S,
                        GLint(lookup(AddressModes, state.addressU, TextureAddressWrap)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T,
                        GLint(lookup(AddressModes, state.addressV, TextureAddressWrap)));
    return check("setSamplerState", ResultOk);
}

Result GlDevice::updateTexture(Texture* texture, const void* pixels, uint32_t pitchBytes) {
    auto* glTexture = dynamic_cast<GlTexture*>(texture);
    // pitchBytes must cover a row of 4-byte pixels and be a multiple of 4: for width 100, 400 or
    // 416 pass while 398 and 402 fail.
    if (!glTexture || !pixels || pitchBytes < glTexture->width() * 4 || pitchBytes % 4 != 0)
        return ResultInvalidCall;
    lastClear_.valid = false;  // the texture may be what is bound to draw into
    // Bytes B, G, R, A per pixel, top row first: row 0 is the top of the texture, v = 0.
#ifdef SHOW_GL_ES
    // ES takes no BGRA: the rows are reordered here, to RGB for a texture that stores no alpha.
    const uint32_t width = glTexture->width(), height = glTexture->height();
    // A texture stored as RGB gets 3 bytes per pixel, and the source alpha is left out.
    const uint32_t channels = glTexture->storesAlpha() ? 4 : 3;
    std::vector<uint8_t> ordered(size_t(width) * height * channels);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* from = static_cast<const uint8_t*>(pixels) + size_t(y) * pitchBytes;
        uint8_t* to = ordered.data() + size_t(y) * width * channels;
        // Swaps bytes 0 and 2 of each pixel: B 10, G 20, R 30, A 40 becomes 30, 20, 10, 40.
        for (uint32_t x = 0; x < width; ++x, from += 4, to += channels) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            if (channels == 4) to[3] = from[3];
        }
    }
    // Alignment 1 because RGB rows of width times 3 bytes need not be a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(glTexture->name(), 0, 0, 0, GLsizei(width), GLsizei(height),
                        channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, ordered.data());
#else
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length counts pixels, so a pitch of 416 bytes gives 104 and the upload skips the 4
    // padding pixels at the end of each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitchBytes / 4));
    glTextureSubImage2D(glTexture->name(), 0, 0, 0, GLsizei(glTexture->width()), GLsizei(glTexture->height()),
                        GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    // Reset so later uploads from tightly packed rows are not read with this stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#endif
    // Only level 0 is uploaded; the other levels are regenerated from it.
    if (glTexture->levels() > 1) glGenerateTextureMipmap(glTexture->name());
    return check("updateTexture", ResultOk);
}

}  // namespace platform::device::gl
