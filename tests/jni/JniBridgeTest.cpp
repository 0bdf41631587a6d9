// The host bridge against a real JVM started in this process, with
// -Xcheck:jni watching every call.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../common/HostBridgeCalls.h"
#include "JniHostBackend.h"
#include "Services/GameServices.h"
#include "Services/LevelToRootHelper.h"
#include "Services/NativeHelper.h"
#include "base/Context.h"
#include "base/Log.h"
#include "services/Platform.h"

// The VM is never destroyed (JNI cannot start a second one), so its own
// allocations outlive the tests; a sanitizer build must not count them.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace {

std::mutex outputMutex;
std::string jvmOutput;  // everything the JVM printed (warnings of -Xcheck:jni)

extern "C" jint JNICALL captureVfprintf(FILE* stream, const char* format, va_list args) {
    char buf[4096];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        jvmOutput.append(buf, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
    }
    return std::vfprintf(stream, format, args);
}

std::string takeJvmOutput() {
    std::lock_guard<std::mutex> lock(outputMutex);
    return std::exchange(jvmOutput, std::string());
}

JavaVM* vm = nullptr;
JNIEnv* mainEnv = nullptr;

// One JVM per process: JNI cannot create a second one after destroying the first.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSPATH;
        JavaVMOption options[4];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("-Xrs");
        options[3].optionString = const_cast<char*>("vfprintf");
        options[3].extraInfo = reinterpret_cast<void*>(&captureVfprintf);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 4;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&mainEnv), &args), JNI_OK);
    }
};

const auto* env_ = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

class JniBridge : public ::testing::Test {
protected:
    engine::Context context;  // the host backend lives in it
    void SetUp() override {
        ASSERT_NE(vm, nullptr);
        installGameServices(context);
        engine::Log::clear();
        engine::Log::setEcho(false);
        engine::Host::setBackend(std::make_unique<engine::JniHostBackend>(vm));
        host_ = mainEnv->FindClass("org/quenbo/app/AppActivity");
        ASSERT_NE(host_, nullptr);
        callStatic("takeCalls", "()[Ljava/lang/String;");
        callStaticVoid("resetLogScreen");
        takeJvmOutput();
    }
    void TearDown() override {
        NativeHelper::setHostClassPath("org/quenbo/app/AppActivity");
        engine::Host::reset();
        mainEnv->DeleteLocalRef(host_);
        EXPECT_FALSE(mainEnv->ExceptionCheck());
    }

