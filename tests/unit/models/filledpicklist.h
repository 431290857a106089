#pragma once

#include <QAbstractItemModelTester>
#include <QSignalSpy>

// A pick list under test, filled by Fill and run under a model tester, with spies on what it
// announces once filled: the selected count, row changes and resets.
template<typename Model, void (*Fill)(Model&)>
struct FilledPickList : Model
{
    FilledPickList()
    {
        Fill(*this);
        forgetSignals();
    }

    // The spies count from here on.
    void forgetSignals()
    {
        counts.clear();
        changes.clear();
        resets.clear();
    }

    QAbstractItemModelTester tester{this, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QSignalSpy counts{this, &Model::selectedCountChanged};
    QSignalSpy changes{this, &QAbstractItemModel::dataChanged};
    QSignalSpy resets{this, &QAbstractItemModel::modelReset};
};
