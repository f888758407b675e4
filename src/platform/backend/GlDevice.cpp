/*
 * Draws each frame into a renderbuffer of the screen's size, which Present copies to the default
 * framebuffer. With a render scale other than 1, BeginFrame points m_target at a second, scaled
 * picture, and BeginOverlay stretches that over the screen's and goes on there. Clear and Submit
 * follow m_target, so the order is BeginFrame, BeginOverlay, Present.
 */
#include "platform/backend/GlDevice.h"

#include <cmath>

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/device/Device.h"

namespace Platform {

void GlDevice::Target::Use(int newWidth, int newHeight) {
    if (framebuffer == 0) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &storage);
    }
    // Bound before the sizes are compared, since a target that keeps its storage must still become
    // the one drawn to.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    newWidth = std::clamp(newWidth, 1, Bitmap::kLargestSide);
    newHeight = std::clamp(newHeight, 1, Bitmap::kLargestSide);
    if (newWidth == width && newHeight == height) return;
    width = newWidth;
    height = newHeight;
    glBindRenderbuffer(GL_RENDERBUFFER, storage);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, storage);
}

void GlDevice::Target::CopyTo(const Target& other) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other.framebuffer);
    const GLenum filter = width == other.width && height == other.height ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, width, height, 0, 0, other.width, other.height, GL_COLOR_BUFFER_BIT, filter);
}

GlDevice::GlDevice(Action swapBuffers) : m_swapBuffers(std::move(swapBuffers)) {
    glEnable(GL_BLEND);
    // The picture stays opaque, whatever is drawn over it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // The colour, white, of vertices whose vertex array leaves this attribute disabled.
    glVertexAttrib4f(kColorAttribute, 1, 1, 1, 1);
}

void GlDevice::BeginFrame(float renderScale) {
    const Device& device = Device::Current();
    // Needed for a scaled frame too: ScaledViewport divides by this size, and BeginOverlay copies
    // into this picture.
    m_screen.Use(device.screenWidth, device.screenHeight);
    m_target = &m_screen;
    if (renderScale != 1) {
        m_scaled.Use(std::lround(m_screen.width * renderScale), std::lround(m_screen.height * renderScale));
        m_target = &m_scaled;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlDevice::BeginOverlay() {
    // A second call in the same frame copies nothing, as m_target is m_screen by then.
    if (std::exchange(m_target, &m_screen) == &m_scaled) m_scaled.CopyTo(m_screen);
}

void GlDevice::Present() {
    if (!m_swapBuffers) return glFlush();
    // A Target with framebuffer 0 is the default framebuffer. CopyTo leaves it bound, hence the
    // binding after the swap.
    m_screen.CopyTo({.width = m_screen.width, .height = m_screen.height});
    m_swapBuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, m_screen.framebuffer);
}

// Rounds the edges and takes the size from them, so that neighbouring viewports neither overlap
// nor leave a gap. With a screen 1000 wide and a target of 500, the areas 0 to 333 and 333 to 1000
// meet at 167 and are 167 and 333 wide; rounding the second width itself would give 334.
PixelRect GlDevice::ScaledViewport() const {
    const Rect area = view().viewport;
    const auto x = [this](float at) { return int(std::lround(at * m_target->width / m_screen.width)); };
    const auto y = [this](float at) { return int(std::lround(at * m_target->height / m_screen.height)); };
    return {x(area.x), y(area.y), x(area.xMax()) - x(area.x), y(area.yMax()) - y(area.y)};
}

void GlDevice::Clear(Color color) {
    if (!m_target) return;
    const PixelRect area = ScaledViewport();
    // glClear heeds the scissor box but not the viewport. Left on, the test would also cut
    // BeginFrame's clear and the copies between targets.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, area.width, area.height);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice::Submit(const DrawCall& call) {
    if (!m_target) BeginFrame(1);
    const GlProgram& program = CopyOf<GlShader>(*call.material.shader).ProgramFor(call.material);
    if (program.name == 0) return;
    const PixelRect area = ScaledViewport();
    glViewport(area.x, area.y, area.width, area.height);
    glUseProgram(program.name);
    SetUniforms(program, call);
    CopyOf<GlMesh>(call.mesh).Draw();
}

void GlDevice::SetUniforms(const GlProgram& program, const DrawCall& call) {
    const Material& material = call.material;
    const Vector4 mainTexRect(material.mainTextureOffset, material.mainTextureScale);
    glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(call.model));
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(view().viewProjection));
    glUniform2f(program.viewportSize, view().viewport.width, view().viewport.height);
    glUniform4f(program.color, material.color.r, material.color.g, material.color.b, material.color.a);
    glUniform4fv(program.mainTexRect, 1, glm::value_ptr(mainTexRect));
    for (const auto& [name, location] : program.floats) glUniform1f(location, material.GetFloat(name));

    GLint unit = 0;
    for (const auto& [name, location] : program.samplers) {
        const Texture& texture = call.TextureFor(name);
        // Bind acts on the active unit, so the unit is chosen first; the sampler then gets the
        // same number.
        glActiveTexture(GL_TEXTURE0 + unit);
        CopyOf<GlTexture>(texture).Bind(texture);
        glUniform1i(location, unit++);
    }
}

Result<Bitmap> GlDevice::Screenshot() {
    if (!m_target) return Failure{"no frame has been drawn yet"};
    Bitmap picture(m_screen.width, m_screen.height);
    // Reads the picture kept here, because the default framebuffer's contents are undefined after
    // a swap.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.framebuffer);
    glReadPixels(0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels().data());
    return picture;
}

}  // namespace Platform
