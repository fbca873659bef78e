// Times the two views on a register of many patients, as the doctor meets
// them: each keystroke in the main view's search field (both store queries
// and the result model rebuilt), and the list view's load of all patients.
// Beside each figure stands its floor, the same SQL on the same file read
// through Qt's SQLite driver in C++ (StoreFloor), and the ratio of the two.
// Prints figures next to their targets and asserts nothing.
//
//   orlimo_bench_views [--documents DIR] [--only search|list] [--names N] [patients...]   (default:
//   10000 100000)
#include "figures.h"
#include "registerfill.h"
#include "service/deploymentvalues.h"
#include "storefloor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// Targets: a keystroke within 5 ms at 10,000 patients and 50 ms beyond, and
// within three times its floor; the list view's load within 150 ms and twice
// its floor.
double keystrokeTarget(int patients)
{
    // The limit belongs to the strict side: 10000 patients get 5 ms, 10001 get 50.
    return patients <= 10000 ? 5 : 50;
}
// A multiple of the floor's time, not milliseconds: over a floor of 2 ms a keystroke may take up
// to 6 ms.
const double keystrokeRatioTarget = 3;
const double listTarget = 150;
const double listRatioTarget = 2;

// The store's own answer, without any model: what the queries alone cost;
// and the floor's SQL, the rows, values and order of the store's own queries
// as plain row queries.
const char probeDocument[] = R"(
import QtQuick 2.2
import QtQuick.LocalStorage 2.0
import "%1js/Bdd.js" as Bdd
QtObject {
    Component.onCompleted: Bdd.init()
    function rows(text) {
        var n = 0
        Bdd.select(text, function (r) { n = text ? r.startsWith.length + r.contains.length : r.length })
        return n
    }
    // The rows as a plain query: the store's values of a row for the lists
    // (documents of an earlier revision, given with --documents, had none and
    // read every column as it is).
    function statement(condition, waiting) {
        var values = waiting ? Bdd.listValues : Bdd.searchValues
        var list = []
        if (values) {
            for (var i = 0; i < values.length; ++i)
                list.push(values[i].sql)
        } else {
            list.push("*", Bdd.createdFormatColumn)
            if (!waiting)
                list.push(Bdd.waitingCondition + " AS waiting")
        }
        return "SELECT " + list.join(", ") + " FROM Patients" + condition + " ORDER BY name"
    }
    // The statements and parameters of Bdd.select(text), and of
    // Bdd.selectWaiting() when `waiting` is true.
    function floor(text, waiting) {
        var day = Bdd.today()
        if (waiting)
            return { statements: [statement(" WHERE " + Bdd.waitingCondition, true)],
                     parameters: [[day]] }
        if (!text)
            return { statements: [statement("")], parameters: [[day]] }
        return { statements: [statement(" WHERE name LIKE ?"),
                              statement(" WHERE name LIKE ? AND name NOT LIKE ?")],
                 parameters: [[day, text + "%"], [day, "%" + text + "%", text + "%"]] }
    }
}
)";

QString ms(double value)
{
    // Two decimals below 10 and one from there on: 4.236 gives "4.24 ms", 12.34 gives "12.3 ms".
    return QString::number(value, 'f', value < 10 ? 2 : 1) + QStringLiteral(" ms");
}

