// Times the real executable: start to tray icon, resident memory with the
// three views, and CPU used while idle. Each launch runs on home, config,
// data and temporary folders of the bench's own. Prints figures next to
// their targets and asserts nothing.
//
//   orlimo_bench_process [--runs N] [--idle-seconds S] [--patients N] [--exe PATH]
//
// Idle CPU is taken in the state the widget starts in (main view shown, its
// search field focused, its text cursor blinking), with the three views
// shown, and with the main view hidden (started with "startup", tray icon
// only).
//
// Start is timed from the launch to the first write of the settings store:
// the service changes its counters in its constructor, after the tray icon
// is made visible and after the three views have loaded their documents, and
// Qt writes them to the file as soon as the event loop runs. The figure is
// therefore the whole construction plus the first turn of the event loop.
#include "figures.h"
#include "registerfill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const double startTarget = 700;
const double memoryTarget = 150;

// Identity of a file's current content: a rewrite through a new file and a
// rename changes the inode, an update in place the time.
struct Stamp {
    bool exists = false;
    ino_t inode = 0;
    qint64 nanoseconds = 0;

    static Stamp of(const QString &path)
    {
        Stamp stamp;
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            stamp.exists = true;
            stamp.inode = info.st_ino;
            stamp.nanoseconds = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        }
        return stamp;
    }
    bool operator!=(const Stamp &other) const
    {
        return exists != other.exists || inode != other.inode || nanoseconds != other.nanoseconds;
    }
};

