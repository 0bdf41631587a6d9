#pragma once
// A frame's drawing as a list of commands, so the loop can tell whether the
// next frame would look different from the one on screen. Comparing what is
// drawn (rather than flags set by setters) cannot miss a change a setter
// forgot to report.
#include <vector>

#include "render/Renderer.h"

namespace engine {

class FrameRecord : public Renderer {
public:
    void beginFrame(const Color4B& clear) override;
    void drawQuad(const QuadCommand& quad) override;
    void drawText(const TextCommand& text) override;
    void endFrame() override {}

    // Draws the recorded frame into `target` (only while the textures the
    // record names are alive: within the frame it was recorded in).
    void replay(Renderer& target) const;
    // Same look: same clear colour, same commands in the same order, the
    // same textures (by serial, never dereferenced). NaN never compares
    // equal, so a broken transform always redraws.
    bool sameAs(const FrameRecord& other) const;
    // Where this frame differs from `shown` (world points): the bounds of the
    // commands that changed, as they were and as they are. false when the
    // whole frame must be drawn (another clear, other commands, a quad
    // whose bounds cannot be told).
    bool damageAgainst(const FrameRecord& shown, Rect& out) const;
    std::size_t size() const { return items_.size(); }

private:
    struct Item {
        bool text = false;
        unsigned long long textureSerial = 0;
        QuadCommand quad;
        TextCommand label;
    };
    Color4B clear_;
    std::vector<Item> items_;
};

}  // namespace engine
