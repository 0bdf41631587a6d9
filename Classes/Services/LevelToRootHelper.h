#pragma once
// Host activity calls made by the play screens. Same host class as
// NativeHelper; only the interstitial goes to another host method.
#include <string>

class LevelToRootHelper {
public:
    static void showIntertitial();
    static void loadIntertitialBanner();
    static void showMopub();
    static void hideMopub();
    static void logScreen(const std::string& name);
    static void logEvent(const std::string& method, const std::string& text);
};
