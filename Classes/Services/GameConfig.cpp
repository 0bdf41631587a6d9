/*
 * Holds the settings in the engine context and overlays them with the members of a JSON file.
 * Loading checks the whole file before it changes a setting, so a failed load leaves the values as
 * they were.
 */
#include "Services/GameConfig.h"

#include <rapidjson/document.h>

#include "base/Context.h"
#include "base/Log.h"
#include "json/Json.h"
#include "services/Files.h"

namespace {
GameConfig& values() { return *engine::Context::service<GameConfig>("GameConfig"); }

// Replaces `into` by the member's text when the member is a non-empty string.
void take(const rapidjson::Value& doc, const char* name, std::string& into) {
    // The caller has already made sure that doc is an object, which FindMember requires. A
    // missing, empty or non-string member leaves the setting untouched.
    auto it = doc.FindMember(name);
    if (it != doc.MemberEnd() && it->value.IsString() && it->value.GetStringLength() > 0)
        into.assign(it->value.GetString(), it->value.GetStringLength());
}
}  // namespace

GameConfig& GameConfig::get() { return values(); }

void GameConfig::resetForTests() {
    if (auto* context = engine::Context::current()) context->install(std::make_shared<GameConfig>());
}

bool GameConfig::load(const std::string& resourceName) {
    const std::string path = engine::Files::getInstance()->fullPathForFilename(resourceName);
    // An empty problem means success: the first check that fails fills it, and the later ones are
    // not tried.
    std::string text, problem;
    rapidjson::Document doc;
    if (path.empty()) {
        problem = "not found";
    } else if (engine::readRegularFile(path, text, &problem) != engine::FileRead::ok) {
        problem = "cannot be read (" + problem + ")";
    } else if (!json::parse(text, doc, &problem)) {
        problem = "does not parse (" + problem + ")";
    } else if (!doc.IsObject()) {
        problem = "is not a JSON object";
    }
    if (!problem.empty()) {
        engine::Log::writef("Config: %s %s; starting with the built-in settings", resourceName.c_str(),
                            problem.c_str());
        return false;
    }
    // Members are written over the current values, not over fresh defaults, so a second load keeps
    // what an earlier one set and this file omits.
    GameConfig& config = values();
    take(doc, "storeAppIdentifier", config.storeAppIdentifier);
    take(doc, "socialPageUrl", config.socialPageUrl);
    take(doc, "shareLink", config.shareLink);
    take(doc, "hostActivityClassPath", config.hostActivityClassPath);
    return true;
}

std::string GameConfig::storeLink() const { return "market://details?id=" + storeAppIdentifier; }

std::string GameConfig::shareText() const {
    return "Check out this awesome game: \"Quenbo - number puzzle game\", " + shareLink;
}
