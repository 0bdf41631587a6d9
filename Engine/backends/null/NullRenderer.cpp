/*
 * Counts the quads and texts of a frame and publishes them in endFrame, so quads() and texts()
 * hold still meanwhile.
 */
#include "backends/null/NullRenderer.h"

namespace engine {

void NullRenderer::beginFrame(const Color4B&) { quads_ = texts_ = 0; }

void NullRenderer::drawQuad(const QuadCommand&) {
    ++quads_;
    ++totalQuads_;
}

void NullRenderer::drawText(const TextCommand&) {
    ++texts_;
    ++totalTexts_;
}

void NullRenderer::endFrame() {
    lastQuads_ = quads_;
    lastTexts_ = texts_;
    ++frames_;
}

}  // namespace engine
