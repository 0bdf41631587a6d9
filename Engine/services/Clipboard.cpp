#include "services/Clipboard.h"

#include <utility>

#include "base/Context.h"
#include "base/Log.h"
#include "scene/Director.h"

namespace engine {

namespace {

// Kept in the context as one of its installed objects, so it goes with the
// context and a test's clipboard never reaches the next test.
struct ClipboardSlot {
    std::unique_ptr<ClipboardBackend> backend;
};

ClipboardSlot* slot() {
    Context* context = Context::current();
    return context ? context->find<ClipboardSlot>().get() : nullptr;
}

// The answer in a frame of its own: a caller's callback never runs inside
// its own call, on any host.
template <class T>
std::function<void(T)> later(std::function<void(T)> done) {
    return [done = std::move(done)](T answer) {
        Context* context = Context::current();
        Director* director = context ? context->directorIfAny() : nullptr;
        if (!director || !done) return;
        director->runOnMainThread([done, answer = std::move(answer)] { done(answer); });
    };
}

}  // namespace

void MemoryClipboard::copyText(const std::string& copied, std::function<void(CopyResult)> done) {
    if (working) text = copied;
    done(working ? CopyResult::copied : CopyResult::failed);
}

void MemoryClipboard::pasteText(std::function<void(std::optional<std::string>)> done) {
    done(working ? std::optional<std::string>(text) : std::nullopt);
}

void Clipboard::copyText(const std::string& text, std::function<void(CopyResult)> done) {
    auto answer = later(std::move(done));
    ClipboardBackend* backend = getBackend();
    if (!backend) {
        Log::write("Clipboard: none installed, nothing copied");
        answer(CopyResult::failed);
        return;
    }
    backend->copyText(text, std::move(answer));
}

void Clipboard::pasteText(std::function<void(std::optional<std::string>)> done) {
    auto answer = later(std::move(done));
    ClipboardBackend* backend = getBackend();
    if (!backend) {
        Log::write("Clipboard: none installed, nothing pasted");
        answer(std::nullopt);
        return;
    }
    backend->pasteText(std::move(answer));
}

void Clipboard::setBackend(std::unique_ptr<ClipboardBackend> backend) {
    auto installed = std::make_shared<ClipboardSlot>();
    installed->backend = std::move(backend);
    Context::require("Clipboard").install<ClipboardSlot>(std::move(installed));
}

ClipboardBackend* Clipboard::getBackend() {
    ClipboardSlot* s = slot();
    return s ? s->backend.get() : nullptr;
}

}  // namespace engine
