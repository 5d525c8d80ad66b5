#include <QApplication>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>

// Every test process ends with a leak check; the environment may still turn
// it off for a local run (ASAN_OPTIONS=detect_leaks=0). GCC 12's runtime
// mistakes some dynamic TLS blocks for an old glibc header when it intercepts
// __tls_get_addr, and the leak check's tracer then crashes at exit now and
// then (the GL driver's threads make it likely); the interceptor stays off.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:intercept_tls_get_addr=0"; }
extern "C" const char* __lsan_default_options() {
    return "suppressions=" MIROVEL_SOURCE_DIR "/tests/support/lsan.supp:print_suppressions=0";
}

namespace {
// The GL driver is unloaded when the display closes, before the leak check:
// what its globals still hold would then show as leaked from an unknown
// module. Loaded drivers stay mapped to the end instead.
int pin_gl_driver(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
}  // namespace

// Every test area runs inside one QApplication, headless unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    dl_iterate_phdr(pin_gl_driver, nullptr);
    return rc;
}
