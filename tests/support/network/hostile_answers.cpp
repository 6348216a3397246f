/*
 * Derives broken answers from a good one, each with a single value replaced. `hostileAnswers`
 * starts `collect` at each top-level key; `collect` goes down through the value and gives each
 * level a `rebuild` function that puts the changed part into its parent, up to the whole answer.
 * The rows for a data-driven test are made from that list.
 */
#include "support/network/hostile_answers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace velmora::test {

QList<QJsonValue> hostileValues()
{
    return {QJsonValue(1e300), QJsonValue(-1), QJsonValue(QStringLiteral("x")), QJsonValue(QJsonObject{}),
            QJsonValue(QJsonValue::Null)};
}

namespace {

using Rebuild = std::function<QJsonObject(const QJsonValue &)>;

QString shownValue(const QJsonValue &value)
{
    if (value.isObject())
        return QStringLiteral("{}");
    if (value.isArray())
        return QStringLiteral("[]");
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isString())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return QString::number(value.toDouble(), 'g', 17);
}

// Each hostile value at `path` (put back into the whole answer by `rebuild`), then the same
// inside the value when it is an object or a list.
void collect(const QJsonValue &value, const QString &path, const Rebuild &rebuild, QList<HostileAnswer> &out)
{
    // The value is replaced as a whole before its inside is visited. With five hostile values,
    // {"a": {"b": 1}} gives ten answers: five at a, five at a.b.
    for (const QJsonValue &hostile : hostileValues())
        out.append(HostileAnswer{path + QStringLiteral(" = ") + shownValue(hostile), rebuild(hostile)});
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key();
            // The closure owns copies of the object and key, and each call changes a fresh copy,
            // so one replacement never carries over into the next answer.
            collect(it.value(), path + QLatin1Char('.') + key,
                    [object, key, rebuild](const QJsonValue &inner) {
                        QJsonObject changed = object;
                        changed.insert(key, inner);
                        return rebuild(changed);
                    },
                    out);
        }
    } else if (value.isArray() && !value.toArray().isEmpty()) {
        // An empty list has no item to go into, so it is only replaced as a whole.
        const QJsonArray list = value.toArray();
        collect(list.first(), path + QStringLiteral(".0"),
                [list, rebuild](const QJsonValue &inner) {
                    QJsonArray changed = list;
                    changed.replace(0, inner);
                    return rebuild(changed);
                },
                out);
    }
}

} // namespace

QList<HostileAnswer> hostileAnswers(const QJsonObject &answer)
{
    QList<HostileAnswer> out;
    // The walk starts below the root: the answer itself stays an object, and an empty one gives no
    // answers.
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        const QString key = it.key();
        collect(it.value(), key,
                [answer, key](const QJsonValue &inner) {
                    QJsonObject changed = answer;
                    changed.insert(key, inner);
                    return changed;
                },
                out);
    }
    return out;
}

void addHostileAnswerRows(const QJsonObject &answer)
{
    // QTest needs the column declared before the first row is added.
    QTest::addColumn<QJsonObject>("answer");
    for (const HostileAnswer &hostile : hostileAnswers(answer))
        QTest::newRow(qPrintable(hostile.name)) << hostile.answer;
}

} // namespace velmora::test
