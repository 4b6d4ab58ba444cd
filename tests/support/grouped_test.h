#pragma once
// Included first in each file that compiles several test programs together (see
// tests/CMakeLists.txt): Qt Test's main becomes one entry of the grouped program,
// run when its name is the program's first argument.

#include <QtTest>

namespace pelmora::grouped_test {

using Run = int (*)(int argc, char* argv[]);
// Files `run` under `name`; true, so that it can initialise a variable.
bool add(const char* name, Run run);

} // namespace pelmora::grouped_test

// Each test file is compiled inside a namespace of its own, with PELMORA_GROUPED_TEST
// set to its name; its QTEST_MAIN (or the GUI-less or application-less one) defines
// this in place of main().
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    int grouped_run(int argc, char* argv[]) {                                                      \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] const bool grouped_added =                                                    \
        ::pelmora::grouped_test::add(PELMORA_GROUPED_TEST, &grouped_run);
