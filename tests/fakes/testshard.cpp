/*
 * Shares out a table's rows by counting calls in a process-wide counter.
 */
#include "testshard.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace TestShard {

bool takesTurn()
{
    static const QList<QByteArray> shard = qgetenv("KP4_TEST_SHARD").split('/');
    static int row = 0;
    const int index = row++;
    if (shard.size() != 2)
        return true;
    const int count = qMax(1, shard.at(1).toInt());
    // With "1/3", the calls at index 1, 4 and 7 are taken.
    return index % count == shard.at(0).toInt();
}

} // namespace TestShard
