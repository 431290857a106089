// Counts the QML bindings that one write of AppEnv re-evaluates, now that its properties notify
// by group, against one `changed` for all as before (a `changed` emitted alone wakes every
// group, which is the same count). The bindings stand for the interface: one binding per use of
// an AppEnv state property in kp4App's QML, so a property the screens read often weighs more.
// It counts evaluations; it times nothing.
#include "core/appenv.h"
#include "differentvalue.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>

#include <cstdio>
#include <map>
#include <memory>

namespace {

const QList<QByteArray> groupSignals{"accountChanged", "displayChanged", "selectionChanged",
                                     "figuresChanged", "loadingChanged"};

class BindingProbe : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QString seen()
    {
        ++runs;
        return {};
    }

    int runs = 0;
};

// The group signal of each state property of AppEnv.
QHash<QString, QByteArray> groupOfProperties(const AppEnv& env)
{
    QHash<QString, QByteArray> groups;
    const QMetaObject* meta = env.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QByteArray signal = property.notifySignal().name();
        if (groupSignals.contains(signal))
            groups.insert(QString::fromLatin1(property.name()), signal);
    }
    return groups;
}

// How often the interface's QML reads each state property.
std::map<QString, int> usesInTheInterface(const QHash<QString, QByteArray>& groups)
{
    static const QRegularExpression use(QStringLiteral(R"(\benv\.([A-Za-z]+)\b(?!\s*=[^=]))"));
    std::map<QString, int> uses;
    QDirIterator files(QStringLiteral(KP4_APP_QML_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = use.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured(1);
            if (groups.contains(name))
                ++uses[name];
        }
    }
    return uses;
}

QByteArray documentOf(const std::map<QString, int>& uses)
{
    QByteArray qml = "import QtQml\nQtObject {\n";
    int number = 0;
    for (const auto& [name, count] : uses) {
        for (int i = 0; i < count; ++i)
            qml += "    property var b" + QByteArray::number(number++) + ": probe.seen() + env."
                   + name.toLatin1() + "\n";
    }
    return qml + "}\n";
}

} // namespace

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    AppEnv env;
    BindingProbe probe;
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("env"), &env);
    engine.rootContext()->setContextProperty(QStringLiteral("probe"), &probe);

    const QHash<QString, QByteArray> groups = groupOfProperties(env);
    const std::map<QString, int> uses = usesInTheInterface(groups);
    QQmlComponent component(&engine);
    component.setData(documentOf(uses), QUrl());
    const std::unique_ptr<QObject> bound(component.create());
    if (!bound) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    const int bindings = probe.runs;

    const auto runsOf = [&probe](const std::function<void()>& write) {
        probe.runs = 0;
        write();
        return probe.runs;
    };
    const int before = runsOf([&env] { emit env.changed(); });

    // One write per group, of the property of that group the interface reads most.
    std::printf("%-18s %-28s %6s %8s %8s\n", "group", "write", "uses", "after", "before");
    double afterSum = 0;
    int written = 0;
    for (const QByteArray& signal : groupSignals) {
        QString most;
        int groupUses = 0;
        for (const auto& [name, count] : uses) {
            if (groups.value(name) != signal)
                continue;
            groupUses += count;
            const QMetaProperty property =
                    env.metaObject()->property(env.metaObject()->indexOfProperty(qPrintable(name)));
            if (property.isWritable() && (most.isEmpty() || count > uses.at(most)))
                most = name;
        }
        if (most.isEmpty())
            continue;
        const QByteArray name = most.toLatin1();
        const QVariant other = differentValue(env.property(name));
        const int after = runsOf([&] { env.setProperty(name, other); });
        std::printf("%-18s %-28s %6d %8d %8d\n", signal.constData(), name.constData(), groupUses,
                    after, before);
        afterSum += after;
        ++written;
    }
    const double meanAfter = written > 0 ? afterSum / written : 0;
    std::printf("%d bindings on %zu state properties; one write re-evaluates %.1f of them on "
                "average, one `changed` for all %d\n",
                bindings, uses.size(), meanAfter, before);
    std::printf("goal|6|bindings re-evaluated by one write of AppEnv / by one `changed` for all "
                "(the interface's %d uses, mean over one write per group)|%.2f|<= 0.5\n",
                bindings, before > 0 ? meanAfter / before : 0);
    return 0;
}

#include "bench_bindings.moc"
