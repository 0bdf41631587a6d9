#pragma once
// The four values the game does not hard-wire: the store identifier, the
// social page, the share link and the host activity's class path. Start-up
// reads them from Resources/config.json; the built-in values below stand
// when the file is missing or unreadable.
#include <string>

struct GameConfig {
    std::string storeAppIdentifier = "org.quenbo.app";
    std::string socialPageUrl = "https://www.facebook.com/quenbogame";
    std::string shareLink = "https://play.google.com/store/apps/details?id=org.quenbo.app";
    std::string hostActivityClassPath = "org/quenbo/app/AppActivity";
    // The level composer's entry in the main menu (quenbo --composer); never
    // read from config.json, so a shipped build cannot switch it on.
    bool composerEnabled = false;

    // The values installed in the engine context (installGameServices; the
    // defaults until load() read a file). With none, logs one line and aborts.
    static GameConfig& get();
    // Reads the named resource file. Every member it names with a non-empty
    // string replaces the default; anything else keeps it. A file that is
    // missing or does not parse as a JSON object logs one line and answers
    // false, leaving the defaults.
    static bool load(const std::string& resourceName = "config.json");
    // Back to the built-in values (tests): installs fresh ones.
    static void resetForTests();

    // "market://details?id=" followed by the store identifier.
    std::string storeLink() const;
    // The share text of the menus, with the share link at its end.
    std::string shareText() const;
};
