#pragma once
// The host-method lookup on JNI: static methods of the host activity, called
// on the current thread (attached to the VM when it is not yet).
#include <jni.h>

#include <optional>
#include <string>

#include "services/Platform.h"

namespace engine {

class JniHostBackend : public HostBackend {
public:
    // classLoader: the application's class loader (a global reference the
    // caller keeps alive). Needed on Android, where FindClass on a thread that
    // came from native code only sees the system classes. nullptr: FindClass.
    explicit JniHostBackend(JavaVM* vm, jobject classLoader = nullptr);

    // Methods whose signature takes only strings and returns void; anything
    // else is reported as missing. Exceptions raised by the lookup are cleared.
    std::optional<HostMethod> findStaticMethod(const std::string& classPath, const std::string& method,
                                               const std::string& signature) override;

    // The calling thread's environment, attaching the thread when needed;
    // nullptr when the VM refuses.
    JNIEnv* getEnv() const;

    // Number of String parameters of a "(Ljava/lang/String;...)V" signature,
    // -1 when the signature is of another form.
    static int countStringParameters(const std::string& signature);

    // A Java string of UTF-8 text. NewStringUTF expects modified UTF-8 and
    // rejects characters outside the BMP; this goes through UTF-16 instead and
    // replaces malformed bytes with U+FFFD.
    static jstring newString(JNIEnv* env, const std::string& utf8);

private:
    jclass findClass(JNIEnv* env, const std::string& classPath) const;

    JavaVM* vm_;
    jobject classLoader_;
};

}  // namespace engine
