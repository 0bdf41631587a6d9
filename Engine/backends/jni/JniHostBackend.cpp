/*
 * Finds static Java methods that take only strings and wraps each in a callable that C++ code can
 * keep. A lookup checks the signature, gets the calling thread's environment, loads the class and
 * stores a global reference to it next to the method id. A later call fetches the environment
 * again, turns its arguments into Java strings, makes the call and clears what it leaves behind.
 * An environment belongs to one thread, so it is not kept between calls; local references are
 * deleted by hand throughout.
 */
#include "JniHostBackend.h"

#include <memory>
#include <vector>

#include "base/Log.h"

namespace engine {

namespace {

// Clears a pending exception so the next JNI call is legal; true when there was one.
bool clearException(JNIEnv* env, bool describe) {
    if (!env->ExceptionCheck()) return false;
    if (describe) env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

std::u16string utf8ToUtf16(const std::string& in) {
    std::u16string out;
    // Enough for the result: no sequence gives more UTF-16 units than it has bytes.
    out.reserve(in.size());
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned c = s[i];
        // The defaults for malformed input: one U+FFFD, and only one byte consumed, so decoding
        // resumes at the very next byte.
        unsigned cp = 0xFFFD;
        std::size_t len = 1;
        // Checks the bound as well as the bit pattern, so a sequence cut off at the end is not
        // read past it.
        auto cont = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && cont(1)) {
            // C3 A9 gives (3 << 6) | 0x29 = 0xE9. Lead bytes C0 and C1 are left out because they
            // could only encode ASCII in overlong form.
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
            unsigned v = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            // Rejects overlong forms and lone surrogates: ED A0 80 would be 0xD800, so it comes
            // out as three U+FFFD, one for each byte.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            unsigned v = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                         (s[i + 3] & 0x3F);
            // Below 0x10000 the form is overlong, above 0x10FFFF it is outside Unicode.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits give
            // 0xD83D and lower ten bits 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// Owns a global reference to the host class for as long as a found method
// is kept, so its method id stays valid.
struct GlobalClass {
    GlobalClass(JavaVM* v, jclass c) : vm(v), cls(c) {}
    // A copy would delete the same global reference a second time.
    GlobalClass(const GlobalClass&) = delete;
    GlobalClass& operator=(const GlobalClass&) = delete;
    JavaVM* vm;
    jclass cls;
    ~GlobalClass() {
        JNIEnv* env = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) {
            env->DeleteGlobalRef(cls);
        }
    }
};

// A thread we attached is detached again when it ends: the VM refuses to let
// an attached native thread exit.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

JNIEnv* envFor(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
        // Set only when the attach happened here, so a thread that was already attached is not
        // detached by us.
        attachedThread.vm = vm;
        return env;
    }
    // Any other result, such as an unsupported JNI version, counts as no environment.
    return rc == JNI_OK ? env : nullptr;
}

}  // namespace

JniHostBackend::JniHostBackend(JavaVM* vm, jobject classLoader) : vm_(vm), classLoader_(classLoader) {}

JNIEnv* JniHostBackend::getEnv() const { return envFor(vm_); }

int JniHostBackend::countStringParameters(const std::string& signature) {
    static const std::string kString = "Ljava/lang/String;";
    // The shortest accepted signature is "()V", three characters with no parameters.
    if (signature.size() < 3 || signature.front() != '(') return -1;
    std::size_t close = signature.find(')');
    if (close == std::string::npos || signature.substr(close + 1) != "V") return -1;
    int count = 0;
    std::size_t i = 1;
    // Each step must match a whole String type. With two of them i goes 1, 19, 37 and lands on the
    // closing bracket, giving 2; "(I)V" fails at the first step and gives -1.
    while (i < close) {
        if (signature.compare(i, kString.size(), kString) != 0) return -1;
        i += kString.size();
        ++count;
    }
    return i == close ? count : -1;
}

jstring JniHostBackend::newString(JNIEnv* env, const std::string& utf8) {
    std::u16string u = utf8ToUtf16(utf8);
    // The UTF-16 buffer is handed over as jchar without conversion, which needs equal sizes.
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed along, so embedded zero characters survive. The result is a local
    // reference that the caller must delete.
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

jclass JniHostBackend::findClass(JNIEnv* env, const std::string& classPath) const {
    if (!classLoader_) {
        jclass cls = env->FindClass(classPath.c_str());
        if (clearException(env, false)) return nullptr;
        return cls;
    }
    // loadClass expects the dotted form, so a/b/C becomes a.b.C, while FindClass takes the
    // slashes.
    std::string dotted = classPath;
    for (char& c : dotted) {
        if (c == '/') c = '.';
    }
    jclass loaderClass = env->GetObjectClass(classLoader_);
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (clearException(env, false) || !loadClass) return nullptr;
    jstring name = newString(env, dotted);
    auto cls = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass, name));
    env->DeleteLocalRef(name);
    // A class that does not exist shows up as an exception; cleared here, it becomes a plain
    // nullptr.
    if (clearException(env, false)) return nullptr;
    return cls;
}

std::optional<HostMethod> JniHostBackend::findStaticMethod(const std::string& classPath, const std::string& method,
                                                           const std::string& signature) {
    const int params = countStringParameters(signature);
    // Checked before getEnv, so a bad request does not attach the thread.
    if (params < 0 || method.empty() || classPath.empty()) return std::nullopt;
    JNIEnv* env = getEnv();
    if (!env) return std::nullopt;

    jclass local = findClass(env, classPath);
    if (!local) return std::nullopt;
    jmethodID id = env->GetStaticMethodID(local, method.c_str(), signature.c_str());
    if (clearException(env, false) || !id) {
        env->DeleteLocalRef(local);
        return std::nullopt;
    }
    // Shared, so all copies of the returned callable use one global reference, deleted with the
    // last of them.
    auto holder = std::make_shared<GlobalClass>(vm_, static_cast<jclass>(env->NewGlobalRef(local)));
    env->DeleteLocalRef(local);

    JavaVM* vm = vm_;
    std::string name = method;
    // Captures the VM, not the backend, so a kept method outlives a replaced backend.
    return HostMethod([vm, holder, id, params, name](const std::vector<std::string>& args) {
        // JNI does not check the argument count and would read as many values as the signature
        // names, so a mismatch is logged and the call dropped.
        if (static_cast<int>(args.size()) != params) {
            Log::writef("Host method %s takes %d arguments, called with %zu", name.c_str(), params, args.size());
            return;
        }
        // Looked up on every call, as the callable may run on another thread than the lookup did.
        JNIEnv* env = envFor(vm);
        if (!env) return;
        std::vector<jvalue> values(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) values[i].l = newString(env, args[i]);
        env->CallStaticVoidMethodA(holder->cls, id, values.empty() ? nullptr : values.data());
        // A Java exception left pending would make every later JNI call illegal.
        if (clearException(env, true)) Log::writef("Host method %s threw an exception", name.c_str());
        // The main thread never returns to Java, so nothing would ever free these.
        for (jvalue& v : values) env->DeleteLocalRef(v.l);
    });
}

}  // namespace engine
