/*
 * Drives the main window's Save, Save As, Open, New, Import and heading commands, and the file
 * dialog by itself, against real files in temporary folders. A fake chooser hands out the paths
 * and a recording responder answers and keeps the messages, so a test queues its answers before it
 * calls a command and then looks at the window's state, the grid and the bytes on disk. The
 * helpers at the top build files and a filled estimate for the slots to start from. Several tests
 * depend on the record layout: two heading records, then one record for each item, 74 bytes
 * apiece. Failure cases check both the message and what is left of the document afterwards.
 */
#include "UiTestSupport.h"

#include "ui/Choosers.h"
#include "ui/Heading.h"

#include "core/EstimateFile.h"

#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace orv;
using namespace orv::ui;
using namespace orv::ui::test;

namespace {
// A file that cannot be opened gives an empty vector, so a comparison with earlier contents fails
// instead of going unnoticed.
std::vector<char> readAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An estimate file holding these settings and two items; with
// `damageItem2` the second item's distribution byte is invalid.
QString settingsFile(const QTemporaryDir& dir, int iterations, int classes, bool damageItem2) {
    EstimateFileContent c;
    // The casts narrow to the widths the file stores, so callers must pass values that fit them.
    // The accepted ranges are narrower still, which is how a file can carry settings such as 500
    // classes.
    c.Iterations = static_cast<std::uint16_t>(iterations);
    c.Classes = static_cast<std::int16_t>(classes);
    c.Items = {MakeItem("a", 10, 5, 20, DistributionType::Triangular, 10),
               MakeItem("b", 10, 5, 20, DistributionType::Triangular, 10)};
    std::vector<std::uint8_t> bytes;
    EncodeEstimate(c, bytes);
    // Skips the two heading records and item 1, then goes to the last byte of item 2's record.
    // With 74-byte records that is 3 * 74 + 73 = 295, the last byte of a file of 296.
    if (damageItem2)
        bytes[3 * kRecordSize + 73] = 7;
    // The name is fixed, so a second call with the same folder overwrites the first file.
    const QString path = dir.filePath(QStringLiteral("settings.rsk"));
    WriteWholeFile(path.toStdString(), bytes);
    return path;
}

// Gives the form three items, a full heading and settings at the edge of or inside their ranges.
// The 40-letter project name is as long as the heading dialog lets one be, so a round trip shows
// whether it is cut.
void fillThree(TMainForm& form) {
    LoadItems(form,
              {MakeItem("Site works", 1000, 800, 1500, DistributionType::Triangular, 1100),
               MakeItem(std::string(30, 'W').c_str(), 200, 150, 250, DistributionType::Normal, 200),
               MakeItem("x", 50, 40, 90, DistributionType::Triangular, 60)});
    ProjectHeading& h = form.State().Document.Heading;
    h.ProjectName = std::string(40, 'P');
    h.ClientName = "City";
    h.ProjectNumber = "0042";
    h.EstimateReference = "R-1";
    h.Estimator = "Ann";
    form.State().Settings.Iterations = 40000;
    form.State().Settings.Classes = 20;
    // Marks the estimate as unsaved, so commands that clear it ask first. Tests that want no
    // question set the flag back to false.
    form.State().Document.ModifiedFlag = true;
}
} // namespace

class FilesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other slots. Writing past the file size limit raises SIGXFSZ, which by
    // default ends the process; when it is ignored the write fails with an error instead, and that
    // is what the failed save test needs.
    void initTestCase() { std::signal(SIGXFSZ, SIG_IGN); }

    void saveAndReopen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("three.rsk"));
        {
            // The first window is gone before the second is made, so everything checked on the
            // second must have come from the file.
            MainWindowFixture f;
            fillThree(*f.form);
            f.chooser->SaveAnswers = {path};
            f.form->Save1Click(); // nameless: Save As
            QCOMPARE(f.chooser->Requests.size(), std::size_t(1));
            QCOMPARE(f.chooser->Requests[0].Title, QStringLiteral("Save Orvalis File"));
            QCOMPARE(f.chooser->Requests[0].DefaultSuffix, QStringLiteral("RSK"));
            QVERIFY(f.chooser->Requests[0].ConfirmOverwrite);
            QVERIFY(f.chooser->Requests[0].Filter.startsWith(QStringLiteral("Orvalis Files")));
            QVERIFY(f.responder.Messages.empty());
            // Two heading records and three items: 5 * 74 = 370 bytes.
            QCOMPARE(QFileInfo(path).size(), 370);
            QVERIFY(!f.form->State().Document.ModifiedFlag);
            QCOMPARE(QString::fromStdString(f.form->State().Document.EstimateFileName), path);
            // Save on the unchanged estimate rewrites it without a dialog.
            f.form->Save1Click();
            QCOMPARE(f.chooser->Requests.size(), std::size_t(1));
        }
        MainWindowFixture g;
        g.chooser->OpenAnswers = {path};
        g.form->Open1Click();
        QVERIFY(g.responder.Messages.empty());
        const Estimate& doc = g.form->State().Document;
        QCOMPARE(doc.ItemCount, 3);
        QCOMPARE(doc.CurrentLine, 1);
        QVERIFY(!doc.ModifiedFlag);
        QCOMPARE(doc.Heading.ProjectName, std::string(40, 'P'));
        QCOMPARE(doc.Heading.Estimator, std::string("Ann"));
        // Items count from 1, so this is the second one, with its 30 letters uncut.
        QCOMPARE(doc.Item(2).Description, std::string(30, 'W'));
        QCOMPARE(doc.Item(3).Description, std::string("x"));
        QCOMPARE(g.form->State().Settings.Iterations, 40000);
        QCOMPARE(g.form->State().Settings.Classes, 20);
        QCOMPARE(g.form->sgRisk->Cell(1, 1), QStringLiteral("Site works"));
        QVERIFY(g.form->btnAnalyze->isVisible());
        // Open insists on an existing file where Save asks about overwriting, and its suffix is in
        // lower case where Save's is in upper case.
        QVERIFY(g.chooser->Requests[0].MustExist);
        QCOMPARE(g.chooser->Requests[0].DefaultSuffix, QStringLiteral("rsk"));
    }

    // Two saves fail here for different reasons: first the disk refuses part of the data, then the
    // chosen folder is missing. After both, the file name in the document must still be the one
    // that was last saved to.
    void aFailedSaveKeepsFileEstimateAndFlag() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.rsk"));
        MainWindowFixture f;
        fillThree(*f.form);
        f.chooser->SaveAnswers = {path};
        f.form->SaveAs1Click();
        // The good save of three items, 370 bytes, is the content that must survive.
        const auto before = readAll(path);
        // Now a much larger estimate that cannot be written whole.
        std::vector<CostItem> many(90, MakeItem("more", 10, 5, 20));
        LoadItems(*f.form, many);
        f.form->State().Document.ModifiedFlag = true;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights. Ninety items need 92 * 74 = 6808 bytes, so the write
        // breaks off at 1000.
        small.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &small);
        f.form->Save1Click();
        // Put back before any check, because a failing QCOMPARE leaves the slot at once and the
        // limit would then hold for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(f.texts(), QStringList({"Disk full"}));
        QCOMPARE(f.responder.Messages[0].Kind, MessageKind::Error);
        // The old file is whole, not cut to the part that could be written.
        QCOMPARE(readAll(path), before);
        QVERIFY(f.form->State().Document.ModifiedFlag);
        QCOMPARE(f.form->State().Document.ItemCount, 90);
        // Save As to a directory that does not exist keeps the old name.
        f.chooser->SaveAnswers = {dir.filePath(QStringLiteral("no/such.rsk"))};
        f.form->SaveAs1Click();
        QCOMPARE(f.texts().last(), QStringLiteral("Path not found: the folder ") +
                                       dir.filePath(QStringLiteral("no")) +
                                       QStringLiteral(" does not exist"));
        QCOMPARE(QString::fromStdString(f.form->State().Document.EstimateFileName), path);
    }

    void openFailures() {
        QTemporaryDir dir;
        // With headingKept the heading read from the bad file stays in the document; without it
        // the heading from before the open is still there.
        struct Case {
            QByteArray bytes;
            QString message;
            bool headingKept;
        };
        // One heading record built by hand. The name starts with its length, 3, followed by its
        // letters.
        QByteArray h1(74, '\0');
        h1[0] = 3;
        h1[1] = 'D';
        h1[2] = 'a';
        h1[3] = 'm';
        // The iterations count is four bytes with the lowest first: 0xE8 + 3 * 256 = 232 + 768 =
        // 1000.
        h1[68] = char(0xE8);
        h1[69] = 3;
        QByteArray badIterations = h1;
        // Setting the top bit of the count's last byte gives 0x800003E8, which as a signed number
        // is -2147483648 + 1000 = -2147482648, the value in the message. The second record added
        // to this case keeps it from failing as a file that is too short.
        badIterations[71] = char(0x80); // negative
        const Case cases[] = {
            {QByteArray("short"), QStringLiteral("Read beyond end of file"), false},
            {h1, QStringLiteral("Read beyond end of file"), true},
            {badIterations + QByteArray(74, '\0'),
             QStringLiteral("Range check error (the iterations count -2147482648 in the heading "
                            "is outside 0 to 65535: a damaged file, or not an estimate file)"),
             true},
        };
        for (const Case& c : cases) {
            MainWindowFixture f;
            fillThree(*f.form);
            // With the flag off, Open clears the estimate without asking, so the failure is the
            // only message recorded.
            f.form->State().Document.ModifiedFlag = false;
            const QString path = dir.filePath(QStringLiteral("bad.rsk"));
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
            // Closing flushes the bytes, so that Open finds the whole file.
            out.close();
            f.chooser->OpenAnswers = {path};
            f.form->Open1Click();
            QCOMPARE(f.texts(), QStringList({c.message}));
            const Estimate& doc = f.form->State().Document;
            QCOMPARE(doc.ItemCount, 0);
            QVERIFY(!f.form->btnAnalyze->isVisible());
            // An open that fails on the contents still leaves the document with that file's name.
            QCOMPARE(QString::fromStdString(doc.EstimateFileName), path);
            QCOMPARE(doc.Heading.ProjectName,
                     c.headingKept ? std::string("Dam") : std::string(40, 'P'));
            // Save still refuses the empty estimate.
            f.form->Save1Click();
            QCOMPARE(f.texts().last(), QStringLiteral("There is nothing to save !!"));
        }
        MainWindowFixture f;
        f.chooser->OpenAnswers = {dir.filePath(QStringLiteral("missing.rsk"))};
        f.form->Open1Click();
        QCOMPARE(f.texts(), QStringList({"File not found"}));
    }

    void outOfRangeSettingsAreCorrectedOnOpen() {
        QTemporaryDir dir;
        MainWindowFixture f;
        // One value lies below its range and one above, so both directions are tried: 50 goes up
        // to 100 iterations and 500 comes down to 100 classes.
        f.chooser->OpenAnswers = {settingsFile(dir, 50, 500, false)};
        f.form->Open1Click();
        QCOMPARE(f.form->State().Settings.Iterations, 100);
        QCOMPARE(f.form->State().Settings.Classes, 100);
        QCOMPARE(f.responder.Messages.size(), std::size_t(1));
        QCOMPARE(f.responder.Messages[0].Kind, MessageKind::Information);
        QVERIFY(f.responder.Messages[0].Text.endsWith(
            QStringLiteral("iterations 50 (set to 100), classes 500 (set to 100).")));
        // The correction does not count as a failure; both items are loaded.
        QCOMPARE(f.form->State().Document.ItemCount, 2);
    }

    void aFailedOpenStillBringsSettingsIntoRange() {
        QTemporaryDir dir;
        MainWindowFixture f;
        // The heading is sound and only item 2 is damaged, so the settings have already been read
        // when the open fails. They have to be corrected on this path too.
        f.chooser->OpenAnswers = {settingsFile(dir, 50, 5, true)};
        f.form->Open1Click();
        // The order matters: the reason for the failure comes first, the note on the settings
        // second.
        QCOMPARE(f.texts(),
                 QStringList({"Invalid estimate file: an item record is damaged (item 2)",
                              "The file holds settings outside the accepted ranges (iterations "
                              "100 to 40000, classes 10 to 100):\niterations 50 (set to 100), "
                              "classes 5 (set to 10)."}));
        QCOMPARE(f.responder.Messages[1].Kind, MessageKind::Information);
        QCOMPARE(f.form->State().Settings.Iterations, 100);
        QCOMPARE(f.form->State().Settings.Classes, 10);
        // Item 1 was readable, yet it is not kept: a failed open leaves no items at all.
        QCOMPARE(f.form->State().Document.ItemCount, 0);

        // Analyze then runs with those settings.
        LoadItems(*f.form, {MakeItem("a", 10, 5, 20)});
        f.form->btnAnalyzeClick();
        QVERIFY(f.form->State().HasResult);
        QCOMPARE(f.form->State().Result.IterationsRun, 100);
        // Still the two messages from the open, because the settings were already in range when
        // the analysis started.
        QCOMPARE(f.texts().size(), 2);

        // Settings out of range however they came about are brought into range
        // with a word, never ignored in silence.
        f.form->State().Settings.Iterations = 99;
        f.form->btnAnalyzeClick();
        QCOMPARE(f.texts().size(), 3);
        QVERIFY(f.texts().last().startsWith(QStringLiteral("The estimate has settings outside")));
        QCOMPARE(f.form->State().Result.IterationsRun, 100);
    }

    void failedOpenAndImportLeaveTheStateAlone() {
        QTemporaryDir dir;
        MainWindowFixture f;
        // An empty estimate whose heading was typed in: nothing to clear.
        ProjectHeading& h = f.form->State().Document.Heading;
        h.ProjectName = "Typed";
        f.form->State().Document.ModifiedFlag = true;
        f.form->State().Document.EstimateFileName = "/tmp/earlier.rsk";
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0666), 0);
        const struct {
            QString path;
            QString message;
        } cases[] = {
            {dir.filePath(QStringLiteral("missing.rsk")), QStringLiteral("File not found")},
            {fifo, QStringLiteral("Not a regular file (a device, pipe or socket)")},
        };
        for (const auto& c : cases) {
            f.responder.Messages.clear();
            f.chooser->OpenAnswers = {c.path};
            f.form->Open1Click(); // a FIFO is refused at once, never waited on
            // No question about clearing appears although the document is marked as modified,
            // because it has no items.
            QCOMPARE(f.texts(), QStringList({c.message}));
            QVERIFY(f.form->State().Document.ModifiedFlag);
            QCOMPARE(h.ProjectName, std::string("Typed"));

            f.responder.Messages.clear();
            // Sets the name again, as the Open before it may have changed it; only the import is
            // held to leaving it alone.
            f.form->State().Document.EstimateFileName = "/tmp/earlier.rsk";
            f.chooser->OpenAnswers = {c.path};
            f.form->ImportASCII1Click();
            QCOMPARE(f.texts(), QStringList({c.message}));
            QVERIFY(f.form->State().Document.ModifiedFlag);
            QCOMPARE(h.ProjectName, std::string("Typed"));
            QCOMPARE(f.form->State().Document.EstimateFileName, std::string("/tmp/earlier.rsk"));
        }
    }

    void fileTypesShowTheirPatterns() {
        MainWindowFixture f;
        fillThree(*f.form);
        // With no answer queued the chooser acts as if cancelled, and only its request is of
        // interest.
        f.chooser->SaveAnswers = {};
        f.form->SaveAs1Click();
        // Without this, Open and Import would first ask about clearing the three items.
        f.form->State().Document.ModifiedFlag = false;
        f.form->Open1Click();
        f.form->ImportASCII1Click();
        QCOMPARE(f.chooser->Requests.size(), std::size_t(3));
        QCOMPARE(f.chooser->Requests[0].Filter,
                 QStringLiteral("Orvalis Files (*.RSK);;Orvalis Extended Estimates (*.orv)"));
        QCOMPARE(f.chooser->Requests[1].Filter,
                 QStringLiteral("Orvalis Files (*.rsk);;Orvalis Extended Estimates (*.orv)"));
        QCOMPARE(f.chooser->Requests[2].Filter, QStringLiteral("ASCII Print File (*.prn)"));
    }

    void theSaveDialogStaysOpenUntilThePathExists() {
        QTemporaryDir dir;
        MessageService messages;
        RecordingResponder recorder;
        messages.SetResponder(recorder.Responder());
        FileDialogRequest request;
        request.Title = QStringLiteral("Save Orvalis File");
        request.Filter = QStringLiteral("Orvalis Files (*.RSK)");
        request.DefaultSuffix = QStringLiteral("RSK");
        // The true asks for a save dialog; the test of the open dialog passes false. The dialog
        // reports through the message service it is given, so the recorder sees its errors.
        TFileDialog dialog(nullptr, request, true, messages);
        dialog.setDirectory(dir.path());
        dialog.show();
        const QString missing = dir.filePath(QStringLiteral("no/such"));
        dialog.selectFile(missing + QStringLiteral("/est.RSK"));
        dialog.accept();
        // This is the check that counts: Rejected is also the result a dialog starts with, so the
        // next line alone would not show that accept() was refused.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(recorder.Messages.size(), std::size_t(1));
        QCOMPARE(recorder.Messages[0].Kind, MessageKind::Error);
        // The message names the missing folder, not the file that was chosen inside it.
        QCOMPARE(recorder.Messages[0].Text, QStringLiteral("Path not found\n") + missing);

        dialog.selectFile(dir.filePath(QStringLiteral("est.RSK")));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles(), QStringList({dir.filePath(QStringLiteral("est.RSK"))}));
        QCOMPARE(recorder.Messages.size(), std::size_t(1));
    }

    void theOpenDialogShowsEstimatesInAnyCase() {
        QTemporaryDir dir;
        // The filter is given in lower case only, so the first three names test its case and the
        // last one tests that it filters at all.
        for (const char* name : {"upper.RSK", "lower.rsk", "mixed.Rsk", "other.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        MessageService messages;
        FileDialogRequest request;
        request.Filter = QStringLiteral("Orvalis Files (*.rsk)");
        request.MustExist = true;
        TFileDialog dialog(nullptr, request, false, messages);
        dialog.setDirectory(dir.path());
        dialog.show();
        // The view is found by the object name Qt gives it in its own file dialog; a native dialog
        // would have no such child.
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(view);
        // Reads what the view shows and not what the folder holds, and sorts it so that the order
        // of display does not matter.
        auto shown = [view] {
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int i = 0; i < view->model()->rowCount(root); ++i)
                names << view->model()->index(i, 0, root).data().toString();
            names.sort();
            return names;
        };
        // Qt's file system model fills in the background, so the list is polled until it matches
        // or time runs out.
        QTRY_COMPARE(shown(), QStringList({"lower.rsk", "mixed.Rsk", "upper.RSK"}));
        dialog.reject();
    }

    void openAndNewAskBeforeClearing() {
        MainWindowFixture f;
        fillThree(*f.form);
        f.form->State().Document.EstimateFileName = "/tmp/x.rsk";
        // Cancel must stop New before anything is touched: the items, the name and the heading are
        // all checked.
        f.responder.Answers = {MessageAnswer::Cancel};
        f.form->New1Click();
        QCOMPARE(f.texts(), QStringList({"The current spreadsheet will be cleared !\n"
                                         "             Is this what you want ?"}));
        QCOMPARE(f.form->State().Document.ItemCount, 3);
        QCOMPARE(f.form->State().Document.EstimateFileName, std::string("/tmp/x.rsk"));
        QCOMPARE(f.form->State().Document.Heading.ClientName, std::string("City"));
        // Open clears (after Yes) even when its dialog is then cancelled.
        f.responder.Answers = {MessageAnswer::Yes};
        f.form->Open1Click();
        QCOMPARE(f.form->State().Document.ItemCount, 0);
        QCOMPARE(f.form->sgRisk->Cell(1, 1), QString());
        // Row 3 is checked as well as row 1, so that a grid cleared only in its first line would
        // be noticed.
        QCOMPARE(f.form->sgRisk->Cell(1, 3), QString());
        // New on a clean estimate empties the heading and name and keeps settings.
        f.form->New1Click();
        QCOMPARE(f.form->State().Document.Heading, ProjectHeading{});
        QVERIFY(f.form->State().Document.EstimateFileName.empty());
        // The 40000 comes from fillThree; settings outlive both the clearing and New.
        QCOMPARE(f.form->State().Settings.Iterations, 40000);
    }

    void importBuildsANewNamelessEstimate() {
        QTemporaryDir dir;
        // Pads the fields to the fixed columns of the print file: 35 characters, then three of 15,
        // so the distribution starts after 35 + 3 * 15 = 80 characters.
        auto line = [](QByteArray d, QByteArray l, QByteArray lo, QByteArray h, QByteArray t) {
            d = d.leftJustified(35, ' ');
            return d + l.leftJustified(15, ' ') + lo.leftJustified(15, ' ') +
                   h.leftJustified(15, ' ') + t + "\r\n";
        };
        // The distribution names vary on purpose: one in full, one in lower case with spaces round
        // it, one shortened. All three have to be recognised.
        const QByteArray good = line("Excavation", "1000", "800", "1500", "Triangular") +
                                line("Labour", "100", "80", "120", " normal ") +
                                line("Plant", "100", "80", "150", "LogN");
        const QString goodPath = dir.filePath(QStringLiteral("good.prn"));
        QFile g(goodPath);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(good);
        g.close();

        MainWindowFixture f;
        // The window starts with another estimate, heading and file name, so the checks after the
        // import show that nothing of them is left.
        fillThree(*f.form);
        f.form->State().Document.ModifiedFlag = false;
        f.form->State().Document.EstimateFileName = "/tmp/old.rsk";
        f.chooser->OpenAnswers = {goodPath};
        f.form->ImportASCII1Click();
        QVERIFY(f.responder.Messages.empty());
        QVERIFY(f.chooser->Requests[0].Filter.startsWith(QStringLiteral("ASCII Print File")));
        QCOMPARE(f.chooser->Requests[0].DefaultSuffix, QStringLiteral("prn"));
        const Estimate& doc = f.form->State().Document;
        QCOMPARE(doc.ItemCount, 3);
        // An import counts as unsaved work, since no estimate file holds it yet. With the name
        // empty too, the next Save has to ask for a path and cannot overwrite the old file.
        QVERIFY(doc.ModifiedFlag);
        QVERIFY(doc.EstimateFileName.empty());
        QCOMPARE(doc.Heading, ProjectHeading{});
        // Column 5 shows the distribution as a short label, whatever spelling the file used.
        QCOMPARE(f.form->sgRisk->Cell(5, 2), QStringLiteral("  Nor"));
        QCOMPARE(f.form->sgRisk->Cell(5, 3), QStringLiteral("  Log"));
        QVERIFY(f.form->btnAnalyze->isVisible());

        // A blank line at the end is a line with a blank description.
        const QString badPath = dir.filePath(QStringLiteral("bad.prn"));
        QFile b(badPath);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write(good + "\r\n");
        b.close();
        f.responder.Answers = {MessageAnswer::Yes}; // clear the unsaved import
        f.chooser->OpenAnswers = {badPath};
        f.form->ImportASCII1Click();
        QCOMPARE(f.texts().last(), QStringLiteral("Description in line 4 is blank."));
        // The three good lines before the blank one are not kept: an import that fails leaves an
        // empty estimate, marked as unmodified.
        QCOMPARE(doc.ItemCount, 0);
        QVERIFY(!doc.ModifiedFlag);
        QCOMPARE(f.form->sgRisk->Cell(1, 1), QString());
        QVERIFY(!f.form->btnAnalyze->isVisible());
    }

    void headingDialog() {
        MainWindowFixture f;
        f.form->State().Document.Heading.ClientName = "Old client";
        // The command blocks while its dialog is open, so the checks on the dialog are passed as a
        // second function that runs in the meantime. That function must close the dialog, or the
        // command does not return.
        WithModal([&] { f.form->ProjectHeading1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TfrmHead*>(w);
                      QVERIFY(d);
                      QCOMPARE(d->windowTitle(), QStringLiteral("Edit Project Heading"));
                      QCOMPARE(QApplication::focusWidget(), d->edtProjectName);
                      QCOMPARE(d->edtClientname->text(), QStringLiteral("Old client"));
                      QTest::keyClicks(d->edtProjectName, QString(45, 'N'));
                      QCOMPARE(d->edtProjectName->text().size(), 40); // the 41st cannot be typed
                      QTest::keyClick(d->edtProjectName, Qt::Key_Return);
                      QCOMPARE(QApplication::focusWidget(), d->edtClientname);
                      // From the last field Return goes to the OK button but does not press it, so
                      // the dialog is still open.
                      d->edtEstimator->setFocus();
                      QTest::keyClick(d->edtEstimator, Qt::Key_Return);
                      QCOMPARE(QApplication::focusWidget(), d->btnOK);
                      QVERIFY(d->isVisible());
                      d->btnCancel->setFocus();
                      QTest::keyClick(d->btnCancel, Qt::Key_Return); // moves on
                      QCOMPARE(QApplication::focusWidget(), d->btnHelp);
                      QVERIFY(d->isVisible());
                      d->btnCancel->click();
                  });
        // The 40 typed letters stayed in the dialog; the document takes them only on OK.
        QCOMPARE(f.form->State().Document.Heading.ProjectName, std::string());
        QVERIFY(!f.form->State().Document.ModifiedFlag);
        // Reopened, the cancelled text is gone; OK (Enter on it) without
        // change marks it modified.
        WithModal([&] { f.form->ProjectHeading1Click(); },
                  [&](QWidget* w) {
                      auto* d = qobject_cast<TfrmHead*>(w);
                      QCOMPARE(d->edtProjectName->text(), QString());
                      // OK is the button on which Return does act: it closes the dialog, where on
                      // Cancel it only moved the focus.
                      d->btnOK->setFocus();
                      QTest::keyClick(d->btnOK, Qt::Key_Return);
                      QVERIFY(!d->isVisible());
                  });
        QVERIFY(f.form->State().Document.ModifiedFlag);
        // The heading written back on OK equals the one shown, so fields that were not edited keep
        // their text.
        QCOMPARE(f.form->State().Document.Heading.ClientName, std::string("Old client"));
    }
};

QTEST_MAIN(FilesTest)
#include "FilesTest.moc"
