#include "assistant/answer/plainpieces.h"

PlainPieces::PlainPieces(QObject* parent)
    : QAbstractListModel(parent)
{}

int PlainPieces::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_closed.size()) + 1;
}

QVariant PlainPieces::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() > m_closed.size() || role != PieceRole)
        return {};
    if (index.row() == m_closed.size())
        return m_open;
    const QString& piece = m_closed.at(index.row());
    return piece.endsWith(QLatin1Char('\n')) ? piece.chopped(1) : piece;
}

QHash<int, QByteArray> PlainPieces::roleNames() const
{
    return {{PieceRole, "piece"}};
}

// Where the piece that begins at `from` ends, or -1 while the text cannot tell yet. Only the
// piece's own characters are looked at, so a line of any length is cut in time in proportion to it.
qsizetype PlainPieces::cutAfter(QStringView text, qsizetype from)
{
    const qsizetype searchFrom = from + kMinPiece - 1;
    if (searchFrom < text.size()) {
        const QStringView window =
                text.sliced(searchFrom, qMin(text.size(), from + kMaxPiece) - searchFrom);
        const qsizetype lineEnd = window.indexOf(QLatin1Char('\n'));
        if (lineEnd >= 0)
            return searchFrom + lineEnd + 1;
    }
    if (text.size() < from + kMaxPiece)
        return -1;
    const qsizetype space =
            text.sliced(from + kMinPiece, kMaxPiece - kMinPiece).lastIndexOf(QLatin1Char(' '));
    if (space >= 0)
        return from + kMinPiece + space + 1;
    const qsizetype end = from + kMaxPiece;
    return text.at(end - 1).isHighSurrogate() ? end - 1 : end;
}

void PlainPieces::setText(QStringView text, bool grown)
{
    if (!grown) {
        beginResetModel();
        m_closed.clear();
        m_closedLength = 0;
        m_open.clear();
    }
    QStringList closing;
    qsizetype closedLength = m_closedLength;
    for (qsizetype end = cutAfter(text, closedLength); end >= 0;
         end = cutAfter(text, closedLength)) {
        closing.append(text.sliced(closedLength, end - closedLength).toString());
        closedLength = end;
    }
    const QStringView open = text.sliced(closedLength);
    if (!grown) {
        m_closed = closing;
        m_closedLength = closedLength;
        m_open = open.toString();
        endResetModel();
        return;
    }
    // The row that was open is the first piece closed now, or still the open one.
    const int wasOpen = int(m_closed.size());
    const bool changed = !closing.isEmpty() || open != m_open;
    if (!closing.isEmpty()) {
        beginInsertRows(QModelIndex(), wasOpen + 1, wasOpen + int(closing.size()));
        m_closed += closing;
        m_closedLength = closedLength;
        m_open = open.toString();
        endInsertRows();
    } else {
        m_open = open.toString();
    }
    if (changed)
        emit dataChanged(index(wasOpen), index(wasOpen), {PieceRole});
}
