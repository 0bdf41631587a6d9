#pragma once
// Shared pieces of the engine suite.
#include <filesystem>
#include <string>
#include <vector>

#include "Engine.h"
#include "testing/Harness.h"

namespace enginetest {

// Remembers every command of the frames it draws.
class RecordingRenderer : public engine::Renderer {
public:
    struct Item {
        bool text = false;
        engine::QuadCommand quad;
        engine::TextCommand label;
    };
    void beginFrame(const engine::Color4B&) override { items.clear(); }
    void drawQuad(const engine::QuadCommand& q) override { items.push_back({false, q, {}}); }
    void drawText(const engine::TextCommand& t) override { items.push_back({true, {}, t}); }
    void endFrame() override { ++frames; }
    std::vector<Item> items;
    int frames = 0;
};

// Installs a RecordingRenderer in the running Director and returns it.
inline RecordingRenderer* installRecorder() {
    auto r = std::make_unique<RecordingRenderer>();
    RecordingRenderer* raw = r.get();
    engine::Director::getInstance()->setRenderer(std::move(r));
    return raw;
}

// A node that counts its stage hooks.
class Probe : public engine::Node {
public:
    static Probe* create() { return engine::createAutoreleased<Probe>(); }
    void onEnter() override {
        engine::Node::onEnter();
        ++enters;
    }
    void onExit() override {
        engine::Node::onExit();
        ++exits;
    }
    int enters = 0, exits = 0;
};

}  // namespace enginetest
