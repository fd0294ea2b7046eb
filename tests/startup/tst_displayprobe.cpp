/*
 * Checks the decisions of unusableDisplay() without a display server, by handing it a
 * DisplaySystem whose answers come from a table. Each row's environment, X displays, sockets and
 * plugins are copied into a FakeDisplays, which notes every probe made on it. The first test
 * compares the problem reported and the list of probes, so it also fixes what must be left alone.
 * The second looks at the platform name that the function hands back through its pointer argument.
 */
#include "startup/displaycheck.h"

#include <map>
#include <QtTest>

namespace
{

// The displays of a test: which X displays answer (with the refusal's reason where they refuse),
// which Wayland sockets listen, which platform plugins exist; records every probe in order.
class FakeDisplays : public DisplaySystem
{
public:
    std::map<QString, QString> variables;
    std::map<QString, QString> xDisplays; // display -> "" when it answers, else the refusal
    // Full paths of sockets, not the short names found in WAYLAND_DISPLAY.
    QStringList waylandSockets;
    QStringList plugins;
    // Filled by the three methods below that probe, as "x :0", "wayland /path" or "plugin name".
    // Reading a variable is not a probe and leaves no entry.
    QStringList probes;

    // A variable that is not set reads as an empty string.
    QString environment(const char *name) const override
    {
        const auto found = variables.find(QString::fromLatin1(name));
        return found == variables.end() ? QString() : found->second;
    }
    // No value means that the display answers; a value is a failure, with the reason as its text
    // or empty where there is none. The map is the other way round: there an empty text stands for
    // a display that answers.
    std::optional<QString> connectX(const QString &display) override
    {
        // Noted before the lookup, so an attempt that fails is in the list too.
        probes << "x " + display;
        const auto found = xDisplays.find(display);
        // A display that the test did not list is one that nothing serves: it fails without a
        // reason.
        if (found == xDisplays.end())
            return QString();
        if (found->second.isEmpty())
            return std::nullopt;
        return found->second;
    }
    bool waylandListens(const QString &socketPath) override
    {
        probes << "wayland " + socketPath;
        return waylandSockets.contains(socketPath);
    }
    // The whole name must match, so "wayland" does not stand in for "wayland-egl".
    bool hasPlatformPlugin(const QString &platform) override
    {
        probes << "plugin " + platform;
        return plugins.contains(platform);
    }
};

} // namespace

// Which display the program starts on, and what it says where none can be used: the probe's
// decisions against displays that a test makes up.
class TestDisplayProbe : public QObject
{
    Q_OBJECT

private slots:
    // The platforms Qt would try, in Qt's order, each probed until one answers; rows name the
    // environment ("NAME=value"), the X displays that answer (":5=reason" refuses with that
    // reason), the Wayland sockets that listen and the Qt platform plugins installed.
    void unusableDisplay_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("xDisplays");
        QTest::addColumn<QStringList>("waylandSockets");
        QTest::addColumn<QStringList>("plugins");
        QTest::addColumn<QString>("problem"); // empty: the window may open
        // Compared in order and in full: one probe too many fails the row, and an empty list means
        // that nothing may be probed.
        QTest::addColumn<QStringList>("probes");

