#pragma once
// What stays process-wide, and why. Everything else a running game uses is
// owned by the engine context (base/Context.h): the engine's services, the
// settings paths, the HTTP transport, and the game's own services, which the
// application or a test installs there (Services/GameServices.h). A new
// piece of mutable state goes into the context unless it belongs on this
// list; if it does, add it here with its reason.
//
// The root
//   base/Context.cpp      the live context pointer. Every getter finds the
//                         context through it; a second context while one is
//                         live aborts.
//
// Reached from where no context is at hand
//   base/Log.cpp          the log sink and its in-memory record: written
//                         before the first context and after the last (a
//                         failed start, Context::fail itself), read by tests.
//   base/Ref.cpp          the autorelease pool: autorelease() runs inside
//                         every create function with no context passed in;
//                         the frame and the context's teardown drain it.
//   base/Random.cpp       the one seeded generator: the host seeds it once
//                         (--seed), and the draws follow that seed across
//                         Director resets; it holds no resource.
//   scene/Director.cpp    the Application (Application::getInstance): it
//                         registers itself when the game's hook makes it,
//                         and the host's lifecycle events reach it there.
//
// Counters that only ever go up (no resource, nothing to tear down)
//   scene/Node.cpp        order of arrival, so equal z orders stay stable.
//   render/Texture.cpp    texture serials (atomic: pictures load off the
//                         main thread), unique across contexts so two frame
//                         records never mistake one texture for another.
//   services/Audio.cpp    effect ids handed out by the devices.
//
// Owed to a library or the platform
//   backends/curl/CurlHttp.cpp   curl_global_init and cleanup, once per
//                                process as libcurl requires, with the share
//                                handle (cookies, DNS) the transports use.
//   backends/jni/JniHostBackend.cpp  the thread's JNI attachment
//                                (thread_local): the JVM attaches threads,
//                                not contexts.
//   backends/web/WebHost.cpp     the page's loop state: the browser calls the
//                                exported C entry points (frame, pointer,
//                                keys) with no user pointer.
//   Platform/desktop/main.cpp    SIGXFSZ ignored, so a full disk or a size
//                                limit fails a settings write instead of
//                                killing the game.
//
// Tests only
//   testing/Harness.cpp   the installer every Harness runs after its own
//                         services: a game test program sets it once
//                         (tests/common/GameInstall.h), as a host installs
//                         the game's services.
