// Shared pieces of the printout tests: the application object, a page of
// known size, a run of known totals.
#pragma once

#include "RecordingDevice.h"

#include "printing/PageFrame.h"

#include "core/Real6.h"
#include "simulation/Analysis.h"
#include "simulation/ResultStore.h"
#include "simulation/Statistics.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace orv::test {

inline void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "printing_tests";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

class PrintTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
};

// 830 x 1100 pixels: exactly 100 pixels to the page inch both ways.
inline constexpr int kPageWidth = 830;
inline constexpr int kPageHeight = 1100;

inline PrintContext TestContext() {
    PrintContext c;
    c.Heading.ProjectName = "Bridge over the Orval";
    c.Heading.ClientName = "County Council";
    c.Heading.ProjectNumber = "P-1234";
    c.Heading.EstimateReference = "EST/7";
    c.Heading.Estimator = "J. Smith";
    c.Date = QDate(2026, 12, 5);
    c.Locale = QLocale::c();
    return c;
}

inline QImage WhitePage(int width = kPageWidth, int height = kPageHeight) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline bool IsDark(QRgb c) {
    return qGray(c) < 128;
}

// A run of n totals spread evenly from `low` to `high`, analysed into
// `classes` classes.
struct TestRun {
    std::unique_ptr<ResultStore> Store = std::make_unique<ResultStore>();
    SimulationResult Result;

    TestRun(int n, double low, double high, int classes = 10) {
        for (int k = 0; k < n; ++k)
            Store->SetTotal(k,
                            RoundReal6(low + (high - low) * static_cast<long double>(k) / (n - 1)));
        AnalyzeResults(*Store, static_cast<std::uint16_t>(n), static_cast<std::int16_t>(classes),
                       Result);
    }
};

} // namespace orv::test
