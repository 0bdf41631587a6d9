#pragma once
// A renderer that draws nothing and counts what it was given.
#include "render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    void beginFrame(const Color4B& clear) override;
    void drawQuad(const QuadCommand& quad) override;
    void drawText(const TextCommand& text) override;
    void endFrame() override;

    // Counts of the last finished frame.
    unsigned quads() const { return lastQuads_; }
    unsigned texts() const { return lastTexts_; }
    unsigned long long frames() const { return frames_; }
    unsigned long long totalQuads() const { return totalQuads_; }
    unsigned long long totalTexts() const { return totalTexts_; }

private:
    unsigned quads_ = 0, texts_ = 0, lastQuads_ = 0, lastTexts_ = 0;
    unsigned long long frames_ = 0, totalQuads_ = 0, totalTexts_ = 0;
};

}  // namespace engine
