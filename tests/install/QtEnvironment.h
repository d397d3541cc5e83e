// A QApplication (or the installer's own application object) for the
// GoogleTest programs of the installer.
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

template <class App> class QtEnvironmentOf : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "installer-tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<App>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<App> app_;
};

using QtEnvironment = QtEnvironmentOf<QApplication>;
