// The program as a script runs it: the built program started with arguments,
// without a display, its output and exit code checked.
#include "FileTestSupport.h"
#include "TestPrinting.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <vector>

namespace {

// The program's reaction times are those of the optimised program; under the
// sanitizers it runs several times slower, beside other tests, so a sanitized
// build checks only what it does, not how fast.
#ifdef TRASSILO_SANITIZED
constexpr bool kTimed = false;
#else
constexpr bool kTimed = true;
#endif

// What a run left behind. The -1 stays when the program crashed or did not end in time (see
// Finished), so such a run matches none of the exit codes the tests expect.
struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program with `args` and no display of any kind, in the locale `locale`.
void StartProgram(QProcess &program, const QStringList &args,
                  const QString &locale = QStringLiteral("de_DE.UTF-8"), const QString &folder = QString())
{
    // The rest of the environment is inherited. The display variables go, so that a run on a
    // desktop behaves as on a server, and so does a preset Qt platform, which could hide that the
    // program needs one. LC_ALL overrides LANG and the other LC_ variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), locale);
    program.setProcessEnvironment(env);
    // An empty folder leaves the program in the test's own working directory.
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(TRASSILO_PROGRAM), args);
}

TRun Finished(QProcess &program)
{
    // Two minutes is a limit for a hanging program, not an expected time. A program killed by a
    // signal counts as a crash here, and its output is dropped with its exit code.
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// Runs the program with `args` and `input` on its standard input.
TRun RunProgram(const QStringList &args, const QString &locale = QStringLiteral("de_DE.UTF-8"),
                const QString &folder = QString(), const QByteArray &input = QByteArray())
{
    QProcess program;
    StartProgram(program, args, locale, folder);
    // QProcess buffers the input and closes the channel only after all of it is written. Without
    // the close, a program that reads standard input to its end would wait forever; with no input
    // it meets the end at once.
    program.write(input);
    program.closeWriteChannel();
    return Finished(program);
}

// A project file's bytes: wide-string fields (a 32-bit count of UTF-16 code
// units, then the units) and 32-bit integers, little-endian.
class TProjectBytes {
public:
    TProjectBytes &Text(const QString &text)
    {
        // The count is in UTF-16 code units, not characters or bytes: "P1" gives the count 2 and
        // then four bytes, eight in all, and a character outside the basic plane counts as 2.
        Int(static_cast<std::int32_t>(text.size()));
        bytes_.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        return *this;
    }
    TProjectBytes &Int(std::int32_t value)
    {
        // Copies the value as it lies in memory, which gives the little-endian order on a
        // little-endian machine.
        bytes_.append(reinterpret_cast<const char *>(&value), 4);
        return *this;
    }
    const QByteArray &Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Places "P1" ... "Pn" on a line, each 1 km from the next, with the given selectors.
QByteArray LineProject(int places, int start, int dest)
{
    QStringList names;
    for (int p = 1; p <= places; ++p)
        names << QStringLiteral("P%1").arg(p);
    TProjectBytes project;
    // The order is fixed: the place names in one text, an empty text, the two selectors, the
    // number of places twice, then the cells. Selectors count places from 1; 0 leaves that end of
    // the route open.
    project.Text(names.join(u'\n')).Text(QString()).Int(start).Int(dest).Int(places).Int(places);
    // The headings are cells too, so n places make (n + 1) * (n + 1) texts, column by column. In a
    // heading either c or r is 0, so c + r is the place's number: c = 0, r = 3 takes names[2],
    // "P3".
    for (int c = 0; c <= places; ++c) {
        for (int r = 0; r <= places; ++r) {
            if (c == 0 && r == 0)
                project.Text(QStringLiteral("Entfernung"));
            else if (c == 0 || r == 0)
                project.Text(names[c + r - 1]);
            else
                project.Text(QString::number(std::abs(c - r)));
        }
    }
    return project.Bytes();
}

// A project of `places` points in a square with their plane distances, rounded
// to 0.1: far too many for a proof within a second.
QByteArray PlaneProject(int places)
{
    // The fixed seed gives the same points on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0, 500);
    std::vector<std::pair<double, double>> points(static_cast<std::size_t>(places));
    for (auto &[x, y] : points)
        x = coordinate(random), y = coordinate(random);
    QStringList names;
    for (int p = 1; p <= places; ++p)
        names << QStringLiteral("P%1").arg(p);
    TProjectBytes project;
    // Both ends are open, so a route through 400 places has 399 legs.
    project.Text(names.join(u'\n')).Text(QString()).Int(0).Int(0).Int(places).Int(places);
    for (int c = 0; c <= places; ++c)
        for (int r = 0; r <= places; ++r) {
            if (c == 0 || r == 0) {
                project.Text(c == 0 && r == 0 ? QStringLiteral("Entfernung") : names[c + r - 1]);
                continue;
            }
            const auto &[x1, y1] = points[static_cast<std::size_t>(c - 1)];
            const auto &[x2, y2] = points[static_cast<std::size_t>(r - 1)];
            // Rounds to tenths: 12.34 becomes 123.4, then 123, then 12.3. The distance is the same
            // in both directions, so the grid is symmetric, and the text has a decimal point
            // whatever the locale.
            project.Text(QString::number(std::round(std::hypot(x1 - x2, y1 - y2) * 10) / 10, 'f', 1));
        }
    return project.Bytes();
}

// The route of a result that names `places` places P1 ... in some order, each once.
bool VisitsEveryPlaceOnce(const QString &route, int places)
{
    QStringList names = route.split(QStringLiteral(" - "));
    names.sort();
    names.removeDuplicates();
    return names.size() == places;
}

// Each test gets its own fixture and with it an empty temporary folder, which is deleted with its
// files when the test ends. Tests running side by side therefore cannot meet each other's
// projects.
class CommandLine : public ::testing::Test {
protected:
    QString write(const char *name, const QByteArray &bytes) const
    {
        const QString path = dir_.filePath(QString::fromUtf8(name));
        WriteAll(path, bytes);
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(CommandLine, SolvePrintsTheResultLinesWithTheUsersDecimalSeparator)
{
    const TRun run = RunProgram({"--solve", TestData("project/solved.weg")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The escaped bytes are one four-byte UTF-8 character, a surrogate pair in the project's text;
    // it must come out whole.
    EXPECT_EQ(run.out,
              QString::fromUtf8("Minimale Entfernung: 10,25 km\nMünchen - \xF0\x9F\x98\x80 Ort - Berlin\n"));
    EXPECT_EQ(run.err, "");
}

TEST_F(CommandLine, SolveRunsTheEngineForManyPlacesAndRoundTrips)
{
    // Start and destination are both P1, so the route is a round trip: 13 km to P14 and 13 km back
    // make the 26.00 expected below.
    const TRun run = RunProgram({"--solve", write("linie.weg", LineProject(14, 1, 1))}, "en_US.UTF-8");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n');
    // Two lines and the empty piece after the last line feed. The check must be an ASSERT, as the
    // lines are indexed next.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], "Minimale Entfernung: 26.00 km");
    EXPECT_TRUE(lines[1].startsWith("P1 - ") && lines[1].endsWith(" - P1")) << lines[1].toStdString();
    // P1 stands at both ends, so 15 names are joined by 14 separators.
    EXPECT_EQ(lines[1].count(" - "), 14);
}

TEST_F(CommandLine, GridThatDoesNotReadExitsWithOne)
{
    const TRun run = RunProgram({"--solve", TestData("project/startup.weg")}, "de_DE.UTF-8");
    // 1 means that the file was read but its grid cannot be solved; a file that cannot be read, or
    // wrong arguments, give 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Es wurden noch nicht alle Entfernungen korrekt eingetragen!\n");
}

TEST_F(CommandLine, ProjectFromOtherSettingsIsReadAsMeant)
{
    // Saved with decimal commas, solved where the separator is a point.
    const TRun run = RunProgram({"--solve", TestData("project/solved.weg")}, "C");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The result takes the decimal point of the current locale, not the comma of the file, and the
    // names are UTF-8 even in the C locale. The remark on the assumption goes to standard error,
    // so it does not mix with the result.
    EXPECT_EQ(run.out,
              QString::fromUtf8("Minimale Entfernung: 10.25 km\nMünchen - \xF0\x9F\x98\x80 Ort - Berlin\n"));
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("mit „,“ als Dezimalzeichen geschrieben")))
        << run.err.toStdString();
}

TEST_F(CommandLine, LegsAreTheSameBytesInEveryLocale)
{
    // Starts at P2 with an open end. Going to P1 first costs 1 + 2 + 1 = 4 km, while P2 - P3 - P4
    // - P1 would cost 1 + 1 + 3 = 5, so the shortest route is the one listed below.
    const QString project = write("linie.weg", LineProject(4, 2, 0));
    const TRun german = RunProgram({"--solve", "--legs", project}, "de_DE.UTF-8");
    EXPECT_EQ(german.exitCode, 0) << german.err.toStdString();
    EXPECT_EQ(german.out, "Nr.\tVon\tNach\tEntfernung\tSumme\n"
                          "1\tP2\tP1\t1.00\t1.00\n"
                          "2\tP1\tP3\t2.00\t3.00\n"
                          "3\tP3\tP4\t1.00\t4.00\n");
    const TRun c = RunProgram({"--solve", "--legs", project}, "C");
    // Unlike the result lines, the legs keep the decimal point under a German locale too, so a
    // script can read them without knowing the user's settings.
    EXPECT_EQ(c.out.toUtf8(), german.out.toUtf8());
}

TEST_F(CommandLine, ProjectFromStandardInputOrAPipe)
{
    const QByteArray solved = ReadAll(TestData("project/solved.weg"));
    const TRun fromFile = RunProgram({"--solve", TestData("project/solved.weg")});
    // Both names lead to the same pipe, one as the program's own sign for standard input, the
    // other as a path it opens. A pipe has no size to ask for, so its end shows only on reading.
    for (const char *name : {"-", "/dev/stdin"}) {
        const TRun run = RunProgram({"--solve", name}, "de_DE.UTF-8", QString(), solved);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, fromFile.out) << name;
    }
    // Without its last 20 bytes the project ends too early, which must be an error and not a
    // smaller grid. The message names the input as it was given, "-".
    const TRun cut = RunProgram({"--solve", "-"}, "de_DE.UTF-8", QString(), solved.left(solved.size() - 20));
    EXPECT_EQ(cut.exitCode, 2);
    EXPECT_EQ(cut.err, "trassilo: -: Read beyond end of file.\n");
}

TEST_F(CommandLine, TimeLimitAndSignalsEndTheRunWithTheBestRouteFound)
{
    const QString project = write("ebene.weg", PlaneProject(400));
    // What reading the project and the first route cost here and now, on a machine that may be busy.
    QElapsedTimer clock;
    clock.start();
    // A limit of a millisecond leaves little but the start-up to measure. restart() returns that
    // time and sets the clock to zero for the next run.
    EXPECT_EQ(RunProgram({"--solve", "--time-limit", "0.001", project}).exitCode, 3);
    const qint64 startUp = clock.restart();
    const TRun limited = RunProgram({"--solve", "--time-limit", "1", project});
    if (kTimed) {
        EXPECT_LT(clock.elapsed(), startUp + 1500)
            << "start-up " << startUp << " ms"; // the limit, and half a second
    }
    // 3 means that a route is printed but not proven to be the shortest.
    EXPECT_EQ(limited.exitCode, 3) << limited.err.toStdString();
    // The lines of a cancelled run in the window: the gap once a bound is proven.
    QStringList lines = limited.out.split(u'\n', Qt::SkipEmptyParts);
    // The empty piece after the last line feed is skipped, so this counts printed lines; there
    // must be three before they are indexed.
    ASSERT_GE(lines.size(), 3) << limited.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Minimale Entfernung: "));
    EXPECT_TRUE(VisitsEveryPlaceOnce(lines[1], 400));
    EXPECT_EQ(lines[2], "Bester gefundener Weg, nicht als kürzester bewiesen.");
    // Whether a bound is proven within the second depends on the machine, so the fourth line may
    // be absent, but nothing may follow it.
    if (lines.size() > 3) {
        ASSERT_EQ(lines.size(), 4) << limited.out.toStdString();
        EXPECT_TRUE(
            QRegularExpression("^höchstens \\d+,\\d\\d % über dem kürzesten Weg$").match(lines[3]).hasMatch())
            << lines[3].toStdString();
    }
    EXPECT_TRUE(limited.err.endsWith(
        "Nicht als kürzester Weg bewiesen: die Berechnung wurde vor ihrem Ende beendet.\n"));

    QProcess program;
    StartProgram(program, {"--solve", "--legs", project});
    ASSERT_TRUE(program.waitForStarted());
    // Gives the program time to read the project and begin its search, so that the signal meets a
    // running calculation.
    QThread::msleep(500);
    program.terminate(); // SIGTERM
    // Counts from the signal, so the time checked is what the program takes to stop and print.
    clock.restart();
    const TRun stopped = Finished(program);
    if (kTimed) {
        EXPECT_LT(clock.elapsed(), 500);
    }
    // A program that simply died of the signal would give -1 here; 3 shows that it caught the
    // signal and ended by itself.
    EXPECT_EQ(stopped.exitCode, 3) << stopped.err.toStdString();
    lines = stopped.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 400); // the headings and 399 legs
}

TEST_F(CommandLine, NothingToRunPrintsNothing)
{
    // A single place has no leg to travel, which counts as success and not as an unreadable grid.
    const TRun run = RunProgram({"--solve", write("eins.weg", LineProject(1, 0, 1))});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(CommandLine, UnreadableFileExitsWithTwoAndTheIoError)
{
    const QByteArray whole = ReadAll(TestData("project/solved.weg"));
    const QString cut = write("cut.weg", whole.left(whole.size() - 20));
    const QString missing = dir_.filePath("fehlt.weg");
    // The cut file opens and fails while it is read; the missing one fails on opening, where 2 is
    // the system's number for a file that does not exist. Both must leave standard output empty.
    for (const auto &[path, message] : {std::pair{cut, QStringLiteral("Read beyond end of file.")},
                                        std::pair{missing, QStringLiteral("I/O error 2.")}}) {
        const TRun run = RunProgram({"--solve", path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "trassilo: " + path + ": " + message + "\n");
    }
}

TEST_F(CommandLine, HelpAndVersion)
{
    const TRun help = RunProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Only the beginning is compared, so the option texts further down can change without touching
    // this test.
    EXPECT_TRUE(help.out.startsWith(
        "Aufruf: trassilo [DATEI.weg]\n       trassilo --solve [--legs] [--time-limit SEKUNDEN] DATEI.weg\n"))
        << help.out.toStdString();
    EXPECT_EQ(RunProgram({"-h"}).out, help.out);
    const TRun version = RunProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Trassilo 1.0\n");
}

// Arguments the program must refuse, with the problem it reports, without the "trassilo: " before
// it and the usage after it.
struct UsageCase {
    const char *name;
    QStringList args;
    const char *problem;
};
void PrintTo(const UsageCase &c, std::ostream *os) { *os << c.name; }

class CommandLineUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineUsage, PrintsTheProblemAndTheUsageAndExitsWithTwo)
{
    // The tests create none of the files named in the cases, so the arguments must be checked
    // before a file is opened; otherwise an I/O error would take the place of the expected
    // message.
    const TRun run = RunProgram(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.startsWith("trassilo: " + QString::fromUtf8(GetParam().problem) + "\n\nAufruf: "))
        << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineUsage,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--rechne", "a.weg"}, "unbekannte Option „--rechne“"},
        UsageCase{"UnknownShortOption", {"-x"}, "unbekannte Option „-x“"},
        UsageCase{"SolveWithoutFile", {"--solve"}, "--solve braucht eine Projektdatei"},
        UsageCase{"TwoFiles", {"--solve", "a.weg", "b.weg"}, "nur eine Projektdatei, nicht 2"},
        UsageCase{"LegsWithoutSolve", {"--legs", "a.weg"}, "--legs und --time-limit gehören zu --solve"},
        UsageCase{"TimeLimitNoNumber",
                  {"--solve", "--time-limit", "bald", "a.weg"},
                  "--time-limit braucht eine Zahl von Sekunden über 0, nicht „bald“"},
        UsageCase{"TimeLimitZero",
                  {"--solve", "--time-limit=0", "a.weg"},
                  "--time-limit braucht eine Zahl von Sekunden über 0, nicht „0“"}),
    CaseName());

TEST_F(CommandLine, QtWindowOptionsAndADoubleDashAreAccepted)
{
    // A name with a leading dash looks like an option. It is taken as a file only because "--"
    // ends the options, and it must be given relative to the folder, since a full path would begin
    // with a slash.
    write("-p.weg", ReadAll(TestData("project/solved.weg")));
    // "-platform" takes its value from the next argument, so "offscreen" must not count as a
    // second project file; "-style=fusion" carries its value itself.
    const TRun run = RunProgram({"-platform", "offscreen", "--solve", "-style=fusion", "--", "-p.weg"},
                                "de_DE.UTF-8", dir_.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("Minimale Entfernung: 10,25 km\n"));
}

} // namespace