double mean(const QVector<double> &values)
{
    // The start value 0.0 makes accumulate() add in double; a plain 0 would cut each partial sum
    // to an int. The empty case avoids a division by zero.
    return values.isEmpty() ? 0
                            : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

double worst(const QVector<double> &values)
{
    // For an empty list max_element() returns end(), which must not be dereferenced.
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Where the documents come from: the resource collection, or a folder
// holding copies of qml/, js/ and images/ (to measure a change before it is
// made in the product).
QString documentRoot = QStringLiteral("qrc:///");

std::unique_ptr<QQuickView> openView(const QString &storage, const char *document)
{
    // Returns null when the document cannot be loaded, after printing its errors; a window that is
    // not exposed is reported but still returned. Storage folder and root context are set before
    // setSource(), since that call creates the document, and whatever runs during creation would
    // miss them.
    std::unique_ptr<QQuickView> view(new QQuickView);
    view->engine()->setOfflineStoragePath(storage);
    DeploymentValues::exposeTo(view->rootContext());
    view->setColor(Qt::transparent);
    // The two parts are joined as they are, so documentRoot has to end with a slash.
    view->setSource(QUrl(documentRoot + QString::fromLatin1(document)));
    // Documents from resources or local files load synchronously, so the status is settled here
    // and anything but Ready is a failure.
    if (view->status() != QQuickView::Ready) {
        for (const QQmlError &error : view->errors())
            say(error.toString());
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        say(QStringLiteral("%1 was not exposed").arg(QString::fromLatin1(document)));
    return view;
}

// The probe document in a view's engine, on the view's store.
std::unique_ptr<QObject> openProbe(QQuickView *view, const QString &storage)
{
    // Using the view's engine gives the probe the same offline storage folder, so its queries go
    // to the store the view reads.
    QQmlComponent component(view->engine());
    // The %1 in the probe's import becomes documentRoot, which makes it load Bdd.js from the same
    // place as the view's documents. No Probe.qml is written: the URL only serves as the base
    // address and as the name in error messages.
    component.setData(QString::fromLatin1(probeDocument).arg(documentRoot).toUtf8(),
        QUrl::fromLocalFile(storage + QStringLiteral("/Probe.qml")));
    std::unique_ptr<QObject> probe(component.create());
    if (!probe)
        say(component.errorString());
    return probe;
}

// The floor of a store call: the probe names its statements, StoreFloor
// reads them. `text` as for Bdd.select; `waiting` for Bdd.selectWaiting.
class Floor {
public:
    // The probe is borrowed, so it must outlive this object; both benches declare it first. The
    // store file must exist with its tables, or the statements fail.
    Floor(const QString &storage, QObject *probe)
        : store(RegisterFill::storeFile(storage))
        , probe(probe)
    {
    }

    bool isOpen() const { return store.isOpen(); }

    double time(const QString &text, bool waiting = false)
    {
        // Returns the milliseconds StoreFloor takes to run the statements and read all their rows,
        // or -1 when there are none or one fails. Functions in a QML document take and return
        // untyped values, hence the QVariant arguments.
        QVariant plan;
        QMetaObject::invokeMethod(probe, "floor", Q_RETURN_ARG(QVariant, plan),
            Q_ARG(QVariant, text), Q_ARG(QVariant, waiting));
        // A JavaScript object can arrive wrapped in a QJSValue, which toMap() would not unpack, so
        // it is turned into plain maps and lists first.
        if (plan.userType() == qMetaTypeId<QJSValue>())
            plan = plan.value<QJSValue>().toVariant();
        const QVariantMap map = plan.toMap();
        const QStringList statements = map.value(QStringLiteral("statements")).toStringList();
        // One inner list per statement, matched by index. For the text "ma" there are two
        // statements, with [day, "ma%"] and [day, "%ma%", "ma%"].
        const QVariantList parameters = map.value(QStringLiteral("parameters")).toList();
        // The clock starts only now, so that asking the probe and converting its answer do not
        // count towards the floor.
        QElapsedTimer timer;
        timer.start();
        if (statements.isEmpty() || store.read(statements, parameters) < 0)
            return -1;
        return elapsedMs(timer);
    }

private:
    StoreFloor store;
    QObject *probe;
};

QString ratio(double value, double floor)
{
    // A floor of -1 from a failed reading, or 0 from an empty list, gives a dash instead of a
    // senseless quotient. 6 ms over a floor of 4 ms gives "1.50x".
    return floor > 0 ? QString::number(value / floor, 'f', 2) + QLatin1Char('x')
                     : QStringLiteral("-");
}

QString ratioVerdict(double value, double floor, double target)
{
    // Uses the same condition as ratio(), so a dash there goes with "no floor" here.
    return floor > 0 ? verdict(value / floor, target) : QStringLiteral("no floor");
}

// The main view, with a search field that has the keyboard focus.
bool benchSearch(int patients, const QString &storage, const QStringList &names)
{
    std::unique_ptr<QQuickView> view = openView(storage, "qml/main.qml");
    if (!view)
        return false;
    // A window that stays inactive is only reported; keys that do not arrive are caught by the
    // comparison of the field's text after each one.
    view->requestActivate();
    if (!QTest::qWaitForWindowActive(view.get()))
        say(QStringLiteral("the main view did not become active"));
    // The object names are the contract with the QML document: if "autocomplete" or "field" is
    // renamed there, the bench ends at the message below.
    QObject *autocomplete
        = view->rootObject()->findChild<QObject *>(QStringLiteral("autocomplete"));
    QObject *field
        = autocomplete ? autocomplete->findChild<QObject *>(QStringLiteral("field")) : nullptr;
    if (!field) {
        say(QStringLiteral("no search field in the main view"));
        return false;
    }
    QMetaObject::invokeMethod(autocomplete, "focus");
    QObject *model = qvariant_cast<QObject *>(autocomplete->property("model"));

    // Declared after the view and therefore destroyed before it, while the engine that made the
    // probe still exists.
    std::unique_ptr<QObject> probe = openProbe(view.get(), storage);
    if (!probe)
        return false;
    Floor floor(storage, probe.get());
    if (!floor.isOpen())
        return false;

    // Keys typed per name. The vectors are indexed by key position, so that each row of the table
    // compares texts of one length, while the three lists after them pool all positions.
    const int typed = 6;
    QVector<QVector<double>> keystroke(typed), frame(typed), queries(typed), floors(typed),
        rows(typed);
    QVector<double> all, allFrames, allFloors;
    for (const QString &name : names) {
        // The six characters may run past a short surname: "DULE Paul" is typed as "dule p".
        const QString prefix = name.left(typed).toLower();
        for (int k = 0; k < prefix.size(); ++k) {
            QElapsedTimer timer;
            timer.start();
            // Press and release are delivered before keyClick() returns, so the time covers all
            // that the field's handlers do within the call.
            QTest::keyClick(view.get(), prefix.at(k).toLatin1());
            const double search = elapsedMs(timer);
            timer.restart();
            // Grabbing the window renders a frame at once, so the cost of drawing the new results
            // falls inside the measured time instead of at some later turn of the event loop.
            view->grabWindow();
            const double drawn = elapsedMs(timer);

            // A lost or doubled key would make the figures belong to another text than the one
            // given to the probe and the floor, so the run stops.
            if (field->property("text").toString() != prefix.left(k + 1)) {
                say(QStringLiteral("the search field holds \"%1\", not \"%2\"")
                        .arg(field->property("text").toString(), prefix.left(k + 1)));
                return false;
            }
            QVariant found;
            timer.restart();
            // The same search through the store script alone, without the view's result model; the
            // difference from the widget's time is what the view adds.
            QMetaObject::invokeMethod(probe.get(), "rows", Q_RETURN_ARG(QVariant, found),
                Q_ARG(QVariant, prefix.left(k + 1)));
            queries[k] << elapsedMs(timer);
            const double least = floor.time(prefix.left(k + 1));
            floors[k] << least;
            keystroke[k] << search;
            frame[k] << search + drawn;
            rows[k] << model->property("count").toInt();
            all << search;
            allFrames << search + drawn;
            allFloors << least;
            // A doctor types a few keys a second; animations and timers run.
            QTest::qWait(30);
        }
        // The next name's first key must meet an empty field, otherwise it would be appended to
        // the old prefix and fail the text check. This search is not timed.
        QQmlProperty::write(field, QStringLiteral("text"), QString());
        QTest::qWait(30);
    }

    // What a keystroke costs besides the rows: a text that finds nobody.
    QVector<double> empty, emptyQueries, emptyFloors;
    // No syllable or first name in the register fill holds a q, so already the first key finds
    // nobody and so do all longer prefixes.
    const QString nobody = QStringLiteral("qxzwvy");
    for (int k = 0; k < nobody.size(); ++k) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(view.get(), nobody.at(k).toLatin1());
        empty << elapsedMs(timer);
        QVariant found;
        timer.restart();
        QMetaObject::invokeMethod(probe.get(), "rows", Q_RETURN_ARG(QVariant, found),
            Q_ARG(QVariant, nobody.left(k + 1)));
        emptyQueries << elapsedMs(timer);
        emptyFloors << floor.time(nobody.left(k + 1));
        QTest::qWait(30);
    }
    QQmlProperty::write(field, QStringLiteral("text"), QString());

    say(QStringLiteral("%1 patients, per keystroke in the main view's search field (%2 names "
                       "typed, %3 keys each; medians):")
            .arg(patients)
            .arg(names.size())
            .arg(typed));
    say(QStringLiteral("  key  results     widget      floor   ratio  store alone  + next frame"));
    // Times are medians over the names, but the result count is a rounded mean, as it differs from
    // name to name.
    for (int k = 0; k < typed; ++k) {
        say(QStringLiteral("  %1  %2  %3  %4  %5  %6  %7")
                .arg(k + 1, 3)
                .arg(qRound(mean(rows[k])), 7)
                .arg(ms(median(keystroke[k])), 9)
                .arg(ms(median(floors[k])), 9)
                .arg(ratio(median(keystroke[k]), median(floors[k])), 6)
                .arg(ms(median(queries[k])), 11)
                .arg(ms(median(frame[k])), 12));
    }
    // A longer text matches only a subset of what its beginning matches, so the first key is the
    // one with the most rows to fetch and show.
    const double first = median(keystroke[0]);
    const double firstFloor = median(floors[0]);
    say(QStringLiteral("  first letter at %1: widget %2, floor %3, ratio %4  (target <= %5x: %6)")
            .arg(patients)
            .arg(ms(first), ms(firstFloor), ratio(first, firstFloor))
            .arg(keystrokeRatioTarget)
            .arg(ratioVerdict(first, firstFloor, keystrokeRatioTarget)));
    // Pools all key positions: the default 8 names give 48 values, whose median is the average of
    // the 24th and 25th.
    const double middle = median(all);
    const double middleFloor = median(allFloors);
    say(QStringLiteral("  median keystroke at %1: widget %2  (target <= %3 ms: %4), floor %5, "
                       "ratio %6  (target <= %7x: %8)")
            .arg(patients)
            .arg(ms(middle))
            .arg(keystrokeTarget(patients))
            .arg(verdict(middle, keystrokeTarget(patients)))
            .arg(ms(middleFloor), ratio(middle, middleFloor))
            .arg(keystrokeRatioTarget)
            .arg(ratioVerdict(middle, middleFloor, keystrokeRatioTarget)));
    say(QStringLiteral("  every keystroke: mean %1, worst %2; with the next frame drawn: median "
                       "%3, worst %4")
            .arg(ms(mean(all)), ms(worst(all)), ms(median(allFrames)), ms(worst(allFrames))));
    say(QStringLiteral("  a text that finds nobody (\"%1\"): widget %2, floor %3, store alone %4")
            .arg(nobody, ms(median(empty)), ms(median(emptyFloors)), ms(median(emptyQueries))));
    return true;
}

bool benchList(int patients, const QString &storage)
{
    std::unique_ptr<QQuickView> view = openView(storage, "qml/ListPopup.qml");
    if (!view)
        return false;
    QObject *root = view->rootObject();
    // Found by object name, as in the search bench; the tabs are then driven through their
    // "checked" property instead of mouse clicks.
    QObject *allTab = root->findChild<QObject *>(QStringLiteral("allTab"));
    QObject *waitingTab = root->findChild<QObject *>(QStringLiteral("waitingTab"));
    QObject *table = root->findChild<QObject *>(QStringLiteral("table"));
    if (!allTab || !waitingTab || !table) {
        say(QStringLiteral("the list view lacks its tabs or table"));
        return false;
    }
    std::unique_ptr<QObject> probe = openProbe(view.get(), storage);
    if (!probe)
        return false;
    Floor floor(storage, probe.get());
    if (!floor.isOpen())
        return false;

    QVector<double> showAll, showAllFrames, refresh, waiting, query, allFloor, waitingFloor;
    int allRows = 0;
    int waitingRows = 0;
    // An odd number of passes, so each median is a load that really happened and not the average
    // of two.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The write runs the handlers bound to the property before it returns, so the load they
        // start directly is part of the time.
        QQmlProperty::write(allTab, QStringLiteral("checked"), true);
        showAll << elapsedMs(timer);
        timer.restart();
        view->grabWindow();
        // Adds the drawing to the load just recorded: 100 ms and then 20 ms count as 120.
        showAllFrames << showAll.last() + elapsedMs(timer);
        allRows = table->property("count").toInt();
        // The empty text selects the statement without a condition, the same rows as on the
        // all-patients tab.
        allFloor << floor.time(QString());
        QTest::qWait(30);

        timer.restart();
        // Called while the all-patients tab is still chosen, so this times a reload of the full
        // list; after the switch below it would measure the waiting patients.
        QMetaObject::invokeMethod(root, "refresh");
        refresh << elapsedMs(timer);
        QTest::qWait(30);

        timer.restart();
        // Also readies the next pass: with the all-patients tab still chosen, writing true to it
        // again would change nothing and time no load.
        QQmlProperty::write(waitingTab, QStringLiteral("checked"), true);
        waiting << elapsedMs(timer);
        waitingRows = table->property("count").toInt();
        // With waiting set, the probe ignores the text and gives the one statement with the
        // waiting condition.
        waitingFloor << floor.time(QString(), true);
        QTest::qWait(30);

        QVariant found;
        timer.restart();
        QMetaObject::invokeMethod(
            probe.get(), "rows", Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, QString()));
        query << elapsedMs(timer);
    }
    const double load = median(showAll);
    const double loadFloor = median(allFloor);
    say(QStringLiteral("%1 patients, list view (median of %2 loads):")
            .arg(patients)
            .arg(showAll.size()));
    say(QStringLiteral("  all-patients tab chosen (%1 rows): widget %2  (target <= %3 ms: %4), "
                       "floor %5, ratio %6  (target <= %7x: %8)")
            .arg(allRows)
            .arg(ms(load))
            .arg(listTarget)
            .arg(verdict(load, listTarget))
            .arg(ms(loadFloor), ratio(load, loadFloor))
            .arg(listRatioTarget)
            .arg(ratioVerdict(load, loadFloor, listRatioTarget)));
    say(QStringLiteral("  with the next frame drawn %1; the store alone %2; refresh() on the "
                       "all-patients tab %3")
            .arg(ms(median(showAllFrames)), ms(median(query)), ms(median(refresh))));
    say(QStringLiteral("  waiting tab chosen (%1 rows): widget %2, floor %3, ratio %4")
            .arg(waitingRows)
            .arg(ms(median(waiting)), ms(median(waitingFloor)),
                ratio(median(waiting), median(waitingFloor))));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // These variables must be set before the QApplication is constructed, which picks the platform
    // plugin. Values from the caller's environment win, so the same bench can run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // The store's debug line and the main view's height trace would drown
    // the figures.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qml.debug=false;js.debug=false");
    QApplication app(argc, argv);

    QList<int> sizes;
    // Each option found below is taken out together with its value, because whatever is left is
    // read as a patient count: "--names 4 5000" leaves 5000.
    QStringList arguments = app.arguments().mid(1);
    const int documentsAt = arguments.indexOf(QStringLiteral("--documents"));
    if (documentsAt >= 0 && documentsAt + 1 < arguments.size()) {
        // absolutePath() makes the folder independent of the working directory, and the added
        // slash lets names such as "qml/main.qml" follow directly.
        documentRoot = QUrl::fromLocalFile(
            QDir(arguments.at(documentsAt + 1)).absolutePath() + QLatin1Char('/'))
                           .toString();
        arguments.erase(arguments.begin() + documentsAt, arguments.begin() + documentsAt + 2);
        say(QStringLiteral("documents from %1").arg(documentRoot));
    }
    // --only search|list and --names N narrow a run, e.g. under callgrind.
    QString only;
    const int onlyAt = arguments.indexOf(QStringLiteral("--only"));
    if (onlyAt >= 0 && onlyAt + 1 < arguments.size()) {
        only = arguments.at(onlyAt + 1);
        arguments.erase(arguments.begin() + onlyAt, arguments.begin() + onlyAt + 2);
    }
    int typedNames = 8;
    const int namesAt = arguments.indexOf(QStringLiteral("--names"));
    if (namesAt >= 0 && namesAt + 1 < arguments.size()) {
        typedNames = arguments.at(namesAt + 1).toInt();
        arguments.erase(arguments.begin() + namesAt, arguments.begin() + namesAt + 2);
    }
    for (const QString &argument : qAsConst(arguments))
        sizes << argument.toInt();
    if (sizes.isEmpty())
        sizes << 10000 << 100000;

    QTemporaryDir storage;
    if (!storage.isValid()) {
        say(QStringLiteral("no temporary folder for the store"));
        return 1;
    }
    // The local storage keeps one connection per database name for the whole
    // process, whatever the engine's folder: every size uses the one store,
    // which the store script creates and each fill then refills.
    const QString folder = storage.path();
    {
        // Loading the main view once makes the store script create the file and its table, which
        // fill() needs; the view is closed again at the end of the block.
        std::unique_ptr<QQuickView> creator = openView(folder, "qml/main.qml");
        if (!creator)
            return 1;
    }
    for (int patients : qAsConst(sizes)) {
        QElapsedTimer timer;
        timer.start();
        if (!RegisterFill::fill(RegisterFill::storeFile(folder), patients))
            return 1;
        say(QStringLiteral("%1 patients written in %2").arg(patients).arg(ms(elapsedMs(timer))));

        // Sampled anew after each fill, because the former patients and their names have been
        // replaced.
        const QStringList names
            = RegisterFill::sampleNames(RegisterFill::storeFile(folder), typedNames);
        // Only the exact word "list" skips the search bench and only "search" skips the list
        // bench; with another value both run.
        if (only != QLatin1String("list") && !benchSearch(patients, folder, names))
            return 1;
        if (only != QLatin1String("search")) {
            if (!benchList(patients, folder))
                return 1;
        }
    }
    // A missed target shows in the printed figures only: the exit status is 1 when a step could
    // not be carried out, not when it was slow.
    return 0;
}
