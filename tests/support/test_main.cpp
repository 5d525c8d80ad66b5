#include <QApplication>
#include <gtest/gtest.h>

// Qt and its libraries keep some allocations until exit; leaks are not what
// these runs look for.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// Every test area runs inside one QApplication, headless unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