    jobject callStatic(const char* name, const char* sig) {
        jmethodID id = mainEnv->GetStaticMethodID(host_, name, sig);
        EXPECT_NE(id, nullptr) << name;
        jobject r = mainEnv->CallStaticObjectMethod(host_, id);
        EXPECT_FALSE(mainEnv->ExceptionCheck());
        return r;
    }
    void callStaticVoid(const char* name) {
        jmethodID id = mainEnv->GetStaticMethodID(host_, name, "()V");
        mainEnv->CallStaticVoidMethod(host_, id);
        EXPECT_FALSE(mainEnv->ExceptionCheck());
    }
    int logScreenCount() {
        jmethodID id = mainEnv->GetStaticMethodID(host_, "logScreenCount", "()I");
        int n = mainEnv->CallStaticIntMethod(host_, id);
        EXPECT_FALSE(mainEnv->ExceptionCheck());
        return n;
    }
    static std::u16string toU16(jstring s) {
        std::u16string out(static_cast<std::size_t>(mainEnv->GetStringLength(s)), u'\0');
        mainEnv->GetStringRegion(s, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
        return out;
    }
    static std::string toUtf8(jstring s) {
        const char* c = mainEnv->GetStringUTFChars(s, nullptr);
        std::string out(c);
        mainEnv->ReleaseStringUTFChars(s, c);
        return out;
    }
    // What the Java side recorded since the last call, in order.
    std::vector<std::string> takeCalls() {
        auto arr = static_cast<jobjectArray>(callStatic("takeCalls", "()[Ljava/lang/String;"));
        std::vector<std::string> out;
        for (jsize i = 0; i < mainEnv->GetArrayLength(arr); ++i) {
            auto s = static_cast<jstring>(mainEnv->GetObjectArrayElement(arr, i));
            out.push_back(toUtf8(s));
            mainEnv->DeleteLocalRef(s);
        }
        mainEnv->DeleteLocalRef(arr);
        return out;
    }
    int liveScreenNames() {
        jmethodID id = mainEnv->GetStaticMethodID(host_, "liveScreenNames", "()I");
        int n = mainEnv->CallStaticIntMethod(host_, id);
        EXPECT_FALSE(mainEnv->ExceptionCheck());
        return n;
    }
    std::string lastScreen() {
        auto s = static_cast<jstring>(callStatic("lastScreen", "()Ljava/lang/String;"));
        std::string out = toUtf8(s);
        mainEnv->DeleteLocalRef(s);
        return out;
    }

    jclass host_ = nullptr;
};

TEST_F(JniBridge, EveryBridgeFunctionReachesItsHostMethod) {
    // The Java side counts screens apart from the other calls.
    std::vector<std::string> expected;
    const std::string screen = "logScreen:";
    for (const auto& c : bridgetest::everyBridgeCall()) {
        c.call();
        if (c.hostCall.rfind(screen, 0) == 0)
            EXPECT_EQ(lastScreen(), c.hostCall.substr(screen.size()));
        else
            expected.push_back(c.hostCall);
    }
    EXPECT_EQ(takeCalls(), expected);
    EXPECT_EQ(logScreenCount(), 2);
    EXPECT_EQ(lastScreen(), "Level 1-2");
    EXPECT_EQ(takeJvmOutput().find("WARNING"), std::string::npos);
}

TEST_F(JniBridge, TextOutsideAsciiArrivesUnchanged) {
    NativeHelper::shareUniversal("Quenbo \xE2\x9C\x93 \xF0\x9F\x8E\xB2 \xC3\xBC");  // check mark, die, u-umlaut
    auto arr = static_cast<jobjectArray>(callStatic("takeCalls", "()[Ljava/lang/String;"));
    ASSERT_EQ(mainEnv->GetArrayLength(arr), 1);
    auto s = static_cast<jstring>(mainEnv->GetObjectArrayElement(arr, 0));
    EXPECT_EQ(toU16(s), u"shareUniversal:Quenbo \u2713 \U0001F3B2 \u00FC");
    mainEnv->DeleteLocalRef(s);
    mainEnv->DeleteLocalRef(arr);

    // Malformed bytes become U+FFFD instead of upsetting the VM.
    NativeHelper::shareUniversal("a\xFF" "b\xC3");
    arr = static_cast<jobjectArray>(callStatic("takeCalls", "()[Ljava/lang/String;"));
    ASSERT_EQ(mainEnv->GetArrayLength(arr), 1);
    s = static_cast<jstring>(mainEnv->GetObjectArrayElement(arr, 0));
    EXPECT_EQ(toU16(s), u"shareUniversal:a\uFFFDb\uFFFD");
    mainEnv->DeleteLocalRef(s);
    mainEnv->DeleteLocalRef(arr);
    EXPECT_EQ(takeJvmOutput().find("WARNING"), std::string::npos);
}

TEST_F(JniBridge, MissingHostMethodsAreSkipped) {
    NativeHelper::logEvent("", "nothing");             // no method name
    NativeHelper::logEvent("noSuchMethod", "nothing");  // no such method
    NativeHelper::logEvent("notStatic", "nothing");     // exists, but not static
    NativeHelper::setHostClassPath("org/quenbo/app/NoSuchActivity");
    LevelToRootHelper::showMopub();  // no such class
    NativeHelper::shareUniversal("lost");

    EXPECT_FALSE(mainEnv->ExceptionCheck());
    EXPECT_TRUE(takeCalls().empty());
    // The lookup reports each miss; the helpers add nothing of their own.
    EXPECT_EQ(engine::Log::lines().size(), 5u);

    // The bridge still works afterwards.
    NativeHelper::setHostClassPath("org/quenbo/app/AppActivity");
    LevelToRootHelper::showMopub();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"displayMopub"});
}

