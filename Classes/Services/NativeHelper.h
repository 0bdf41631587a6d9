#pragma once
// Static calls into the host activity (sharing, game services, ads,
// analytics) used by the menus. A host without the method: nothing happens.
#include <string>
#include <vector>

class NativeHelper {
public:
    // The host activity's class path, kept by the one NativeHelper installed
    // in the engine context (installGameServices): GameConfig's built-in one
    // until start-up sets the configured one. With none installed, logs one
    // line and aborts.
    static const std::string& getHostClassPath();
    static void setHostClassPath(const std::string& classPath);

    static void shareUniversal(const std::string& text);
    static void shareUrl(const std::string& text);
    static void initGameServices();
    static void initGameServicesDirectly();
    static void showIntertitial();
    static void showMopub();
    static void hideMopub();
    static void loadIntertitialBanner();
    static void logEvent(const std::string& method, const std::string& text);
    static void logScreen(const std::string& name);

    // Looks the static method up on the host class and calls it; a missing
    // method is skipped (the lookup logs it).
    static void callStaticVoidMethod(const std::string& method, const std::string& signature,
                                     const std::vector<std::string>& args);

    static constexpr const char* kNoArgs = "()V";
    static constexpr const char* kStringArg = "(Ljava/lang/String;)V";

    std::string hostClassPath;
};
