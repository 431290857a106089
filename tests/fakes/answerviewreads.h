#pragma once

#include <QObject>
#include <QSet>

class AnswerBlocks;
class PlainPieces;

// What the transcript's view reads of an answer's rows as they change: the shown HTML and the
// table slices of each row shown that was inserted or changed since the last `read`, as the
// delegate lays out each row it shows; and the characters of the pieces shown as text it lays
// out, as a row's pieces are made (all those shown of pieces the view was not given before) and
// as pieces are shown or change.
class AnswerViewReads : public QObject
{
public:
    explicit AnswerViewReads(AnswerBlocks* blocks);

    void read();
    // The characters of pieces laid out since the last `startLayout`.
    qsizetype laidOut() const { return m_laidOut; }
    void startLayout() { m_laidOut = 0; }

private:
    void takePieces(PlainPieces* pieces);
    void layOut(PlainPieces* pieces, int from, int to);

    AnswerBlocks* m_blocks;
    QSet<int> m_changed;
    // The pieces the view holds, whose own changes it lays out.
    QSet<PlainPieces*> m_pieces;
    qsizetype m_laidOut = 0;
};
