#pragma once

#include <QList>

#include <functional>

// Which of an answer's closed rows the view is given, as the rows of its model: a row shown is
// a model row of its own, and each run of rows not shown yet is one model row, a gap, which the
// view draws as the height its rows are estimated to take. So an answer of thousands of rows
// opened from the history makes some items, not thousands, and a row shown later splits its
// gap. Rows only ever go from not shown to shown; rows added after the others are shown.
class ShownRows
{
public:
    // A model row: the closed rows `first .. last`, a gap or one row shown.
    struct Entry
    {
        qsizetype first = 0;
        qsizetype last = 0;
        bool gap = false;
    };
    // How showing a row changes the model's rows, told as it happens: rows inserted (`inserting`
    // before, `inserted` after), then model rows whose entry changed.
    struct Notify
    {
        std::function<void(int first, int last)> inserting;
        std::function<void()> inserted;
        std::function<void(int row)> changed;
    };

    void clear();
    // `rows` rows, none shown: one gap.
    void hideAll(qsizetype rows);
    // A shown row after the others.
    void append();
    // `rows` rows more, not shown yet: one gap.
    void appendHidden(qsizetype rows);

    int count() const { return int(m_entries.size()); }
    const Entry& at(int modelRow) const { return m_entries.at(modelRow); }
    // The model row that holds closed row `row`.
    int modelRowOf(qsizetype row) const;
    bool isShown(qsizetype row) const { return !m_entries.at(modelRowOf(row)).gap; }
    qsizetype unshown() const { return m_unshown; }

    // Shows `row`, which is in a gap, telling the model's changes when `notify` is given.
    void show(qsizetype row, const Notify* notify);

private:
    QList<Entry> m_entries;
    qsizetype m_rows = 0;
    qsizetype m_unshown = 0;
};