        // The folder that a relative socket name is joined to: wayland-0 becomes
        // /run/user/1000/wayland-0.
        const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=/run/user/1000");
        const QStringList wayland{QStringLiteral("wayland")};
        const QString noDisplay = QStringLiteral("no display available (DISPLAY is not set)");
        QTest::newRow("nothing set") << QStringList{} << QStringList{} << QStringList{}
                                     << QStringList{} << noDisplay << QStringList{};
        // Choosing xcb does not supply a display: the message is the one for an empty environment,
        // and there is nothing to probe.
        QTest::newRow("xcb without display")
            << QStringList{"QT_QPA_PLATFORM=xcb"} << QStringList{} << QStringList{} << QStringList{}
            << noDisplay << QStringList{};
        QTest::newRow("X display")
            << QStringList{"DISPLAY=:0"} << QStringList{":0"} << QStringList{} << QStringList{}
            << QString() << QStringList{"x :0"};
        // The failure has no reason, so the message ends at the display's name, without brackets.
        QTest::newRow("X display that nothing serves")
            << QStringList{"DISPLAY=:77"} << QStringList{} << QStringList{} << QStringList{}
            << "cannot connect to display :77" << QStringList{"x :77"};
        // The text after the equals sign is the server's refusal, and it must reach the message in
        // brackets.
        QTest::newRow("X server that refuses, with its reason")
            << QStringList{"DISPLAY=:5"} << QStringList{":5=Invalid MIT-MAGIC-COOKIE-1 key"}
            << QStringList{} << QStringList{}
            << "cannot connect to display :5 (Invalid MIT-MAGIC-COOKIE-1 key)"
            << QStringList{"x :5"};
        // WAYLAND_DISPLAY alone used to count as a display; with no compositor behind it and no
        // DISPLAY, Qt finds none.
        QTest::newRow("Wayland display alone with nothing behind it")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", runtime} << QStringList{} << QStringList{}
            << wayland << "cannot connect to display wayland-0; DISPLAY is not set"
            << QStringList{"wayland /run/user/1000/wayland-0"};
        // Its X server first, where the Wayland session has one: Wayland is then not probed.
        QTest::newRow("Wayland compositor and its X server, X first")
            << QStringList{"WAYLAND_DISPLAY=wayland-1", runtime, "DISPLAY=:0"} << QStringList{":0"}
            << QStringList{"/run/user/1000/wayland-1"} << wayland << QString()
            << QStringList{"x :0"};
        // The missing plugin does no harm: X answers first, so neither the socket nor the plugin
        // is asked about.
        QTest::newRow("Wayland without Qt's plugin, X first")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", runtime, "DISPLAY=:0"} << QStringList{":0"}
            << QStringList{"/run/user/1000/wayland-0"} << QStringList{} << QString()
            << QStringList{"x :0"};
        QTest::newRow("dead X falls back to Wayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-1", runtime, "DISPLAY=:77"} << QStringList{}
            << QStringList{"/run/user/1000/wayland-1"} << wayland << QString()
            << QStringList{"x :77", "wayland /run/user/1000/wayland-1", "plugin wayland"};
        // The compositor listens, so the plugin alone is the reason given. It is asked about after
        // the socket.
        QTest::newRow("Wayland without Qt's plugin and no DISPLAY")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", runtime} << QStringList{}
            << QStringList{"/run/user/1000/wayland-0"} << QStringList{}
            << "cannot connect to display wayland-0 (no Qt platform plugin \"wayland\" is "
               "installed); DISPLAY is not set"
            << QStringList{"wayland /run/user/1000/wayland-0", "plugin wayland"};
        // Both failures are reported, in the order of the probes. The plugin is not asked about,
        // since the socket already failed.
        QTest::newRow("dead Wayland and dead X")
            << QStringList{"WAYLAND_DISPLAY=wayland-9", runtime, "DISPLAY=:77"} << QStringList{}
            << QStringList{} << wayland
            << "cannot connect to display :77; cannot connect to display wayland-9"
            << QStringList{"x :77", "wayland /run/user/1000/wayland-9"};
        // The session type alone is enough to try Wayland, and the socket's name is then
        // wayland-0.
        QTest::newRow("Wayland session without WAYLAND_DISPLAY")
            << QStringList{"XDG_SESSION_TYPE=wayland", runtime} << QStringList{}
            << QStringList{"/run/user/1000/wayland-0"} << wayland << QString()
            << QStringList{"wayland /run/user/1000/wayland-0", "plugin wayland"};
        // A path that starts with a slash is used as it stands, so the row leaves XDG_RUNTIME_DIR
        // out.
        QTest::newRow("absolute WAYLAND_DISPLAY needs no runtime folder")
            << QStringList{"WAYLAND_DISPLAY=/tmp/w/compositor"} << QStringList{}
            << QStringList{"/tmp/w/compositor"} << wayland << QString()
            << QStringList{"wayland /tmp/w/compositor", "plugin wayland"};
        // Without the runtime folder there is no full path to try, so the failure is reported with
        // no probe at all.
        QTest::newRow("relative WAYLAND_DISPLAY without runtime folder")
            << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{} << QStringList{} << wayland
            << "cannot connect to display wayland-0 (XDG_RUNTIME_DIR is not set); DISPLAY is "
               "not set"
            << QStringList{};
        // WAYLAND_SOCKET holds the number of a connection that is already open, so there is no
        // path to try. The row lists no plugin either, and still no problem is expected.
        QTest::newRow("socket handed over is not probed")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "WAYLAND_SOCKET=5"} << QStringList{}
            << QStringList{} << QStringList{} << QString() << QStringList{};
        // The X display would answer, but a platform that was chosen is the only one tried, and
        // the message does not speak of DISPLAY.
        QTest::newRow("chosen Wayland does not fall back to X")
            << QStringList{"QT_QPA_PLATFORM=wayland", runtime, "DISPLAY=:0"} << QStringList{":0"}
            << QStringList{} << wayland << "cannot connect to display wayland-0"
            << QStringList{"wayland /run/user/1000/wayland-0"};
        // The semicolon separates the platforms. Wayland fails, then X answers, so the first
        // failure is not reported.
        QTest::newRow("chosen list in its order")
            << QStringList{"QT_QPA_PLATFORM=wayland;xcb", runtime, "DISPLAY=:0"}
            << QStringList{":0"} << QStringList{} << wayland << QString()
            << QStringList{"wayland /run/user/1000/wayland-0", "x :0"};
        // The plugin "wayland" is installed, and the row still fails: the probe asks for the
        // variant's full name.
        QTest::newRow("a Wayland variant needs its own plugin")
            << QStringList{"QT_QPA_PLATFORM=wayland-egl", runtime} << QStringList{}
            << QStringList{"/run/user/1000/wayland-0"} << wayland
            << "cannot connect to display wayland-0 (no Qt platform plugin \"wayland-egl\" is "
               "installed)"
            << QStringList{"wayland /run/user/1000/wayland-0", "plugin wayland-egl"};
        // Capitals do not matter, and what follows the colon is an argument to the plugin, so this
        // is still xcb and DISPLAY is probed.
        QTest::newRow("xcb with arguments, in capitals")
            << QStringList{"QT_QPA_PLATFORM=XCB:nograb", "DISPLAY=:77"} << QStringList{}
            << QStringList{} << QStringList{} << "cannot connect to display :77"
            << QStringList{"x :77"};
        // Both display variables are set and neither is looked at, as offscreen draws without a
        // display.
        QTest::newRow("offscreen needs none and probes nothing")
            << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=:77", "WAYLAND_DISPLAY=w"}
            << QStringList{} << QStringList{} << QStringList{} << QString() << QStringList{};
        // X fails, but the next platform in the list needs no display, so the window may open and
        // the failure is dropped.
        QTest::newRow("a platform without display after a dead one")
            << QStringList{"QT_QPA_PLATFORM=xcb;offscreen", "DISPLAY=:77"} << QStringList{}
            << QStringList{} << QStringList{} << QString() << QStringList{"x :77"};
    }

    void unusableDisplay()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, xDisplays);
        QFETCH(QStringList, waylandSockets);
        QFETCH(QStringList, plugins);
        QFETCH(QString, problem);
        QFETCH(QStringList, probes);
        FakeDisplays displays;
        // Section 0 is the name, and everything from section 1 on is the value, so a value may
        // itself hold an equals sign.
        for (const QString &pair : environment)
            displays.variables[pair.section('=', 0, 0)] = pair.section('=', 1);
        // ":0" has no equals sign, which leaves an empty text: it answers. ":5=reason" is stored
        // under ":5" with its refusal.
        for (const QString &display : xDisplays)
            displays.xDisplays[display.section('=', 0, 0)] = display.section('=', 1);
        displays.waylandSockets = waylandSockets;
        displays.plugins = plugins;
        // The leading :: is needed, as the bare name would find this test slot and not the
        // function under test. No problem becomes an empty text, to match the table.
        QCOMPARE(::unusableDisplay(displays).value_or(QString()), problem);
        QCOMPARE(displays.probes, probes);
    }

    // Qt is told to take X only where it would have taken Wayland first and X answers.
    void xChosenInAWaylandSession_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("xDisplays");
        // Empty where the choice is left to Qt.
        QTest::addColumn<QString>("platform");
        const QString runtime = QStringLiteral("XDG_RUNTIME_DIR=/run/user/1000");
        QTest::newRow("Wayland and its X server")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", runtime, "DISPLAY=:0"} << QStringList{":0"}
            << QStringLiteral("xcb");
        QTest::newRow("Wayland session and its X server")
            << QStringList{"XDG_SESSION_TYPE=wayland", runtime, "DISPLAY=:0"} << QStringList{":0"}
            << QStringLiteral("xcb");
        // X was tried first and failed, so Wayland serves, and there is nothing to tell Qt.
        QTest::newRow("Wayland and a dead X server")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", runtime, "DISPLAY=:77"} << QStringList{}
            << QString();
        // Qt would take X here by itself, so no platform is named.
        QTest::newRow("X alone, Qt's default")
            << QStringList{"DISPLAY=:0"} << QStringList{":0"} << QString();
        // X would answer, but the choice in QT_QPA_PLATFORM stands.
        QTest::newRow("Wayland chosen")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0", runtime,
                           "DISPLAY=:0"}
            << QStringList{":0"} << QString();
    }

    void xChosenInAWaylandSession()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, xDisplays);
        QFETCH(QString, platform);
        FakeDisplays displays;
        for (const QString &pair : environment)
            displays.variables[pair.section('=', 0, 0)] = pair.section('=', 1);
        // These rows hold no refusals, so the whole text is the display's name, and the empty
        // value marks it as answering.
        for (const QString &display : xDisplays)
            displays.xDisplays[display] = QString();
        // The same working compositor and plugin for every row, so that a dead X server still
        // leaves a display to use.
        displays.waylandSockets = QStringList{QStringLiteral("/run/user/1000/wayland-0")};
        displays.plugins = QStringList{QStringLiteral("wayland")};
        // Starts empty, so it also shows where the function names no platform.
        QString chosen;
        // True when no problem is returned; each row must have a usable display before the choice
        // is compared.
        QVERIFY(!::unusableDisplay(displays, &chosen));
        QCOMPARE(chosen, platform);
    }
};

// Runs without a display of its own, since the displays here are made up.
QTEST_GUILESS_MAIN(TestDisplayProbe)
#include "tst_displayprobe.moc"
