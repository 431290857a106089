#pragma once

#include <QObject>
#include <QSet>

class AnswerBlocks;

// What the transcript's view reads of an answer's rows as they change: the shown HTML and the
// table slices of each row shown that was inserted or changed since the last `read`, as the
// delegate lays out each row it shows.
class AnswerViewReads : public QObject
{
public:
    explicit AnswerViewReads(AnswerBlocks* blocks);

    void read();

private:
    AnswerBlocks* m_blocks;
    QSet<int> m_changed;
};
