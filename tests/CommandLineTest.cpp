// The program as a script runs it: the built program started with arguments,
// without a display, its output and exit code checked.
#include "FileTestSupport.h"
#include "TestPrinting.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct TRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with `args` and no display of any kind, in the locale `locale`.
TRun RunProgram(const QStringList &args, const QString &locale = QStringLiteral("de_DE.UTF-8"),
                const QString &folder = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), locale);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(TRASSILO_PROGRAM), args);
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// A project file's bytes: wide-string fields (a 32-bit count of UTF-16 code
// units, then the units) and 32-bit integers, little-endian.
class TProjectBytes {
public:
    TProjectBytes &Text(const QString &text)
    {
        Int(static_cast<std::int32_t>(text.size()));
        bytes_.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        return *this;
    }
    TProjectBytes &Int(std::int32_t value)
    {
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
    project.Text(names.join(u'\n')).Text(QString()).Int(start).Int(dest).Int(places).Int(places);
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
    EXPECT_EQ(run.out,
              QString::fromUtf8("Minimale Entfernung: 10,25 km\nMünchen - \xF0\x9F\x98\x80 Ort - Berlin\n"));
    EXPECT_EQ(run.err, "");
}

TEST_F(CommandLine, SolveRunsTheEngineForManyPlacesAndRoundTrips)
{
    const TRun run = RunProgram({"--solve", write("linie.weg", LineProject(14, 1, 1))}, "en_US.UTF-8");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], "Minimale Entfernung: 26.00 km");
    EXPECT_TRUE(lines[1].startsWith("P1 - ") && lines[1].endsWith(" - P1")) << lines[1].toStdString();
    EXPECT_EQ(lines[1].count(" - "), 14);
}

TEST_F(CommandLine, GridThatDoesNotReadExitsWithOne)
{
    const TRun run = RunProgram({"--solve", TestData("project/startup.weg")}, "de_DE.UTF-8");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Es wurden noch nicht alle Entfernungen korrekt eingetragen!\n");
}

TEST_F(CommandLine, ProjectFromOtherSettingsIsReadAsMeant)
{
    // Saved with decimal commas, solved where the separator is a point.
    const TRun run = RunProgram({"--solve", TestData("project/solved.weg")}, "C");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              QString::fromUtf8("Minimale Entfernung: 10.25 km\nMünchen - \xF0\x9F\x98\x80 Ort - Berlin\n"));
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("mit „,“ als Dezimalzeichen geschrieben")))
        << run.err.toStdString();
}

TEST_F(CommandLine, NothingToRunPrintsNothing)
{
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
    EXPECT_TRUE(help.out.startsWith("Aufruf: trassilo [DATEI.weg]\n       trassilo --solve DATEI.weg\n"))
        << help.out.toStdString();
    EXPECT_EQ(RunProgram({"-h"}).out, help.out);
    const TRun version = RunProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "Trassilo 1.0\n");
}

struct UsageCase {
    const char *name;
    QStringList args;
    const char *problem;
};
void PrintTo(const UsageCase &c, std::ostream *os) { *os << c.name; }

class CommandLineUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineUsage, PrintsTheProblemAndTheUsageAndExitsWithTwo)
{
    const TRun run = RunProgram(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.startsWith("trassilo: " + QString::fromUtf8(GetParam().problem) + "\n\nAufruf: "))
        << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineUsage,
    ::testing::Values(UsageCase{"UnknownOption", {"--rechne", "a.weg"}, "unbekannte Option „--rechne“"},
                      UsageCase{"UnknownShortOption", {"-x"}, "unbekannte Option „-x“"},
                      UsageCase{"SolveWithoutFile", {"--solve"}, "--solve braucht eine Projektdatei"},
                      UsageCase{"TwoFiles", {"--solve", "a.weg", "b.weg"}, "nur eine Projektdatei, nicht 2"}),
    CaseName());

TEST_F(CommandLine, QtWindowOptionsAndADoubleDashAreAccepted)
{
    write("-p.weg", ReadAll(TestData("project/solved.weg")));
    const TRun run = RunProgram({"-platform", "offscreen", "--solve", "-style=fusion", "--", "-p.weg"},
                                "de_DE.UTF-8", dir_.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("Minimale Entfernung: 10,25 km\n"));
}

} // namespace
