#pragma once
// The system clipboard, for texts the player carries to another app or
// device. A browser's clipboard answers through a promise, so both calls
// take a callback; on every host it runs among a frame's main-thread tasks,
// never inside the call, so callers are written once for the slow case.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class CopyResult {
    failed,  // nothing was handed on
    copied,  // the text is on the clipboard
    shared,  // the host's share sheet took the text
};

// A host's clipboard. `done` may be called at once or later, from the main
// thread; Clipboard moves it to a frame of its own.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual void copyText(const std::string& text, std::function<void(CopyResult)> done) = 0;
    // The clipboard's text, "" when it holds none; nothing when it cannot be
    // read (no clipboard, the player refused).
    virtual void pasteText(std::function<void(std::optional<std::string>)> done) = 0;
};

// A clipboard of this process only: headless runs and tests.
class MemoryClipboard : public ClipboardBackend {
public:
    void copyText(const std::string& text, std::function<void(CopyResult)> done) override;
    void pasteText(std::function<void(std::optional<std::string>)> done) override;

    std::string text;
    // false: every call fails, as a refused or missing clipboard does.
    bool working = true;
};

// Lives in the engine context. With no backend installed every call fails
// (logged once per call).
class Clipboard {
public:
    static void copyText(const std::string& text, std::function<void(CopyResult)> done);
    static void pasteText(std::function<void(std::optional<std::string>)> done);
    static void setBackend(std::unique_ptr<ClipboardBackend> backend);
    static ClipboardBackend* getBackend();
};

}  // namespace engine
