package org.quenbo.app;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

// Stands in for the host activity: records every static call it receives.
public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();
    private static int logScreenCalls = 0;
    private static String lastScreen = "";
    // Weakly held so a test can tell whether native code still pins the strings.
    private static final List<WeakReference<String>> screenNames = new ArrayList<>();

    private AppActivity() {}

    private static synchronized void record(String method, String arg) {
        calls.add(arg == null ? method : method + ":" + arg);
    }

    public static void shareUniversal(String text) { record("shareUniversal", text); }
    public static void shareUrl(String text) {
        record("shareUrl", text);
        if ("throw".equals(text)) throw new IllegalStateException("host failed");
    }
    public static void initGameServices() { record("initGameServices", null); }
    public static void initGameServicesDirectly() { record("initGameServicesDirectly", null); }
    public static void showIntertitialBanner() { record("showIntertitialBanner", null); }
    public static void showIntertitialAds() { record("showIntertitialAds", null); }
    public static void displayMopub() { record("displayMopub", null); }
    public static void hideMopub() { record("hideMopub", null); }
    public static void preloadIntertitialAds() { record("preloadIntertitialAds", null); }
    public static void trackLevelWon(String text) { record("trackLevelWon", text); }
    public static void trackShare(String text) { record("trackShare", text); }

    // Counted, not listed: the stress test calls it ten thousand times.
    public static synchronized void logScreen(String name) {
        logScreenCalls++;
        lastScreen = name;
        screenNames.add(new WeakReference<>(name));
    }

    // Not a host method of the game: an instance method must not be found as static.
    public void notStatic(String text) { record("notStatic", text); }

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }
    public static synchronized int logScreenCount() { return logScreenCalls; }
    public static synchronized String lastScreen() { return lastScreen; }
    public static synchronized void resetLogScreen() {
        logScreenCalls = 0;
        lastScreen = "";
        screenNames.clear();
    }

    // Screen-name strings still reachable after collecting garbage: only
    // lastScreen once native code has let go of its references.
    public static int liveScreenNames() {
        for (int i = 0; i < 3; i++) {
            System.gc();
            try { Thread.sleep(20); } catch (InterruptedException e) { Thread.currentThread().interrupt(); }
        }
        synchronized (AppActivity.class) {
            int alive = 0;
            for (WeakReference<String> r : screenNames) {
                if (r.get() != null) alive++;
            }
            return alive;
        }
    }
}
