#pragma once
// The host activity's methods on desktop, and the desktop URL opener.
#include <memory>
#include <string>

#include "services/Clipboard.h"
#include "services/Platform.h"

namespace engine::sdl {

// Opens web links with SDL_OpenURL (the desktop's handler, never a shell).
// A store link "market://details?id=X" opens the store's web page. Other
// schemes are refused and logged. With `dryRun` (headless runs, tests) the
// URL is only logged.
class DesktopUrlOpener : public UrlOpener {
public:
    explicit DesktopUrlOpener(bool dryRun) : dryRun_(dryRun) {}
    bool open(const std::string& url) override;

private:
    bool dryRun_;
};

// The desktop's clipboard through SDL. Without a window system (the
// offscreen driver) SDL keeps the text itself, so a headless run can copy
// and paste within the process.
class SdlClipboard : public ClipboardBackend {
public:
    void copyText(const std::string& text, std::function<void(CopyResult)> done) override;
    void pasteText(std::function<void(std::optional<std::string>)> done) override;
};

// Registers the host methods under `classPath`: sharing puts the text on the
// clipboard and logs it; game services, advertising and analytics log a line.
void registerDesktopHostMethods(HostRegistry& registry, const std::string& classPath);

}  // namespace engine::sdl
