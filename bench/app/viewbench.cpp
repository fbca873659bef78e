// Times the two views on a register of many patients, as the doctor meets
// them: each keystroke in the main view's search field (both store queries
// and the result model rebuilt), and the list view's load of all patients.
// Prints figures next to their targets and asserts nothing.
//
//   orlimo_bench_views [--documents DIR] [--only search|list] [--names N] [patients...]   (default:
//   10000 100000; the list view is timed at 10000 and below unless sizes are given)
#include "figures.h"
#include "registerfill.h"
#include "service/deploymentvalues.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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

const double searchTarget = 5;
const double listTarget = 150;

// The store's own answer, without any model: what the queries alone cost.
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
}
)";

QString ms(double value)
{
    return QString::number(value, 'f', value < 10 ? 2 : 1) + QStringLiteral(" ms");
}

double mean(const QVector<double> &values)
{
    return values.isEmpty() ? 0
                            : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

double worst(const QVector<double> &values)
{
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
    std::unique_ptr<QQuickView> view(new QQuickView);
    view->engine()->setOfflineStoragePath(storage);
    DeploymentValues::exposeTo(view->rootContext());
    view->setColor(Qt::transparent);
    view->setSource(QUrl(documentRoot + QString::fromLatin1(document)));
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
    QQmlComponent component(view->engine());
    component.setData(QString::fromLatin1(probeDocument).arg(documentRoot).toUtf8(),
        QUrl::fromLocalFile(storage + QStringLiteral("/Probe.qml")));
    std::unique_ptr<QObject> probe(component.create());
    if (!probe)
        say(component.errorString());
    return probe;
}

// The main view, with a search field that has the keyboard focus.
bool benchSearch(int patients, const QString &storage, const QStringList &names)
{
    std::unique_ptr<QQuickView> view = openView(storage, "qml/main.qml");
    if (!view)
        return false;
    view->requestActivate();
    if (!QTest::qWaitForWindowActive(view.get()))
        say(QStringLiteral("the main view did not become active"));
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

    std::unique_ptr<QObject> probe = openProbe(view.get(), storage);
    if (!probe)
        return false;

    const int typed = 6;
    QVector<QVector<double>> keystroke(typed), frame(typed), queries(typed), rows(typed);
    QVector<double> all, allFrames;
    for (const QString &name : names) {
        const QString prefix = name.left(typed).toLower();
        for (int k = 0; k < prefix.size(); ++k) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(view.get(), prefix.at(k).toLatin1());
            const double search = elapsedMs(timer);
            timer.restart();
            view->grabWindow();
            const double drawn = elapsedMs(timer);

            if (field->property("text").toString() != prefix.left(k + 1)) {
                say(QStringLiteral("the search field holds \"%1\", not \"%2\"")
                        .arg(field->property("text").toString(), prefix.left(k + 1)));
                return false;
            }
            QVariant found;
            timer.restart();
            QMetaObject::invokeMethod(probe.get(), "rows", Q_RETURN_ARG(QVariant, found),
                Q_ARG(QVariant, prefix.left(k + 1)));
            queries[k] << elapsedMs(timer);
            keystroke[k] << search;
            frame[k] << search + drawn;
            rows[k] << model->property("count").toInt();
            all << search;
            allFrames << search + drawn;
            // A doctor types a few keys a second; animations and timers run.
            QTest::qWait(30);
        }
        QQmlProperty::write(field, QStringLiteral("text"), QString());
        QTest::qWait(30);
    }

    // What a keystroke costs besides the rows: a text that finds nobody.
    QVector<double> empty, emptyQueries;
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
        QTest::qWait(30);
    }
    QQmlProperty::write(field, QStringLiteral("text"), QString());

    say(QStringLiteral("%1 patients, per keystroke in the main view's search field (%2 names "
                       "typed, %3 keys each):")
            .arg(patients)
            .arg(names.size())
            .arg(typed));
    say(QStringLiteral(
        "  key  results  queries alone  queries + result model  + next frame drawn"));
    for (int k = 0; k < typed; ++k) {
        say(QStringLiteral("  %1  %2  %3  %4  %5")
                .arg(k + 1, 3)
                .arg(qRound(mean(rows[k])), 7)
                .arg(ms(median(queries[k])), 13)
                .arg(ms(median(keystroke[k])), 22)
                .arg(ms(median(frame[k])), 18));
    }
    say(QStringLiteral("  search per keystroke at %1: median %2, mean %3, worst %4  (target <= %5 "
                       "ms: median %6, worst %7)")
            .arg(patients)
            .arg(ms(median(all)), ms(mean(all)), ms(worst(all)))
            .arg(searchTarget)
            .arg(verdict(median(all), searchTarget), verdict(worst(all), searchTarget)));
    say(QStringLiteral("  with the next frame drawn: median %1, worst %2")
            .arg(ms(median(allFrames)), ms(worst(allFrames))));
    say(QStringLiteral("  a text that finds nobody (\"%1\"): %2 per keystroke, of which queries %3")
            .arg(nobody, ms(median(empty)), ms(median(emptyQueries))));
    return true;
}