TEST_F(JniBridge, SignaturesOtherThanStringsToVoidAreNotLookedUp) {
    EXPECT_EQ(engine::JniHostBackend::countStringParameters("()V"), 0);
    EXPECT_EQ(engine::JniHostBackend::countStringParameters("(Ljava/lang/String;)V"), 1);
    EXPECT_EQ(engine::JniHostBackend::countStringParameters("(Ljava/lang/String;Ljava/lang/String;)V"), 2);
    EXPECT_EQ(engine::JniHostBackend::countStringParameters("(I)V"), -1);
    EXPECT_EQ(engine::JniHostBackend::countStringParameters("()I"), -1);
    EXPECT_EQ(engine::JniHostBackend::countStringParameters("(Ljava/lang/String;"), -1);
    EXPECT_EQ(engine::JniHostBackend::countStringParameters(""), -1);
    engine::JniHostBackend backend(vm);
    EXPECT_FALSE(backend.findStaticMethod("org/quenbo/app/AppActivity", "logScreenCount", "()I"));
    auto m = backend.findStaticMethod("org/quenbo/app/AppActivity", "trackShare", "(Ljava/lang/String;)V");
    ASSERT_TRUE(m);
    (*m)({});  // wrong argument count: logged, not called
    (*m)({"ok"});
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"trackShare:ok"});
    EXPECT_TRUE(engine::Log::contains("trackShare"));
}

TEST_F(JniBridge, AnExceptionFromTheHostIsClearedAndLogged) {
    NativeHelper::shareUrl("throw");
    EXPECT_FALSE(mainEnv->ExceptionCheck());
    EXPECT_TRUE(engine::Log::contains("shareUrl threw"));
    NativeHelper::hideMopub();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"shareUrl:throw", "hideMopub"}));
}

TEST_F(JniBridge, TheApplicationClassLoaderFindsTheHostClass) {
    jclass loaderClass = mainEnv->FindClass("java/lang/ClassLoader");
    jmethodID getSystem = mainEnv->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject local = mainEnv->CallStaticObjectMethod(loaderClass, getSystem);
    ASSERT_FALSE(mainEnv->ExceptionCheck());
    jobject loader = mainEnv->NewGlobalRef(local);
    mainEnv->DeleteLocalRef(local);
    mainEnv->DeleteLocalRef(loaderClass);

    engine::Host::setBackend(std::make_unique<engine::JniHostBackend>(vm, loader));
    NativeHelper::initGameServices();
    NativeHelper::setHostClassPath("org/quenbo/app/NoSuchActivity");
    NativeHelper::initGameServices();
    EXPECT_FALSE(mainEnv->ExceptionCheck());
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"initGameServices"});
    engine::Host::reset();
    mainEnv->DeleteGlobalRef(loader);
}

// A thread the VM does not know is attached for the call and detached when
// it ends.
TEST_F(JniBridge, CallsFromAnUnattachedThreadAttachIt) {
    std::thread worker([] {
        LevelToRootHelper::hideMopub();
        NativeHelper::logEvent("trackShare", "worker");
    });
    worker.join();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"hideMopub", "trackShare:worker"}));
    EXPECT_EQ(takeJvmOutput().find("WARNING"), std::string::npos);
}

// The main thread never returns to Java, so a local reference the bridge
// forgot would pin its string for good: the strings must stay collectable.
TEST_F(JniBridge, TenThousandCallsLeaveNoLocalReferenceBehind) {
    for (int i = 0; i < 10000; ++i) LevelToRootHelper::logScreen("Level " + std::to_string(i % 200));
    for (int i = 0; i < 10000; ++i) NativeHelper::logScreen("Menu");
    EXPECT_EQ(logScreenCount(), 20000);
    EXPECT_EQ(lastScreen(), "Menu");
    EXPECT_LE(liveScreenNames(), 1);  // the one the host keeps as lastScreen
    std::string out = takeJvmOutput();
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out.substr(0, 2000);
}

// The detector itself: strings passed the way the bridge would without its
// DeleteLocalRef stay reachable until their frame is popped.
TEST_F(JniBridge, LeakedLocalReferencesAreSeen) {
    jmethodID logScreen = mainEnv->GetStaticMethodID(host_, "logScreen", "(Ljava/lang/String;)V");
    ASSERT_EQ(mainEnv->PushLocalFrame(16), 0);
    for (int i = 0; i < 200; ++i) {
        mainEnv->CallStaticVoidMethod(host_, logScreen, mainEnv->NewStringUTF("leaked"));
        ASSERT_FALSE(mainEnv->ExceptionCheck());
    }
    EXPECT_GE(liveScreenNames(), 200);
    mainEnv->PopLocalFrame(nullptr);
    EXPECT_LE(liveScreenNames(), 1);
}

}  // namespace