// One line of /proc/<pid>/status, in kB.
qint64 statusKb(qint64 pid, const char *key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Resident kB of the mappings of the software OpenGL stack (Mesa's llvmpipe:
// its shader compiler libLLVM and the swrast driver), which a machine with a
// graphics driver, or Windows with ANGLE, does not load.
qint64 softwareGlKb(qint64 pid)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    bool counted = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping's header starts with its address range; its fields are
        // "Name:  value kB" lines.
        const QByteArray first = line.left(line.indexOf(' '));
        if (!first.isEmpty() && !first.endsWith(':')) {
            counted
                = line.contains("libLLVM") || line.contains("/dri/") || line.contains("libgallium");
        } else if (counted && first == "Rss:") {
            total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

// utime + stime of a process, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of the file; the list starts at field 3.
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

class Bench {
public:
    Bench(const QString &exe, const QString &root)
        : exe(exe)
        , root(root)
    {
        for (const char *folder : { "home", "config", "data", "cache", "runtime", "tmp" })
            QDir(root).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(root + QStringLiteral("/runtime"),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // No statistics post leaves the machine.
        QFile deployment(root + QStringLiteral("/deployment.ini"));
        deployment.open(QIODevice::WriteOnly);
        deployment.write("StatisticsHost=127.0.0.1\n");
        deployment.close();

        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
        environment.insert(
            QStringLiteral("ORLIMO_DEPLOYMENT_FILE"), root + QStringLiteral("/deployment.ini"));
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
            if (environment.contains(QStringLiteral("DISPLAY"))) {
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            } else {
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
            }
        }
        settingsFile = root + QStringLiteral("/config/Dravik Orlimo/Quentaro.conf");
        storeFile = RegisterFill::storeFile(
            root + QStringLiteral("/data/DravikOrlimo/QML/OfflineStorage"));
    }

    QString platform() const { return environment.value(QStringLiteral("QT_QPA_PLATFORM")); }

    // Starts the program; returns the milliseconds until the settings store
    // was written, or -1 when it was not within ten seconds.
    double launch(QProcess &process, const QStringList &arguments)
    {
        const Stamp before = Stamp::of(settingsFile);
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(exe, arguments);
        if (!process.waitForStarted(5000))
            return -1;
        while (timer.elapsed() < 10000) {
            if (Stamp::of(settingsFile) != before)
                return timer.nsecsElapsed() / 1e6;
            if (process.state() != QProcess::Running)
                return -1;
            ::usleep(200);
        }
        return -1;
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QVector<double> starts(int runs, const QStringList &arguments)
    {
        QVector<double> times;
        for (int i = 0; i < runs; ++i) {
            QProcess process;
            const double ms = launch(process, arguments);
            // Let it finish its start before ending it, as a real run would.
            QThread::msleep(300);
            stop(process);
            if (ms >= 0)
                times << ms;
        }
        return times;
    }

    void reportStarts(const QString &what, const QVector<double> &times)
    {
        if (times.isEmpty()) {
            say(QStringLiteral("  %1: the settings store was never written").arg(what));
            return;
        }
        const double m = median(times);
        say(QStringLiteral(
            "  %1: median %2 ms, best %3 ms, worst %4 ms over %5 launches  (target <= %6 ms: %7)")
                .arg(what)
                .arg(m, 0, 'f', 0)
                .arg(*std::min_element(times.begin(), times.end()), 0, 'f', 0)
                .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 0)
                .arg(times.size())
                .arg(startTarget)
                .arg(verdict(m, startTarget)));
    }

    // Opens the list and contact views with clicks on the main view's
    // header buttons; returns how many of the program's windows are mapped.
    int openOtherViews(qint64 pid)
    {
        if (!environment.contains(QStringLiteral("DISPLAY"))
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return -1;
        const QString mainWindow = mainViewWindow(pid);
        if (mainWindow.isEmpty())
            return -1;
        // Header buttons, 16 x 16, centred on the 42-px header: the list
        // button's right edge 33 px from the view's right edge, the
        // contacts button's 54 px.
        for (int x : { 275 - 33 - 8, 275 - 54 - 8 }) {
            run(QStringLiteral("xdotool"),
                { QStringLiteral("mousemove"), QStringLiteral("--window"), mainWindow,
                    QString::number(x), QStringLiteral("21"), QStringLiteral("click"),
                    QStringLiteral("1") });
            QThread::msleep(700);
        }
        return visibleWindows(pid).size();
    }

    QStringList visibleWindows(qint64 pid)
    {
        return run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(pid) })
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString mainViewWindow(qint64 pid)
    {
        for (const QString &window : visibleWindows(pid)) {
            const QString geometry = run(QStringLiteral("xdotool"),
                { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window });
            if (geometry.contains(QStringLiteral("WIDTH=275\n")))
                return window;
        }
        return {};
    }

    // Gives the main view's search field the keyboard focus with a click, as
    // the doctor's first look at the widget finds it; returns whether the
    // main view is then the active window (false without xdotool).
    bool focusSearchField(qint64 pid)
    {
        if (!environment.contains(QStringLiteral("DISPLAY"))
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return false;
        const QString mainWindow = mainViewWindow(pid);
        if (mainWindow.isEmpty())
            return false;
        // The field lies right of the 53-px magnifier square, in the search
        // bar below the 42-px header.
        run(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--window"), mainWindow,
                QStringLiteral("140"), QStringLiteral("68"), QStringLiteral("click"),
                QStringLiteral("1") });
        QThread::msleep(300);
        return run(QStringLiteral("xdotool"), { QStringLiteral("getactivewindow") }).trimmed()
            == mainWindow;
    }

    // CPU used by the process over `seconds` of idling, reported as `what`.
    void reportIdle(qint64 pid, const QString &what, int seconds)
    {
        const qint64 ticksBefore = cpuTicks(pid);
        QElapsedTimer idle;
        idle.start();
        QThread::sleep(ulong(seconds));
        const qint64 ticks = cpuTicks(pid) - ticksBefore;
        const double elapsed = idle.nsecsElapsed() / 1e9;
        const double cpuMs = ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
        say(QStringLiteral(
            "  %1: CPU used over %2 s idle: %3 ms (%4 % of one core); peak resident %5 MB")
                .arg(what)
                .arg(elapsed, 0, 'f', 0)
                .arg(cpuMs, 0, 'f', 0)
                .arg(100.0 * cpuMs / (elapsed * 1000.0), 0, 'f', 3)
                .arg(statusKb(pid, "VmHWM") / 1024.0, 0, 'f', 1));
    }

    // Memory and idle CPU of one run with the main view shown, then with the
    // three views shown.
    void measureRunning(const QString &what, int idleSeconds)
    {
        QProcess process;
        if (launch(process, {}) < 0) {
            say(QStringLiteral("  %1: the program did not start").arg(what));
            stop(process);
            return;
        }
        const qint64 pid = process.processId();
        // Past the main view's ready signal, the first badge and balloon.
        QThread::msleep(3000);
        const qint64 rssMain = statusKb(pid, "VmRSS");
        say(QStringLiteral("  %1: resident memory %2 MB with the main view shown (list and contact "
                           "views loaded, hidden)")
                .arg(what)
                .arg(rssMain / 1024.0, 0, 'f', 1));
        const bool focused = focusSearchField(pid);
        reportIdle(pid,
            what
                + (focused ? QStringLiteral(", main view shown, search field focused")
                           : QStringLiteral(", main view shown (its search field not focused: no "
                                            "X display with xdotool, or not active)")),
            idleSeconds);

        const int windows = openOtherViews(pid);
        if (windows >= 0)
            QThread::msleep(1000);
        const qint64 rssAll = statusKb(pid, "VmRSS");
        const qint64 gl = softwareGlKb(pid);
        if (windows >= 0) {
            say(QStringLiteral("  %1: resident memory %2 MB with the three views shown (%3 windows "
                               "mapped)  (target <= %4 MB: %5)")
                    .arg(what)
                    .arg(rssAll / 1024.0, 0, 'f', 1)
                    .arg(windows)
                    .arg(memoryTarget)
                    .arg(verdict(rssAll / 1024.0, memoryTarget)));
            if (gl > 0) {
                say(QStringLiteral("    of which %1 MB anonymous, %2 MB mapped files, %3 MB the "
                                   "software OpenGL stack (Mesa llvmpipe)")
                        .arg(statusKb(pid, "RssAnon") / 1024.0, 0, 'f', 1)
                        .arg(statusKb(pid, "RssFile") / 1024.0, 0, 'f', 1)
                        .arg(gl / 1024.0, 0, 'f', 1));
            }
            reportIdle(pid, what + QStringLiteral(", three views shown"), idleSeconds);
        } else {
            say(QStringLiteral("  (no X display with xdotool: the list and contact views were not "
                               "shown; target <= %1 MB: %2)")
                    .arg(memoryTarget)
                    .arg(verdict(rssMain / 1024.0, memoryTarget)));
        }
        stop(process);
    }

    // Idle CPU with the main view hidden: started as the session's autostart
    // entry starts it, with the tray icon only.
    void measureHidden(const QString &what, int idleSeconds)
    {
        QProcess process;
        if (launch(process, { QStringLiteral("startup") }) < 0) {
            say(QStringLiteral("  %1: the program did not start").arg(what));
            stop(process);
            return;
        }
        QThread::msleep(3000);
        reportIdle(process.processId(), what + QStringLiteral(", main view hidden (\"startup\")"),
            idleSeconds);
        stop(process);
    }

    // Resident memory on the offscreen platform with Qt Quick's software
    // renderer: the program without any OpenGL stack (no view can be shown
    // there, so the list and contact views stay hidden).
    void measureWithoutOpenGl(const QString &what)
    {
        const QProcessEnvironment saved = environment;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        QProcess process;
        if (launch(process, {}) >= 0) {
            QThread::msleep(3000);
            say(QStringLiteral("  %1: resident memory %2 MB on the offscreen platform, software "
                               "renderer (views loaded, main view shown)")
                    .arg(what)
                    .arg(statusKb(process.processId(), "VmRSS") / 1024.0, 0, 'f', 1));
        }
        stop(process);
        environment = saved;
    }

    QString exe;
    QString root;
    QProcessEnvironment environment;
    QString settingsFile;
    QString storeFile;
};

int intOption(const QStringList &arguments, const QString &name, int fallback)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int runs = intOption(arguments, QStringLiteral("--runs"), 7);
    const int idleSeconds = intOption(arguments, QStringLiteral("--idle-seconds"), 60);
    const int patients = intOption(arguments, QStringLiteral("--patients"), 10000);
    const int exeAt = arguments.indexOf(QStringLiteral("--exe"));
    const QString exe = exeAt >= 0 && exeAt + 1 < arguments.size()
        ? arguments.at(exeAt + 1)
        : QStringLiteral(DRAVIKORLIMO_PATH);

    QTemporaryDir root;
    if (!root.isValid()) {
        say(QStringLiteral("no temporary folder"));
        return 1;
    }
    Bench bench(exe, root.path());
    say(QStringLiteral("DravikOrlimo on platform %1").arg(bench.platform()));

    QVector<double> first = bench.starts(1, {});
    bench.reportStarts(
        QStringLiteral("start to tray icon, first run (settings and register created)"), first);
    if (!QFile::exists(bench.storeFile)) {
        say(QStringLiteral("  the register was not created at %1").arg(bench.storeFile));
        return 1;
    }
    bench.reportStarts(
        QStringLiteral("start to tray icon, empty register"), bench.starts(runs, {}));
    bench.reportStarts(QStringLiteral("start to tray icon, empty register, \"startup\""),
        bench.starts(runs, { QStringLiteral("startup") }));
    bench.measureRunning(QStringLiteral("empty register"), qMin(idleSeconds, 10));
    bench.measureHidden(QStringLiteral("empty register"), qMin(idleSeconds, 10));

    if (!RegisterFill::fill(bench.storeFile, patients))
        return 1;
    const QString register_ = QStringLiteral("%1 patients").arg(patients);
    bench.reportStarts(QStringLiteral("start to tray icon, ") + register_, bench.starts(runs, {}));
    bench.reportStarts(QStringLiteral("start to tray icon, %1, \"startup\"").arg(register_),
        bench.starts(runs, { QStringLiteral("startup") }));
    bench.measureRunning(register_, idleSeconds);
    bench.measureHidden(register_, idleSeconds);
    if (bench.platform() != QLatin1String("offscreen"))
        bench.measureWithoutOpenGl(register_);
    return 0;
}