bool benchList(int patients, const QString &storage)
{
    std::unique_ptr<QQuickView> view = openView(storage, "qml/ListPopup.qml");
    if (!view)
        return false;
    QObject *root = view->rootObject();
    QObject *allTab = root->findChild<QObject *>(QStringLiteral("allTab"));
    QObject *waitingTab = root->findChild<QObject *>(QStringLiteral("waitingTab"));
    QObject *table = root->findChild<QObject *>(QStringLiteral("table"));
    if (!allTab || !waitingTab || !table) {
        say(QStringLiteral("the list view lacks its tabs or table"));
        return false;
    }
    std::unique_ptr<QObject> probe = openProbe(view.get(), storage);

    QVector<double> showAll, showAllFrames, refresh, waiting, query;
    int allRows = 0;
    int waitingRows = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QQmlProperty::write(allTab, QStringLiteral("checked"), true);
        showAll << elapsedMs(timer);
        timer.restart();
        view->grabWindow();
        showAllFrames << showAll.last() + elapsedMs(timer);
        allRows = table->property("count").toInt();
        QTest::qWait(30);

        timer.restart();
        QMetaObject::invokeMethod(root, "refresh");
        refresh << elapsedMs(timer);
        QTest::qWait(30);

        timer.restart();
        QQmlProperty::write(waitingTab, QStringLiteral("checked"), true);
        waiting << elapsedMs(timer);
        waitingRows = table->property("count").toInt();
        QTest::qWait(30);

        if (probe) {
            QVariant found;
            timer.restart();
            QMetaObject::invokeMethod(
                probe.get(), "rows", Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, QString()));
            query << elapsedMs(timer);
        }
    }
    say(QStringLiteral("%1 patients, list view (median of %2 loads):")
            .arg(patients)
            .arg(showAll.size()));
    say(QStringLiteral("  all-patients tab chosen (%1 rows): %2, with the next frame drawn %3  "
                       "(target <= %4 ms: %5)")
            .arg(allRows)
            .arg(ms(median(showAll)), ms(median(showAllFrames)))
            .arg(listTarget)
            .arg(verdict(median(showAll), listTarget)));
    say(QStringLiteral("  of which the store's query alone: %1").arg(ms(median(query))));
    say(QStringLiteral("  refresh() on the all-patients tab: %1").arg(ms(median(refresh))));
    say(QStringLiteral("  waiting tab chosen (%1 rows): %2")
            .arg(waitingRows)
            .arg(ms(median(waiting))));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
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
    QStringList arguments = app.arguments().mid(1);
    const int documentsAt = arguments.indexOf(QStringLiteral("--documents"));
    if (documentsAt >= 0 && documentsAt + 1 < arguments.size()) {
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
    const bool sizesGiven = !arguments.isEmpty();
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

        const QStringList names
            = RegisterFill::sampleNames(RegisterFill::storeFile(folder), typedNames);
        if (only != QLatin1String("list") && !benchSearch(patients, folder, names))
            return 1;
        if (only != QLatin1String("search") && (patients <= 10000 || sizesGiven)) {
            if (!benchList(patients, folder))
                return 1;
        }
    }
    return 0;
}
